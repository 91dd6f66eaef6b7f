/*
 * Checks how summary templates are looked up, read, stored, reset and migrated in a settings
 * object. A scope picks one of three keys, and that key decides which default and which legacy
 * text belong to it. The expected texts are spelled out here in full, so a change of wording in
 * the templates has to be repeated in these constants. Settings are plain JSON values that a row
 * passes in and the test copies before changing them, so rows share no state.
 */
#include "TestMain.h"
#include "summary/SummaryTemplates.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Also the key for any scope tested here that is not exactly "week" or "month".
const QString NoteKey = u"noteSummaryTemplate"_s;
const QString WeekKey = u"weekSummaryTemplate"_s;
const QString MonthKey = u"monthSummaryTemplate"_s;

// The built-in texts, each written out in one piece.
const QString NoteDefault
    = u"请你作为我的工作助理，基于下面这个“今日待办”窗口生成一份概括型日报。\n\n目标：输出结论和归纳，不要把待办逐条改写成流水账。请根据待办数据自行统计数量。\n\n请按以下结构输出：\n今日共执行 X 项任务，已完成 Y 项，未完成 Z 项。\n\n已完成工作：\n- 合并相近事项，用 2-5 条概括今天实际完成的工作。\n\n未完成工作：\n- 按优先级和影响归纳未完成事项；没有则写“暂无”。\n\n明日建议：\n- 优先推进高优先级、反复出现或临近截止的事项。\n- 给出 1-3 条具体建议。\n\n要求：只基于待办数据，不编造；合并同类项；语言简洁，避免空话。"_s;
const QString WeekDefault
    = u"请你作为我的工作助理，基于下面的Quillet待办数据生成一份概括型周报。\n\n目标：按工作主题归纳，不要按日期逐条复述。请根据待办数据自行统计数量，并合并连续多天出现的同一件事。\n\n请按以下结构输出：\n本周共执行 X 项任务，已完成 Y 项，未完成 Z 项。\n\n已完成工作：\n- 合并同类事项，提炼 3-6 条本周完成的关键工作。\n\n未完成工作：\n- 按高优先级、阻塞延期、需要继续跟进分类概括；没有则写“暂无”。\n\n本周观察：\n- 概括本周工作重心、重复出现的问题或推进节奏。\n\n建议下周：\n- 优先完成高优先级和反复出现的未完成工作。\n- 给出 2-4 条可执行建议。\n\n要求：只基于待办数据，不编造；少写过程，多写结论；表达简洁清晰。"_s;
const QString MonthDefault
    = u"请你作为我的工作助理，基于下面的Quillet待办数据生成一份概括型月报。\n\n目标：提炼本月工作成果、长期未完成事项和下月重点，不要输出流水账。请根据待办数据自行统计数量。\n\n请按以下结构输出：\n本月共执行 X 项任务，已完成 Y 项，未完成 Z 项。\n\n本月完成：\n- 按主题归并，提炼 4-8 条本月主要成果。\n\n未完成/延期：\n- 标出高优先级、长期停留或反复出现的事项；没有则写“暂无”。\n\n本月重点观察：\n- 概括本月工作重心、效率变化、风险和重复问题。\n\n下月建议：\n- 优先处理高优先级未完成事项，并给出 3-5 条具体推进建议。\n\n要求：只基于待办数据，不编造；合并同类项；语言简洁，突出结论和行动。"_s;
// Earlier defaults that may still sit in stored settings. migrateLegacy recognises them by their
// full text, so a single changed character here would no longer match.
const QString LegacyNote
    = u"请你作为我的工作助理，总结下面这个“今日待办”窗口。\n\n请按以下结构输出，语言简洁、具体，不要编造未出现的信息：\n1. 今日重点\n2. 已完成事项\n3. 未完成事项\n4. 下一步建议"_s;
const QString LegacyWeek
    = u"请你作为我的工作助理，基于下面的Quillet待办数据总结本周所有待办。\n\n请按以下结构输出，语言简洁、具体，不要编造未出现的信息：\n1. 本周重点\n2. 已完成进展\n3. 未完成事项与风险\n4. 下周行动建议"_s;
const QString LegacyMonth
    = u"请你作为我的工作助理，基于下面的Quillet待办数据总结本月所有待办。\n\n请按以下结构输出，语言简洁、具体，不要编造未出现的信息：\n1. 本月重点成果\n2. 事项推进情况\n3. 长期未完成事项\n4. 下月优化建议"_s;

} // namespace

