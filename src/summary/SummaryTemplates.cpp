/*
 * Maps a scope string to its settings key, its built-in prompt and its older built-in prompt, and
 * reads or changes the stored prompts in a settings object passed by the caller. Lookups go
 * through one scope decision, so key and default texts cannot disagree about an unknown scope.
 * Nothing is written to disk here: changes stay in the given object until the caller saves them.
 */
#include "SummaryTemplates.h"

#include <QJsonValue>

using namespace Qt::Literals::StringLiterals;

namespace SummaryTemplates {

namespace {

// X, Y and Z stay in the prompt as they stand; the text asks the assistant to do the counting.
// Settings can hold a written-out copy of this default, so a changed wording does not reach those
// users unless `migrateLegacy` recognises the old one.
const QString NoteDefault = u"请你作为我的工作助理，基于下面这个“今日待办”窗口生成一份概括型日报。\n\n"
                            u"目标：输出结论和归纳，不要把待办逐条改写成流水账。请根据待办数据自行统计数量。\n\n"
                            u"请按以下结构输出：\n"
                            u"今日共执行 X 项任务，已完成 Y 项，未完成 Z 项。\n\n"
                            u"已完成工作：\n"
                            u"- 合并相近事项，用 2-5 条概括今天实际完成的工作。\n\n"
                            u"未完成工作：\n"
                            u"- 按优先级和影响归纳未完成事项；没有则写“暂无”。\n\n"
                            u"明日建议：\n"
                            u"- 优先推进高优先级、反复出现或临近截止的事项。\n"
                            u"- 给出 1-3 条具体建议。\n\n"
                            u"要求：只基于待办数据，不编造；合并同类项；语言简洁，避免空话。"_s;

// Also opens the text over all notes, where the month template follows later in the same prompt.
const QString WeekDefault
    = u"请你作为我的工作助理，基于下面的Quillet待办数据生成一份概括型周报。\n\n"
      u"目标：按工作主题归纳，不要按日期逐条复述。请根据待办数据自行统计数量，并合并连续多天出现的同一件事。\n\n"
      u"请按以下结构输出：\n"
      u"本周共执行 X 项任务，已完成 Y 项，未完成 Z 项。\n\n"
      u"已完成工作：\n"
      u"- 合并同类事项，提炼 3-6 条本周完成的关键工作。\n\n"
      u"未完成工作：\n"
      u"- 按高优先级、阻塞延期、需要继续跟进分类概括；没有则写“暂无”。\n\n"
      u"本周观察：\n"
      u"- 概括本周工作重心、重复出现的问题或推进节奏。\n\n"
      u"建议下周：\n"
      u"- 优先完成高优先级和反复出现的未完成工作。\n"
      u"- 给出 2-4 条可执行建议。\n\n"
      u"要求：只基于待办数据，不编造；少写过程，多写结论；表达简洁清晰。"_s;

const QString MonthDefault
    = u"请你作为我的工作助理，基于下面的Quillet待办数据生成一份概括型月报。\n\n"
      u"目标：提炼本月工作成果、长期未完成事项和下月重点，不要输出流水账。请根据待办数据自行统计数量。\n\n"
      u"请按以下结构输出：\n"
      u"本月共执行 X 项任务，已完成 Y 项，未完成 Z 项。\n\n"
      u"本月完成：\n"
      u"- 按主题归并，提炼 4-8 条本月主要成果。\n\n"
      u"未完成/延期：\n"
      u"- 标出高优先级、长期停留或反复出现的事项；没有则写“暂无”。\n\n"
      u"本月重点观察：\n"
      u"- 概括本月工作重心、效率变化、风险和重复问题。\n\n"
      u"下月建议：\n"
      u"- 优先处理高优先级未完成事项，并给出 3-5 条具体推进建议。\n\n"
      u"要求：只基于待办数据，不编造；合并同类项；语言简洁，突出结论和行动。"_s;

// The three legacy texts are compared with stored templates as whole strings. Changing a single
// inner character would leave old defaults in the settings unrecognised.
const QString LegacyNoteDefault = u"请你作为我的工作助理，总结下面这个“今日待办”窗口。\n\n"
                                  u"请按以下结构输出，语言简洁、具体，不要编造未出现的信息：\n"
                                  u"1. 今日重点\n"
                                  u"2. 已完成事项\n"
                                  u"3. 未完成事项\n"
                                  u"4. 下一步建议"_s;

const QString LegacyWeekDefault = u"请你作为我的工作助理，基于下面的Quillet待办数据总结本周所有待办。\n\n"
                                  u"请按以下结构输出，语言简洁、具体，不要编造未出现的信息：\n"
                                  u"1. 本周重点\n"
                                  u"2. 已完成进展\n"
                                  u"3. 未完成事项与风险\n"
                                  u"4. 下周行动建议"_s;

const QString LegacyMonthDefault = u"请你作为我的工作助理，基于下面的Quillet待办数据总结本月所有待办。\n\n"
                                   u"请按以下结构输出，语言简洁、具体，不要编造未出现的信息：\n"
                                   u"1. 本月重点成果\n"
                                   u"2. 事项推进情况\n"
                                   u"3. 长期未完成事项\n"
                                   u"4. 下月优化建议"_s;

enum class Scope { Note, Week, Month };

// The match is case-sensitive, so "Week" and an empty string both give the note scope.
Scope scopeOf(const QString &scope)
{
    if (scope == WeekScope)
        return Scope::Week;
    if (scope == MonthScope)
        return Scope::Month;
    return Scope::Note;
}

} // namespace

QString key(const QString &scope)
{
    // The switch has no default label, which lets a compiler warn when a new scope is not handled;
    // the note case leaves it for the shared return at the end.
    switch (scopeOf(scope)) {
    case Scope::Week:
        return u"weekSummaryTemplate"_s;
    case Scope::Month:
        return u"monthSummaryTemplate"_s;
    case Scope::Note:
        break;
    }
    return u"noteSummaryTemplate"_s;
}

QString defaultText(const QString &scope)
{
    switch (scopeOf(scope)) {
    case Scope::Week:
        return WeekDefault;
    case Scope::Month:
        return MonthDefault;
    case Scope::Note:
        break;
    }
    return NoteDefault;
}

QString legacyDefaultText(const QString &scope)
{
    switch (scopeOf(scope)) {
    case Scope::Week:
        return LegacyWeekDefault;
    case Scope::Month:
        return LegacyMonthDefault;
    case Scope::Note:
        break;
    }
    return LegacyNoteDefault;
}

QString text(const QJsonObject &settings, const QString &scope)
{
    // A missing key reads as an undefined value, which is no string and so gives the default.
    const QJsonValue stored = settings.value(key(scope));
    return stored.isString() ? stored.toString() : defaultText(scope);
}

Texts texts(const QJsonObject &settings)
{
    // Filled by position, in the field order of `Texts`; all three are QString, so a swapped pair
    // would still compile.
    return {text(settings, NoteScope), text(settings, WeekScope), text(settings, MonthScope)};
}

void store(QJsonObject &settings, const QString &scope, const QString &text)
{
    // Trimming only decides whether the text is blank: "  abc " is stored with its spaces, "  "
    // becomes the default.
    settings.insert(key(scope), text.trimmed().isEmpty() ? defaultText(scope) : text);
}

void reset(QJsonObject &settings, const QString &scope)
{
    settings.insert(key(scope), defaultText(scope));
}

QStringList migrateLegacy(QJsonObject &settings)
{
    QStringList replaced;
    for (const QLatin1String scope : {NoteScope, WeekScope, MonthScope}) {
        const QString scopeKey = key(scope);
        // Absent keys are left absent, since `text` already falls back to the default; adding them
        // would force a needless write of the settings.
        if (!settings.contains(scopeKey))
            continue;
        // A value that is not a string reads as empty, which no legacy text equals.
        if (settings.value(scopeKey).toString().trimmed() == legacyDefaultText(scope).trimmed()) {
            // The new default differs from the legacy text, so a second run replaces nothing and
            // returns an empty list.
            settings.insert(scopeKey, defaultText(scope));
            replaced.append(scopeKey);
        }
    }
    return replaced;
}

} // namespace SummaryTemplates
