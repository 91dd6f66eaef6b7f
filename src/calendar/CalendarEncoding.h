#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

// How todos become calendar events: fingerprints, event ids, iCalendar text and the requests
// the calendar data server takes. Nothing here touches the bus.
namespace CalendarEncoding {

// 40 lowercase hex digits of SHA-1 over "noteId|todoId|text|yyyy-MM-dd" (UTF-8). Priority and
// order are not part of it, so changing them does not send the todo again.
QString todoSyncHash(const QString &noteId, const QString &todoId, const QString &text, QDate date);

// A random UUID, 36 lowercase characters without braces.
QString newScheduleId();

// A TEXT value: backslash, line feed, comma and semicolon escaped; carriage returns and the
// other control characters but the tab dropped.
QString escapeIcsText(const QString &text);

// One content line folded so that no physical line exceeds 75 octets of UTF-8 (the leading
// space of a continuation included) and no character is cut; continuations start with a space.
QString foldIcsLine(const QString &line);

// A VCALENDAR with one all-day VEVENT on `date` (end exclusive), stamped with `stamp` in UTC;
// lines end with CRLF.
QString buildScheduleIcs(
    const QString &eventId, const QString &summary, const QString &description, QDate date, const QDateTime &stamp);

// The compact JSON text passed to "createSchedule" and "updateSchedule".
QString scheduleRequest(const QString &ics, const QString &eventId, const QString &typeId);

// The day a note's todos go to when the user names none: a date in the title ("2025/6/9",
// "2025-06-09", "2025年6月9日"), else the day the note was created, else `today`.
QDate noteSyncDate(const QJsonObject &note, QDate today);

} // namespace CalendarEncoding
