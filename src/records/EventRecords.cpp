#include "EventRecords.h"

#include "NoteRecords.h"

#include <QJsonObject>
#include <QSet>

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
        // Stored ids may lie ahead of the clock; a new event must never take one of them. Each
        // candidate is looked up in a set, so many stored events do not make this quadratic.
        QSet<QString> taken;
        for (const QJsonValue &stored : std::as_const(events))
            taken.insert(eventId(stored));
        QString id = NoteRecords::newId();
        while (taken.contains(id))
            id = NoteRecords::newId();
        record.insert(QStringLiteral("id"), id);
        record.insert(QStringLiteral("createdDate"), now);
    }
    record.insert(QStringLiteral("updatedDate"), now);

    const QString id = eventId(record);
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (eventId(events.at(i)) == id) {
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
