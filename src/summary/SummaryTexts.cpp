#include "SummaryTexts.h"

#include "records/NoteRecords.h"
#include "records/Priorities.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace SummaryTexts {

namespace {

const QString TimePattern = u"yyyy-MM-dd HH:mm:ss"_s;
const QString DatePattern = u"yyyy-MM-dd"_s;
constexpr QStringView TodoIndent = u"   ";

// Every line the builders write themselves starts at most this deep; a title's or todo's own
// further lines go deeper, so that none of them can pass for a heading or an item of the text.
constexpr QStringView ContinuationIndent = u"      ";

// Texts are built by appending to one string; every line after the first starts with a line feed.
void appendLine(QString &text, QStringView line)
{
    text += u'\n';
    text += line;
}

bool isLineBreak(QChar character)
{
    switch (character.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Text the user wrote, kept on lines of its own: each line after its first starts with `indent`
// (the depth of the line it belongs to) and the continuation indent.
QString userText(const QString &text, QStringView indent)
{
    if (std::none_of(text.cbegin(), text.cend(), isLineBreak))
        return text;
    QString kept;
    kept.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text.at(i);
        if (!isLineBreak(character)) {
            kept += character;
            continue;
        }
        if (character == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        kept += u'\n';
        kept += indent;
        kept += ContinuationIndent;
    }
    return kept;
}

// The note's title as the texts show it: on one line, as every scene shows it, so that the
// note's data follows it on that line.
QString noteTitle(const QJsonObject &note)
{
    const QJsonValue title = note.value(QLatin1String("title"));
    if (!title.isString())
        return u"未命名待办"_s;
    QString text = title.toString();
    text.replace(u"\r\n"_s, u" "_s);
    for (QChar &character : text) {
        if (isLineBreak(character))
            character = u' ';
    }
    return text;
}

// A stored time as the texts show it (the time written, in its own offset when it has one) and
// as notes are chosen by it (the wall-clock time of the local zone). Both are carried as UTC
// date-times when the text has no offset, so that reading, comparing and writing them never
// asks the system for its zone, which would dominate the cost of large texts.
struct StoredTime
{
    QDateTime shown;
    QDateTime wallClock;
};

// UTC is only a label for local clock readings here, not a conversion. Such values may be compared
// only with others made by this function, as `localMidnight` does for the range bounds.
QDateTime wallClock(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::UTC);
}

// The date fills indexes 0 to 9 with hyphens at 4 and 7, so only a sign after index 10 can start
// an offset. In "2024-05-06T10:00:00-03:00" the last hyphen is at 19.
bool hasOffset(QStringView text)
{
    return text.endsWith(u'Z') || text.lastIndexOf(u'+') > 10 || text.lastIndexOf(u'-') > 10;
}

StoredTime parseTime(const QString &text)
{
    // The size test must come first, because `at(10)` needs a string of at least 11 characters.
    if (text.size() > 11 && text.at(10) == u'T' && !hasOffset(text)) {
        const QDate date = QDate::fromString(QStringView(text).left(10), Qt::ISODate);
        const QTime time = QTime::fromString(QStringView(text).mid(11), Qt::ISODate);
        // When either part is invalid, control falls through to the general parser below instead
        // of giving up.
        if (date.isValid() && time.isValid())
            return {wallClock(date, time), wallClock(date, time)};
    }
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        return {};
    // For "2024-05-05T20:00:00Z" in a UTC+8 zone, the text shows 2024-05-05 20:00:00 but the note
    // is chosen by 2024-05-06 04:00. It therefore counts for the week starting on that Monday,
    // although the date shown is a Sunday.
    const QDateTime local = parsed.toLocalTime();
    return {parsed, wallClock(local.date(), local.time())};
}

QString timeText(const QDateTime &time)
{
    return time.isValid() ? time.toString(TimePattern) : u"未知时间"_s;
}

// The stored dates of a note, each read once.
struct NoteTimes
{
    QDateTime created;
    QDateTime updated;
    // The time the note counts for when notes are chosen by date: its last change, else its
    // creation. Invalid when that text is no date-time.
    QDateTime chosenBy;
};

NoteTimes noteTimes(const QJsonObject &note)
{
    const StoredTime created = parseTime(NoteRecords::fieldText(note.value(QLatin1String("createdDate"))));
    const QString updatedText = NoteRecords::fieldText(note.value(QLatin1String("updatedDate")));
    const StoredTime updated = parseTime(updatedText);
    // The choice depends on whether the update text is empty, not on whether it parses. A
    // non-empty but unreadable update date leaves `chosenBy` invalid, which drops the note from
    // every dated list even when its creation date is good.
    return {created.shown, updated.shown, updatedText.isEmpty() ? created.wallClock : updated.wallClock};
}

// The numbered lines of a note's non-blank todos, each starting with a line feed and `indent`,
// and the counts behind its progress text.
struct TodoSummary
{
    QString lines;
    int counted = 0;
    int completed = 0;

    QString progressText() const { return QString::number(completed) + u'/' + QString::number(counted); }
};

TodoSummary summarizeTodos(const QJsonObject &note, QStringView indent)
{
    TodoSummary summary;
    const QJsonArray todos = note.value(QLatin1String("todos")).toArray();
    for (const QJsonValue &value : todos) {
        const QJsonObject todo = value.toObject();
        const QString text = NoteRecords::fieldText(todo.value(QLatin1String("text"))).trimmed();
        if (text.isEmpty())
            continue;
        const bool completed = todo.value(QLatin1String("completed")).toBool();
        ++summary.counted;
        if (completed)
            ++summary.completed;

        summary.lines += u'\n';
        summary.lines += indent;
        summary.lines += QString::number(summary.counted);
        summary.lines += completed ? u". [已完成"_s : u". [未完成"_s;
        const QString priority = Priorities::valueOf(todo.value(QLatin1String("priority")));
        if (Priorities::hasColour(priority)) {
            summary.lines += u"，优先级:"_s;
            summary.lines += priority;
        }
        summary.lines += u"] "_s;
        summary.lines += userText(text, indent);
    }
    if (summary.counted == 0) {
        summary.lines += u'\n';
        summary.lines += indent;
        summary.lines += u"- 暂无已填写的待办事项"_s;
    }
    return summary;
}

QDateTime localMidnight(QDate date)
{
    return wallClock(date, QTime(0, 0));
}

QDate mondayOf(QDate date)
{
    // Qt numbers the days from Monday 1 to Sunday 7. Wednesday 2024-05-08 moves by 1 - 3 = -2 days
    // to 2024-05-06, and a Sunday goes back six days to the Monday before it.
    return date.addDays(1 - date.dayOfWeek());
}

// The notes chosen by `times` not earlier than `start`, or `emptyText` when there are none
// (appendNotesUpdatedSince).
void appendNotesUpdatedSince(QString &text,
                             const QJsonArray &notes,
                             const std::vector<NoteTimes> &times,
                             const QDateTime &start,
                             const QString &emptyText)
{
    int chosen = 0;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        // `times` is parallel to `notes`: entry i must belong to note i, and there must be an
        // entry for each note.
        const NoteTimes &noteTime = times[std::size_t(i)];
        // There is no upper bound, so a note dated after today is listed too.
        if (!noteTime.chosenBy.isValid() || noteTime.chosenBy < start)
            continue;
        const QJsonObject note = notes.at(i).toObject();
        const TodoSummary todos = summarizeTodos(note, TodoIndent);
        // The call passes all values to one `arg`, which fills the markers in a single pass; with
        // chained calls a title containing "%2" would itself be filled in. `chosen` grows only for
        // listed notes, so it is both the number shown and the test for an empty section.
        appendLine(text,
                   u"%1. %2（更新：%3，完成：%4）"_s.arg(
                       QString::number(++chosen), noteTitle(note), timeText(noteTime.updated), todos.progressText()));
        text += todos.lines;
    }
    if (chosen == 0)
        appendLine(text, emptyText);
}

} // namespace

