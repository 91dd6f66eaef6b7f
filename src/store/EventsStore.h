#pragma once

#include "files/JsonFile.h"

#include <QJsonArray>
#include <QObject>
#include <QVariantList>

// The schedule events and events.json, written through and announced.
class EventsStore final : public QObject
{
    Q_OBJECT
public:
    // The events of `folder`; nothing is read until load().
    explicit EventsStore(const QString &folder, QObject *parent = nullptr);

    const QString &filePath() const { return m_file.path(); }
    // Tells `observer` of the file's copies kept aside and of every save.
    void setFileObserver(JsonFileObserver *observer) { m_file.setObserver(observer); }
    // Reads events.json; a file that cannot be read as an array is kept aside and reads as empty.
    void load();

    const QJsonArray &events() const { return m_events; }
    // Every event as a map, in stored order.
    QVariantList list() const;
    // The first event with this id, or an empty map.
    QVariantMap eventById(const QString &eventId) const;
    // Inserts or replaces one event, writes events.json and announces it.
    bool saveEvent(const QVariantMap &event);
    // Removes every event with this id, writes events.json and announces it.
    bool deleteEvent(const QString &eventId);
    // Writes events.json as it is in memory (on exit). Does nothing before load().
    bool save();

Q_SIGNALS:
    void eventsChanged();

private:
    bool writeAndAnnounce();

    JsonFile m_file;
    QJsonArray m_events;
    bool m_loaded = false;
};