class TestSummaryTemplates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void scopes_data();
    void scopes();
    void reading_data();
    void reading();
    void untouchedSettingsReadDefaults();
    void storing_data();
    void storing();
    void resetting_data();
    void resetting();
    void migration_data();
    void migration();
};

// Qt drops the warning rule after each test function, so it is set anew before each row. Any
// warning logged while a template is read or changed then fails the row.
void TestSummaryTemplates::init()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestSummaryTemplates::scopes_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<QString>("legacyText");

    QTest::newRow("note") << u"note"_s << NoteKey << NoteDefault << LegacyNote;
    QTest::newRow("day") << u"day"_s << NoteKey << NoteDefault << LegacyNote;
    // An empty scope is not an error; it means the note template.
    QTest::newRow("empty") << QString() << NoteKey << NoteDefault << LegacyNote;
    // Scopes are compared exactly, without folding case or trimming. "Week", "week " and "MONTH"
    // all miss their key and get the note template.
    QTest::newRow("Week with a capital") << u"Week"_s << NoteKey << NoteDefault << LegacyNote;
    QTest::newRow("week with a space") << u"week "_s << NoteKey << NoteDefault << LegacyNote;
    QTest::newRow("week") << u"week"_s << WeekKey << WeekDefault << LegacyWeek;
    QTest::newRow("month") << u"month"_s << MonthKey << MonthDefault << LegacyMonth;
    QTest::newRow("MONTH") << u"MONTH"_s << NoteKey << NoteDefault << LegacyNote;
}

void TestSummaryTemplates::scopes()
{
    QFETCH(QString, scope);
    QFETCH(QString, key);
    QFETCH(QString, defaultText);
    QFETCH(QString, legacyText);

    // The three lookups must agree on the scope. If one of them treated "Week" as the week, a
    // default could be written under the wrong key.
    QCOMPARE(SummaryTemplates::key(scope), key);
    QCOMPARE(SummaryTemplates::defaultText(scope), defaultText);
    QCOMPARE(SummaryTemplates::legacyDefaultText(scope), legacyText);
}

void TestSummaryTemplates::reading_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QJsonObject>("settings");
    QTest::addColumn<QString>("expected");

    QTest::newRow("absent key") << u"week"_s << QJsonObject {{u"theme"_s, u"dark"_s}} << WeekDefault;
    // Stored text comes back untouched, with its leading spaces and line break.
    QTest::newRow("stored text") << u"month"_s << QJsonObject {{MonthKey, u"  我的月报\n"_s}} << u"  我的月报\n"_s;
    // Only an absent or non-string value falls back to the default. An empty string is a string,
    // so it is returned as it is, although store() never writes one for blank input.
    QTest::newRow("stored empty text stays empty") << u"note"_s << QJsonObject {{NoteKey, u""_s}} << QString();
    QTest::newRow("day reads the note key") << u"day"_s << QJsonObject {{NoteKey, u"日报"_s}} << u"日报"_s;
    // A missing week text is not filled from the note text; it goes straight to the week default.
    QTest::newRow("other scope's key is not read") << u"week"_s << QJsonObject {{NoteKey, u"日报"_s}} << WeekDefault;
    // Values of another type are not converted: 3 does not become "3", it reads as the default.
    QTest::newRow("number") << u"week"_s << QJsonObject {{WeekKey, 3}} << WeekDefault;
    QTest::newRow("boolean") << u"month"_s << QJsonObject {{MonthKey, true}} << MonthDefault;
    QTest::newRow("object") << u"note"_s << QJsonObject {{NoteKey, QJsonObject {{u"a"_s, 1}}}} << NoteDefault;
    QTest::newRow("array") << u"note"_s << QJsonObject {{NoteKey, QJsonArray {u"x"_s}}} << NoteDefault;
    // The key is present here but holds no string, so it reads like an absent one.
    QTest::newRow("null") << u"note"_s << QJsonObject {{NoteKey, QJsonValue::Null}} << NoteDefault;
}

void TestSummaryTemplates::reading()
{
    QFETCH(QString, scope);
    QFETCH(QJsonObject, settings);
    QFETCH(QString, expected);

    QCOMPARE(SummaryTemplates::text(settings, scope), expected);
}