QString buildNoteSummaryText(const QJsonObject &note, const SummaryTemplates::Texts &templates)
{
    const NoteTimes times = noteTimes(note);
    const TodoSummary todos = summarizeTodos(note, {});
    QString text = templates.note;
    // An empty line argument still adds a line feed, which makes the blank line between template
    // and data.
    appendLine(text, {});
    appendLine(text, u"待办窗口标题：%1"_s.arg(noteTitle(note)));
    appendLine(text, u"创建时间：%1"_s.arg(timeText(times.created)));
    appendLine(text, u"更新时间：%1"_s.arg(timeText(times.updated)));
    appendLine(text, u"完成进度：%1"_s.arg(todos.progressText()));
    appendLine(text, {});
    appendLine(text, u"待办列表："_s);
    text += todos.lines;
    return text;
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
    // The first day after the range. For a day in February 2024 the range runs from 2024-02-01 to
    // 2024-03-01, and the header below takes one day off to show 2024-02-29.
    const QDate endDay = month ? firstDay.addMonths(1) : firstDay.addDays(7);
    const QDateTime start = localMidnight(firstDay);
    const QDateTime end = localMidnight(endDay);

    QString text = month ? templates.month : templates.week;
    appendLine(text, {});
    appendLine(text,
               u"统计范围：%1（%2 至 %3，%4）"_s.arg(label,
                                                     firstDay.toString(DatePattern),
                                                     endDay.addDays(-1).toString(DatePattern),
                                                     month ? u"当月1日至当月最后一日"_s : u"周一到周日"_s));
    appendLine(text, u"当前时间：%1"_s.arg(localNow.toString(TimePattern)));
    appendLine(text, {});
    appendLine(text, u"分析要求："_s);
    appendLine(text, u"- 总结%1做了什么，以及还有哪些没做完。"_s.arg(label));
    appendLine(text, u"- 如果同一件事连续几天出现，或标题/内容明显相近，请合并为同一事项分析，不要按日期重复罗列。"_s);
    appendLine(text, u"- 只基于下面的数据分析，不要编造未出现的信息。"_s);
    appendLine(text, {});
    appendLine(text, u"待办窗口数据："_s);

    int chosen = 0;
    for (const QJsonValue &value : notes) {
        const QJsonObject note = value.toObject();
        const NoteTimes times = noteTimes(note);
        // The start belongs to the range and the end does not, so a note changed exactly at
        // midnight on Monday counts for the new week only.
        if (!times.chosenBy.isValid() || times.chosenBy < start || times.chosenBy >= end)
            continue;
        const TodoSummary todos = summarizeTodos(note, TodoIndent);
        appendLine(text,
                   u"%1. %2（创建：%3，更新：%4，完成：%5）"_s.arg(QString::number(++chosen),
                                                                   noteTitle(note),
                                                                   timeText(times.created),
                                                                   timeText(times.updated),
                                                                   todos.progressText()));
        text += todos.lines;
    }
    if (chosen == 0)
        appendLine(text, u"%1暂无待办数据。"_s.arg(label));
    return text;
}

