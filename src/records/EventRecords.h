#pragma once

#include <QJsonArray>
#include <QVariantMap>

// Rules of the schedule events list: free-form records with store-managed id and dates.
namespace EventRecords {

// The first event whose id reads as `eventId`, as a map; empty when there is none.
QVariantMap eventById(const QJsonArray &events, const QString &eventId);
// Inserts `event` or replaces the first event with its id; assigns an id and "createdDate"
// when its id is empty and stamps "updatedDate".
void saveEvent(QJsonArray &events, const QVariantMap &event);
// Removes every event whose id reads as `eventId`.
void deleteEvent(QJsonArray &events, const QString &eventId);

} // namespace EventRecords
