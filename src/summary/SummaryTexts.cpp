#include "SummaryTexts.h"

#include "store/NoteRecords.h"

#include <QDate>
#include <QTime>

using namespace Qt::Literals::StringLiterals;

namespace SummaryTexts {

namespace {

const QString TimePattern = u"yyyy-MM-dd HH:mm:ss"_s;
const QString DatePattern = u"yyyy-MM-dd"_s;
const QString TodoIndent = u"   "_s;

QString todoText(const QJsonObject &todo)
{
    return NoteRecords::fieldText(todo.value(QLatin1String("text"))).trimmed();
}

QString noteTitle(const QJsonObject &note)
{
    const QJsonValue title = note.value(QLatin1String("title"));
    return title.isString() ? title.toString() : u"未命名待办"_s;
}

// The time a note counts for when notes are chosen by date: its last change, else its creation.
QDateTime noteTime(const QJsonObject &note)
{
    QString text = NoteRecords::fieldText(note.value(QLatin1String("updatedDate")));
    if (text.isEmpty())
        text = NoteRecords::fieldText(note.value(QLatin1String("createdDate")));
    return QDateTime::fromString(text, Qt::ISODate);
}

QDateTime localMidnight(QDate date)
{
    return QDateTime(date, QTime(0, 0));
}

QDate mondayOf(QDate date)
{
    return date.addDays(1 - date.dayOfWeek());
}

void appendIndentedTodoLines(QStringList &lines, const QJsonObject &note)
{
    for (const QString &line : todoSummaryLines(note))
        lines.append(TodoIndent + line);
}

// The notes changed since `start`, or `emptyText` when there are none (appendNotesUpdatedSince).
void appendNotesUpdatedSince(QStringList &lines,
                             const QJsonArray &notes,
                             const QDateTime &start,
                             const QString &emptyText)
{
    int chosen = 0;
    for (const QJsonValue &value : notes) {
        const QJsonObject note = value.toObject();
        const QDateTime time = noteTime(note);
        if (!time.isValid() || time < start)
            continue;
        lines.append(u"%1. %2（更新：%3，完成：%4）"_s.arg(QString::number(++chosen),
                                                           noteTitle(note),
                                                           formatSummaryTime(note.value(QLatin1String("updatedDate"))),
                                                           todoProgressText(note)));
        appendIndentedTodoLines(lines, note);
    }
    if (chosen == 0)
        lines.append(emptyText);
}

} // namespace

QString todoProgressText(const QJsonObject &note)
{
    int counted = 0;
    int completed = 0;
    for (const QJsonValue &value : note.value(QLatin1String("todos")).toArray()) {
        const QJsonObject todo = value.toObject();
        if (todoText(todo).isEmpty())
            continue;
        ++counted;
        if (todo.value(QLatin1String("completed")).toBool())
            ++completed;
    }
    return u"%1/%2"_s.arg(QString::number(completed), QString::number(counted));
}

QString formatSummaryTime(const QJsonValue &value)
{
    const QDateTime time = QDateTime::fromString(NoteRecords::fieldText(value), Qt::ISODate);
    return time.isValid() ? time.toString(TimePattern) : u"未知时间"_s;
}

QStringList todoSummaryLines(const QJsonObject &note)
{
    QStringList lines;
    int number = 0;
    for (const QJsonValue &value : note.value(QLatin1String("todos")).toArray()) {
        const QJsonObject todo = value.toObject();
        const QString text = todoText(todo);
        if (text.isEmpty())
            continue;
        const QString status = todo.value(QLatin1String("completed")).toBool() ? u"已完成"_s : u"未完成"_s;
        const QString priority = todo.contains(QLatin1String("priority"))
            ? NoteRecords::fieldText(todo.value(QLatin1String("priority")))
            : u"gray"_s;
        const QString priorityText = priority == QLatin1String("gray") || priority == QLatin1String("none")
            ? QString()
            : u"，优先级:"_s + priority;
        lines.append(u"%1. [%2%3] %4"_s.arg(QString::number(++number), status, priorityText, text));
    }
    if (lines.isEmpty())
        lines.append(u"- 暂无已填写的待办事项"_s);
    return lines;
}

QString buildNoteSummaryText(const QJsonObject &note, const SummaryTemplates::Texts &templates)
{
    QStringList lines {
        templates.note,
        QString(),
        u"待办窗口标题：%1"_s.arg(noteTitle(note)),
        u"创建时间：%1"_s.arg(formatSummaryTime(note.value(QLatin1String("createdDate")))),
        u"更新时间：%1"_s.arg(formatSummaryTime(note.value(QLatin1String("updatedDate")))),
        u"完成进度：%1"_s.arg(todoProgressText(note)),
        QString(),
        u"待办列表："_s,
    };
    lines.append(todoSummaryLines(note));
    return lines.join(u'\n');
}

QString buildRangeSummaryText(const QJsonArray &notes,
                              const QString &scope,
                              const SummaryTemplates::Texts &templates,
                              const QDateTime &now)
{
    const bool month = scope == SummaryTemplates::MonthScope;
    const QString label = month ? u"本月"_s : u"本周"_s;
    const QDateTime localNow = now.toLocalTime();
    const QDate today = localNow.date();
    const QDate firstDay = month ? QDate(today.year(), today.month(), 1) : mondayOf(today);
    const QDate endDay = month ? firstDay.addMonths(1) : firstDay.addDays(7);
    const QDateTime start = localMidnight(firstDay);
    const QDateTime end = localMidnight(endDay);

    QStringList lines {
        month ? templates.month : templates.week,
        QString(),
        u"统计范围：%1（%2 至 %3，%4）"_s.arg(label,
                                              firstDay.toString(DatePattern),
                                              endDay.addDays(-1).toString(DatePattern),
                                              month ? u"当月1日至当月最后一日"_s : u"周一到周日"_s),
        u"当前时间：%1"_s.arg(localNow.toString(TimePattern)),
        QString(),
        u"分析要求："_s,
        u"- 总结%1做了什么，以及还有哪些没做完。"_s.arg(label),
        u"- 如果同一件事连续几天出现，或标题/内容明显相近，请合并为同一事项分析，不要按日期重复罗列。"_s,
        u"- 只基于下面的数据分析，不要编造未出现的信息。"_s,
        QString(),
        u"待办窗口数据："_s,
    };
    int chosen = 0;
    for (const QJsonValue &value : notes) {
        const QJsonObject note = value.toObject();
        const QDateTime time = noteTime(note);
        if (!time.isValid() || time < start || time >= end)
            continue;
        lines.append(
            u"%1. %2（创建：%3，更新：%4，完成：%5）"_s.arg(QString::number(++chosen),
                                                            noteTitle(note),
                                                            formatSummaryTime(note.value(QLatin1String("createdDate"))),
                                                            formatSummaryTime(note.value(QLatin1String("updatedDate"))),
                                                            todoProgressText(note)));
        appendIndentedTodoLines(lines, note);
    }
    if (chosen == 0)
        lines.append(u"%1暂无待办数据。"_s.arg(label));
    return lines.join(u'\n');
}

QString
buildAllNotesSummaryText(const QJsonArray &notes, const SummaryTemplates::Texts &templates, const QDateTime &now)
{
    const QDateTime localNow = now.toLocalTime();
    const QDate today = localNow.date();
    QStringList lines {
        templates.week,
        QString(),
        u"当前时间：%1"_s.arg(localNow.toString(TimePattern)),
        QString(),
        u"【本周待办】"_s,
    };
    appendNotesUpdatedSince(lines, notes, localMidnight(mondayOf(today)), u"本周暂无待办数据。"_s);
    lines << QString() << templates.month << QString() << u"【本月待办】"_s;
    appendNotesUpdatedSince(
        lines, notes, localMidnight(QDate(today.year(), today.month(), 1)), u"本月暂无待办数据。"_s);
    return lines.join(u'\n');
}

} // namespace SummaryTexts