// Reads the templates both ways, all at once through texts() and one by one through text(), and
// expects the same defaults from each.
void TestSummaryTemplates::untouchedSettingsReadDefaults()
{
    const QJsonObject settings {{u"theme"_s, u"light"_s}};
    const SummaryTemplates::Texts texts = SummaryTemplates::texts(settings);
    QCOMPARE(texts.note, SummaryTemplates::defaultText(u"note"_s));
    QCOMPARE(texts.week, SummaryTemplates::defaultText(u"week"_s));
    QCOMPARE(texts.month, SummaryTemplates::defaultText(u"month"_s));
    // "day" and the empty scope are included because they share the note default without having a
    // key of their own.
    for (const QString &scope : {u"note"_s, u"week"_s, u"month"_s, u"day"_s, QString()})
        QCOMPARE(SummaryTemplates::text(settings, scope), SummaryTemplates::defaultText(scope));
    // Reading leaves the settings as they were: no template key appears.
    QCOMPARE(settings, (QJsonObject {{u"theme"_s, u"light"_s}}));
}

void TestSummaryTemplates::storing_data()
{
    QTest::addColumn<QJsonObject>("before");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QJsonObject>("after");

    const QJsonObject other {{u"theme"_s, u"dark"_s}};
    // Text made up only of spaces, tabs and line breaks counts as blank. The default is then
    // written out under the key, and the unrelated theme setting survives.
    QTest::newRow("blank week stores the week default")
        << other << u"week"_s << u"  \n \n\t"_s << QJsonObject {{u"theme"_s, u"dark"_s}, {WeekKey, WeekDefault}};
    QTest::newRow("empty note text stores the note default")
        << QJsonObject {{NoteKey, u"旧"_s}} << u"note"_s << QString() << QJsonObject {{NoteKey, NoteDefault}};
    // Trimming only decides whether a text is blank. What gets stored is the text as typed, with
    // both spaces on either side.
    QTest::newRow("surrounding spaces are kept")
        << other << u"month"_s << u"  月报模板  "_s
        << QJsonObject {{u"theme"_s, u"dark"_s}, {MonthKey, u"  月报模板  "_s}};
    // The default is stored even though an absent key would read the same. From then on the key
    // holds its own copy, independent of later changes to the built-in text.
    QTest::newRow("text equal to the default is stored")
        << other << u"week"_s << WeekDefault << QJsonObject {{u"theme"_s, u"dark"_s}, {WeekKey, WeekDefault}};
    QTest::newRow("day writes the note key")
        << QJsonObject() << u"day"_s << u"日报"_s << QJsonObject {{NoteKey, u"日报"_s}};
    // Storing uses the same exact match as reading, so a text stored for "Week" is found again by
    // reading "Week".
    QTest::newRow("Week writes the note key")
        << QJsonObject() << u"Week"_s << u"周"_s << QJsonObject {{NoteKey, u"周"_s}};
    // The old value's type does not matter, since it is overwritten and not read first.
    QTest::newRow("replaces a malformed value")
        << QJsonObject {{MonthKey, 7}} << u"month"_s << u"月"_s << QJsonObject {{MonthKey, u"月"_s}};
}

void TestSummaryTemplates::storing()
{
    QFETCH(QJsonObject, before);
    QFETCH(QString, scope);
    QFETCH(QString, text);
    QFETCH(QJsonObject, after);

    // store() changes its argument in place, so it works on a copy. The whole object is compared
    // to catch stray changes to other keys.
    QJsonObject settings = before;
    SummaryTemplates::store(settings, scope, text);
    QCOMPARE(settings, after);
}

void TestSummaryTemplates::resetting_data()
{
    QTest::addColumn<QJsonObject>("before");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QJsonObject>("after");

    // Resetting leaves the key in place with the default as its value, which matches what storing
    // a blank text does.
    QTest::newRow("note key is written, not removed")
        << QJsonObject {{NoteKey, u"我的日报"_s}} << u"note"_s << QJsonObject {{NoteKey, NoteDefault}};
    QTest::newRow("absent key appears") << QJsonObject() << u"month"_s << QJsonObject {{MonthKey, MonthDefault}};
    // The custom note text stays as it was while the week text goes back to its default.
    QTest::newRow("only the scope's key") << QJsonObject {{NoteKey, u"日"_s}, {WeekKey, u"周"_s}} << u"week"_s
                                          << QJsonObject {{NoteKey, u"日"_s}, {WeekKey, WeekDefault}};
}

void TestSummaryTemplates::resetting()
{
    QFETCH(QJsonObject, before);
    QFETCH(QString, scope);
    QFETCH(QJsonObject, after);

    QJsonObject settings = before;
    SummaryTemplates::reset(settings, scope);
    QCOMPARE(settings, after);
}

