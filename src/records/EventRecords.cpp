/*
 * Looks up, saves and deletes schedule events directly in the caller's JSON array. Ids are
 * compared as text, so a stored number 5 matches "5".
 */
#include "EventRecords.h"

#include "NoteRecords.h"

#include <QJsonObject>

namespace EventRecords {

namespace {

QString eventId(const QJsonValue &event)
{
    return NoteRecords::fieldText(event.toObject().value(QLatin1String("id")));
}

} // namespace

QVariantMap eventById(const QJsonArray &events, const QString &id)
{
    for (const QJsonValue &event : events) {
        if (eventId(event) == id)
            return event.toObject().toVariantMap();
    }
    return {};
}

void saveEvent(QJsonArray &events, const QVariantMap &event)
{
    QJsonObject record = QJsonObject::fromVariantMap(event);
    const QString now = NoteRecords::currentDateText();
    if (eventId(record).isEmpty()) {
        // Stored ids may lie ahead of the clock; a new event must never take one of them.
        QString id = NoteRecords::newId();
        // An event that is found has at least its id, so an empty map means the id is free.
        while (!eventById(events, id).isEmpty())
            id = NoteRecords::newId();
        record.insert(QStringLiteral("id"), id);
        record.insert(QStringLiteral("createdDate"), now);
    }
    record.insert(QStringLiteral("updatedDate"), now);

    const QString id = eventId(record);
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (eventId(events.at(i)) == id) {
            // The whole record is replaced, not merged: keys missing from the given event,
            // "createdDate" included, are gone afterwards.
            events.replace(i, record);
            return;
        }
    }
    events.append(record);
}

void deleteEvent(QJsonArray &events, const QString &id)
{
    // Walking backwards keeps the indexes still to be visited valid after a removal.
    for (qsizetype i = events.size() - 1; i >= 0; --i) {
        if (eventId(events.at(i)) == id)
            events.removeAt(i);
    }
}

} // namespace EventRecords
