/*
 * Holds the schedule events as a JSON array in memory, filled by load(). Saving or deleting an
 * event edits that array through EventRecords, then writes the whole of it to events.json and
 * emits eventsChanged.
 */
#include "EventsStore.h"

#include "StorageFolder.h"
#include "records/EventRecords.h"

#include <QJsonDocument>
#include <QJsonObject>

EventsStore::EventsStore(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_file(StorageFolder::filePath(folder, QStringLiteral("events.json")), JsonFile::Shape::Array)
{ }

void EventsStore::load()
{
    m_events = m_file.load().array();
    m_loaded = true;
}

QVariantList EventsStore::list() const
{
    QVariantList list;
    list.reserve(m_events.size());
    for (const QJsonValue &event : m_events)
        list.append(event.toObject().toVariantMap());
    return list;
}

QVariantMap EventsStore::eventById(const QString &eventId) const
{
    return EventRecords::eventById(m_events, eventId);
}

bool EventsStore::saveEvent(const QVariantMap &event)
{
    EventRecords::saveEvent(m_events, event);
    return writeAndAnnounce();
}

bool EventsStore::deleteEvent(const QString &eventId)
{
    EventRecords::deleteEvent(m_events, eventId);
    return writeAndAnnounce();
}

bool EventsStore::writeAndAnnounce()
{
    const bool written = m_file.save(QJsonDocument(m_events));
    // Emitted after a failed write too, because the array in memory has changed either way; only
    // the return value tells whether the file did.
    Q_EMIT eventsChanged();
    return written;
}

bool EventsStore::save()
{
    // Before load() the array is empty, and writing it would wipe the stored events.
    return m_loaded && m_file.save(QJsonDocument(m_events));
}