void TestSummaryTemplates::migration_data()
{
    QTest::addColumn<QJsonObject>("before");
    QTest::addColumn<QJsonObject>("after");
    QTest::addColumn<QStringList>("replaced");

    // Works on a copy, so LegacyWeek itself stays intact for the rows below. The replacement swaps
    // one character in the first heading of the list.
    QString oneCharacterChanged = LegacyWeek;
    oneCharacterChanged.replace(u"本周重点"_s, u"本周要点"_s);

    QTest::newRow("no template keys") << QJsonObject {{u"theme"_s, u"dark"_s}} << QJsonObject {{u"theme"_s, u"dark"_s}}
                                      << QStringList();
    // White space around the stored text is ignored in the comparison, and the result is the plain
    // default without the extra line break.
    QTest::newRow("legacy week with a trailing line break")
        << QJsonObject {{WeekKey, LegacyWeek + u'\n'}} << QJsonObject {{WeekKey, WeekDefault}} << QStringList {WeekKey};
    QTest::newRow("legacy note with surrounding white space")
        << QJsonObject {{NoteKey, u"  \n"_s + LegacyNote + u" \t"_s}} << QJsonObject {{NoteKey, NoteDefault}}
        << QStringList {NoteKey};
    // A text the user has edited, however slightly, counts as their own and must not be
    // overwritten.
    QTest::newRow("one character changed stays") << QJsonObject {{WeekKey, oneCharacterChanged}}
                                                 << QJsonObject {{WeekKey, oneCharacterChanged}} << QStringList();
    // Only the outer white space is ignored. Turning blank lines into single line breaks already
    // makes it a different text.
    QTest::newRow("inner white space changed stays")
        << QJsonObject {{MonthKey, QString(LegacyMonth).replace(u"\n\n"_s, u"\n"_s)}}
        << QJsonObject {{MonthKey, QString(LegacyMonth).replace(u"\n\n"_s, u"\n"_s)}} << QStringList();
    // Each key is compared with the legacy text of its own scope, so the month's text under the
    // week key is left alone.
    QTest::newRow("another scope's legacy text stays")
        << QJsonObject {{WeekKey, LegacyMonth}} << QJsonObject {{WeekKey, LegacyMonth}} << QStringList();
    QTest::newRow("current defaults stay")
        << QJsonObject {{NoteKey, NoteDefault}, {WeekKey, WeekDefault}}
        << QJsonObject {{NoteKey, NoteDefault}, {WeekKey, WeekDefault}} << QStringList();
    // The number is neither migrated nor removed; reading it gives the default anyway.
    QTest::newRow("malformed value stays")
        << QJsonObject {{MonthKey, 12}} << QJsonObject {{MonthKey, 12}} << QStringList();
    // The returned keys follow note, week, month. QJsonObject sorts its keys, which would put the
    // month first, so the order cannot come from walking the object.
    QTest::newRow("all three, in scope order")
        << QJsonObject {{MonthKey, LegacyMonth}, {WeekKey, LegacyWeek}, {NoteKey, LegacyNote}}
        << QJsonObject {{MonthKey, MonthDefault}, {WeekKey, WeekDefault}, {NoteKey, NoteDefault}}
        << QStringList {NoteKey, WeekKey, MonthKey};
    // Keys are handled one by one: a custom text under one does not stop the migration of another,
    // and only the replaced key is reported.
    QTest::newRow("custom note, legacy month")
        << QJsonObject {{NoteKey, u"我的"_s}, {MonthKey, LegacyMonth}}
        << QJsonObject {{NoteKey, u"我的"_s}, {MonthKey, MonthDefault}} << QStringList {MonthKey};
}

void TestSummaryTemplates::migration()
{
    QFETCH(QJsonObject, before);
    QFETCH(QJsonObject, after);
    QFETCH(QStringList, replaced);

    QJsonObject settings = before;
    // The call does two things at once: it rewrites the settings in place and returns the keys it
    // replaced. Both are checked, so a silent change or a false report fails.
    QCOMPARE(SummaryTemplates::migrateLegacy(settings), replaced);
    QCOMPARE(settings, after);
    // A second load finds nothing more to migrate.
    QCOMPARE(SummaryTemplates::migrateLegacy(settings), QStringList());
    // The defaults written by the first pass must not themselves be taken for legacy texts, or
    // settings would change on each load.
    QCOMPARE(settings, after);
}

QUILLET_TEST_GUILESS_MAIN(TestSummaryTemplates)
#include "tst_summarytemplates.moc"
