#include "CalendarNoteSync.h"

#include "records/NoteRecords.h"

#include <QJsonArray>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString DateFormat = u"yyyy-MM-dd"_s;
const QStringList CalendarKeys {u"calendarScheduleId"_s, u"calendarSyncHash"_s, u"calendarSyncedAt"_s};

// The day of a "yyyy-MM-dd" text; invalid for any other text.
QDate dateOf(const QString &trimmedDate)
{
    // Qt's ISO reading also takes "2025/06/09" and a time part; the dialog sends exactly this form.
    const QDate date = QDate::fromString(trimmedDate, DateFormat);
    return date.isValid() && date.toString(DateFormat) == trimmedDate ? date : QDate();
}

} // namespace

namespace CalendarNoteSync {

QString refusal(const QJsonObject &note, const QString &dateText)
{
    if (NoteRecords::fieldText(note.value("id"_L1)).isEmpty())
        return u"未找到待办窗口"_s;
    const QString trimmedDate = dateText.trimmed();
    // A blank date passes, meaning that none was chosen; "2025-02-30" is turned down.
    if (!trimmedDate.isEmpty() && !dateOf(trimmedDate).isValid())
        return u"请选择有效的同步日期"_s;
    return {};
}

QJsonArray withCalendarKeys(const QJsonArray &todos, const QJsonArray &synced)
{
    QJsonArray merged = todos;
    for (qsizetype index = 0; index < synced.size(); ++index) {
        const QJsonObject sent = synced.at(index).toObject();
        if (!sent.contains(CalendarKeys.constFirst()))
            continue;
        // A todo is known by its id; one without an id only at its old place with its old text.
        const QString id = NoteRecords::fieldText(sent.value("id"_L1));
        qsizetype target = -1;
        for (qsizetype candidate = 0; candidate < merged.size() && target < 0; ++candidate) {
            const QJsonObject todo = merged.at(candidate).toObject();
            if (id.isEmpty() ? candidate == index && todo.value("text"_L1) == sent.value("text"_L1)
                        && NoteRecords::fieldText(todo.value("id"_L1)).isEmpty()
                             : NoteRecords::fieldText(todo.value("id"_L1)) == id)
                target = candidate;
        }
        if (target < 0)
            continue;
        QJsonObject todo = merged.at(target).toObject();
        for (const QString &key : CalendarKeys) {
            if (sent.contains(key))
                todo.insert(key, sent.value(key));
        }
        merged.replace(target, todo);
    }
    return merged;
}

Outcome syncOnDate(CalendarSyncService &service, const QJsonObject &note, const QString &dateText, const QDateTime &now)
{
    Outcome outcome;
    outcome.message = refusal(note, dateText);
    if (!outcome.message.isEmpty())
        return outcome;
    const QString trimmedDate = dateText.trimmed();
    // For a blank text this is an invalid QDate, and the service receives it as such.
    const QDate date = dateOf(trimmedDate);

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
