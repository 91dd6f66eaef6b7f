/*
 * Checks a sync request before the calendar is contacted, runs it through the given service, and
 * packs the outcome for the user and for usage reporting. Both early returns leave the result
 * absent, which is how the caller tells a rejected request from a sync that ran and failed.
 */
#include "CalendarNoteSync.h"

#include "records/NoteRecords.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString DateFormat = u"yyyy-MM-dd"_s;

} // namespace

namespace CalendarNoteSync {

Outcome syncOnDate(CalendarSyncService &service, const QJsonObject &note, const QString &dateText, const QDateTime &now)
{
    Outcome outcome;
    if (NoteRecords::fieldText(note.value("id"_L1)).isEmpty()) {
        outcome.message = u"未找到待办窗口"_s;
        return outcome;
    }
    const QString trimmedDate = dateText.trimmed();
    // Qt's ISO reading also takes "2025/06/09" and a time part; the dialog sends exactly this form.
    const QDate date = QDate::fromString(trimmedDate, DateFormat);
    // Formatting the date back and comparing accepts only the exact form. Empty text passes with
    // an invalid date, which syncNoteTodos takes as the request to choose the note's own day.
    if (!trimmedDate.isEmpty() && (!date.isValid() || date.toString(DateFormat) != trimmedDate)) {
        outcome.message = u"请选择有效的同步日期"_s;
        return outcome;
    }

    const CalendarSyncService::SyncResult result = service.syncNoteTodos(note, date, now);
    for (const QString &error : result.errors)
        qWarning().noquote() << "Calendar sync:" << error;

    outcome.message = result.message.isEmpty() ? u"系统日历服务不可用"_s : result.message;
    outcome.usageProperties = {
        {u"changedTodos"_s, result.todosChanged},
        {u"selectedDate"_s, trimmedDate},
        {u"errorCount"_s, result.errors.size()},
        {u"todoCount"_s, note.value("todos"_L1).toArray().size()},
    };
    outcome.result = result;
    return outcome;
}

} // namespace CalendarNoteSync