QString
buildAllNotesSummaryText(const QJsonArray &notes, const SummaryTemplates::Texts &templates, const QDateTime &now)
{
    const QDateTime localNow = now.toLocalTime();
    const QDate today = localNow.date();
    // Both sections read the same times, so the dates are parsed once. Every array entry adds one
    // element, even one that is no object, which keeps the indexes in step with `notes`.
    std::vector<NoteTimes> times;
    times.reserve(std::size_t(notes.size()));
    for (const QJsonValue &note : notes)
        times.push_back(noteTimes(note.toObject()));

    QString text = templates.week;
    appendLine(text, {});
    appendLine(text, u"当前时间：%1"_s.arg(localNow.toString(TimePattern)));
    appendLine(text, {});
    appendLine(text, u"【本周待办】"_s);
    // The week can begin before the month: on 2024-05-01 it starts at 2024-04-29, so a note
    // changed on 2024-04-30 appears in this section and not in the month's. A note later than both
    // starts is listed in both.
    appendNotesUpdatedSince(text, notes, times, localMidnight(mondayOf(today)), u"本周暂无待办数据。"_s);
    appendLine(text, {});
    // The month template goes in the middle of the text, so the assistant meets its instructions
    // right before the month's data.
    appendLine(text, templates.month);
    appendLine(text, {});
    appendLine(text, u"【本月待办】"_s);
    appendNotesUpdatedSince(
        text, notes, times, localMidnight(QDate(today.year(), today.month(), 1)), u"本月暂无待办数据。"_s);
    return text;
}

} // namespace SummaryTexts
