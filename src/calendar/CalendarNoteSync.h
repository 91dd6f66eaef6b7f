#pragma once

#include "CalendarSyncService.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The user's request to copy a note's open todos into the system calendar, from the note and
// the date text the sync date dialog passes to what the app writes back and reports.
namespace CalendarNoteSync {

struct Outcome
{
    // For the user; never empty.
    QString message;
    // Absent when the request was turned down before the calendar was asked (no such note,
    // invalid date). When present and `result->todosChanged`, `result->todos` replace the
    // note's "todos" (without touching its "updatedDate").
    std::optional<CalendarSyncService::SyncResult> result;
    // Properties of the "calendar_sync" usage event, to be reported whenever `result` is present.
    QJsonObject usageProperties;
};

// The message turning the request down before the calendar is asked (no such note, an
// invalid date), or empty when it can go ahead.
QString refusal(const QJsonObject &note, const QString &dateText);

// `todos` (the note's todos as they are now) with the calendar keys of the same todos in
// `synced` (the todos a sync returned): the note may have been edited while it synced.
QJsonArray withCalendarKeys(const QJsonArray &todos, const QJsonArray &synced);

// Syncs `note` (an empty object when no note has the requested id) on the day named by
// `dateText` ("yyyy-MM-dd", surrounding white space allowed; empty: the note's own date).
// The result's errors are logged.
Outcome
syncOnDate(CalendarSyncService &service, const QJsonObject &note, const QString &dateText, const QDateTime &now);

} // namespace CalendarNoteSync
