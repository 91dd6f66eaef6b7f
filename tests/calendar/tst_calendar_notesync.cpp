/*
 * Checks the step between a note and the calendar sync: which date texts and notes are turned
 * down, what message, result and usage properties come back, and how calendar keys are merged into
 * a note edited during a sync. Each sync test starts a CalendarServerDouble on the session bus,
 * except the one that needs the calendar to be absent, and passes a CalendarSyncService to
 * syncOnDate(). The server object must exist before the sync and outlive it. The merge tests work
 * on plain JSON and send nothing.
 */
#include "CalendarServerDouble.h"
#include "TestMain.h"
#include "calendar/CalendarNoteSync.h"

#include <QDBusConnection>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A fixed time passed in as the current one, so no result depends on when the test runs.
const QDateTime Now(QDate(2025, 6, 9), QTime(10, 0));

QJsonObject note(const QJsonValue &title)
{
    const QJsonArray todos = {QJsonObject {{u"id"_s, u"11"_s}, {u"text"_s, u"买牛奶"_s}},
                              QJsonObject {{u"id"_s, u"12"_s}, {u"text"_s, u"done"_s}, {u"completed"_s, true}},
                              QJsonObject {{u"id"_s, u"13"_s}, {u"text"_s, u"写周报"_s}}};
    return {{u"id"_s, u"1718000000000"_s},
            {u"title"_s, title},
            {u"createdDate"_s, u"2025-06-03T08:00:00"_s},
            {u"todos"_s, todos}};
}

QJsonObject keyed(QJsonObject todo, const QString &eventId)
{
    todo.insert(u"calendarScheduleId"_s, eventId);
    todo.insert(u"calendarSyncHash"_s, u"hash-"_s + eventId);
    todo.insert(u"calendarSyncedAt"_s, u"2025-06-09T10:00:00"_s);
    return todo;
}

QJsonObject plain(const QString &id, const QString &text)
{
    QJsonObject todo {{u"text"_s, text}};
    // With an empty id the key is left out altogether, which is the case the rows without an id
    // need.
    if (!id.isEmpty())
        todo.insert(u"id"_s, id);
    return todo;
}

} // namespace

class TestCalendarNoteSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void turnedDown_data();
    void turnedDown();
    void synced_data();
    void synced();
    void calendarUnavailable();
    void withCalendarKeys_data();
    void withCalendarKeys();
};

void TestCalendarNoteSync::initTestCase()
{
    // A failure here makes QTest skip the test functions, so a missing bus is reported once and
    // not by each of them.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a session bus (scripts/test-session.sh)");
}

void TestCalendarNoteSync::init()
{
    // A test that expects a warning must announce it with ignoreMessage() before the sync, as
    // calendarUnavailable() does.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestCalendarNoteSync::turnedDown_data()
{
    QTest::addColumn<QJsonObject>("note");
    QTest::addColumn<QString>("dateText");
    QTest::addColumn<QString>("message");

    QTest::newRow("no such note") << QJsonObject() << u"2025-06-09"_s << u"未找到待办窗口"_s;
    // The date is empty, which is accepted for a proper note, so the message can only come from
    // the missing id.
    QTest::newRow("note without id") << QJsonObject {{u"title"_s, u"周报"_s}} << QString() << u"未找到待办窗口"_s;
    QTest::newRow("slashes") << note(u"周报"_s) << u"2025/06/09"_s << u"请选择有效的同步日期"_s;
    // The shape is right but the day does not exist, so matching the pattern alone is not enough.
    QTest::newRow("no such day") << note(u"周报"_s) << u"2025-02-30"_s << u"请选择有效的同步日期"_s;
    QTest::newRow("single-digit month") << note(u"周报"_s) << u"2025-6-09"_s << u"请选择有效的同步日期"_s;
    QTest::newRow("date and time") << note(u"周报"_s) << u"2025-06-09T10:00:00"_s << u"请选择有效的同步日期"_s;
    QTest::newRow("words") << note(u"周报"_s) << u"tomorrow"_s << u"请选择有效的同步日期"_s;
}

void TestCalendarNoteSync::turnedDown()
{
    QFETCH(QJsonObject, note);
    QFETCH(QString, dateText);
    QFETCH(QString, message);

    CalendarServerDouble server;
    // The calendar has to be reachable, or the lack of calls checked below would prove nothing.
    QVERIFY(server.isServing());
    CalendarSyncService service;
    const CalendarNoteSync::Outcome outcome = CalendarNoteSync::syncOnDate(service, note, dateText, Now);
    QCOMPARE(outcome.message, message);
    // A note or date that is turned down leaves the result unset. An unreachable calendar does
    // give a result, so callers must test for one before reading it.
    QVERIFY(!outcome.result);
    QCOMPARE(outcome.usageProperties, QJsonObject());
    QCOMPARE(server.account().calls().size(), 0);
}

void TestCalendarNoteSync::synced_data()
{
    QTest::addColumn<QJsonValue>("title");
    QTest::addColumn<QString>("dateText");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("selectedDate");
    QTest::addColumn<QString>("description");

    // The title names 1 June, but the given date wins.
    QTest::newRow("date given") << QJsonValue(u"周报 2025/6/1"_s) << u"2025-06-09"_s << u"20250609"_s << u"2025-06-09"_s
                                << u"来自Quillet待办：周报 2025/6/1"_s;
    // The date is trimmed before it is read, and selectedDate carries the trimmed form.
    QTest::newRow("white space around the date")
        << QJsonValue(u"周报"_s) << u" 2025-06-09 "_s << u"20250609"_s << u"2025-06-09"_s << u"来自Quillet待办：周报"_s;
    // selectedDate stays empty because it records the date that was passed in, not the one found
    // in the title.
    QTest::newRow("no date: the title's") << QJsonValue(u"周报 2025/6/1"_s) << QString() << u"20250601"_s << QString()
                                          << u"来自Quillet待办：周报 2025/6/1"_s;
    // White space counts as no date. This title has none either, so the creation date, 3 June, is
    // used.
    QTest::newRow("white space only: the creation date")
        << QJsonValue(u"周报"_s) << u"  "_s << u"20250603"_s << QString() << u"来自Quillet待办：周报"_s;
    QTest::newRow("title not text") << QJsonValue(7) << u"2025-06-09"_s << u"20250609"_s << u"2025-06-09"_s
                                    << u"来自Quillet待办：无标题"_s;
}

void TestCalendarNoteSync::synced()
{
    QFETCH(QJsonValue, title);
    QFETCH(QString, dateText);
    QFETCH(QString, start);
    QFETCH(QString, selectedDate);
    QFETCH(QString, description);

    CalendarServerDouble server;
    QVERIFY(server.isServing());
    CalendarSyncService service;
    const CalendarNoteSync::Outcome outcome = CalendarNoteSync::syncOnDate(service, note(title), dateText, Now);
    QCOMPARE(outcome.message, u"已同步 2 条到系统日历"_s);
    // Must come before the lines that dereference the result; QVERIFY leaves the function when it
    // fails.
    QVERIFY(outcome.result);
    QVERIFY(outcome.result->todosChanged);
    QCOMPARE(outcome.result->todos.size(), 3);
    QVERIFY(outcome.result->todos.at(0).toObject().contains("calendarScheduleId"_L1));
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    QCOMPARE(
        outcome.usageProperties,
        (QJsonObject {
            {u"changedTodos"_s, true}, {u"selectedDate"_s, selectedDate}, {u"errorCount"_s, 0}, {u"todoCount"_s, 3}}));
    QCOMPARE(server.account().events().size(), 2);
    for (const CalendarAccountDouble::Event &event : server.account().events()) {
        QCOMPARE(event.start, start);
        QCOMPARE(event.description, description);
    }
}

void TestCalendarNoteSync::calendarUnavailable()
{
    // No calendar server on the bus and none that the bus could start.
    CalendarSyncService service;
    // Also demands the warning: the test fails if an announced message does not arrive.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Calendar sync: .*com\\.deepin\\.dataserver\\.Calendar"_s));
    const CalendarNoteSync::Outcome outcome = CalendarNoteSync::syncOnDate(service, note(u"周报"_s), QString(), Now);
    QCOMPARE(outcome.message, u"系统日历服务不可用"_s);
    QVERIFY(outcome.result);
    QVERIFY(!outcome.result->todosChanged);
    QCOMPARE(outcome.result->todos, note(u"周报"_s).value("todos"_L1).toArray());
    QCOMPARE(
        outcome.usageProperties,
        (QJsonObject {
            {u"changedTodos"_s, false}, {u"selectedDate"_s, QString()}, {u"errorCount"_s, 1}, {u"todoCount"_s, 3}}));
}

// The todos a sync returns carry keys for the note as it was when the sync began; the note
// may have been edited while the calendar answered.
void TestCalendarNoteSync::withCalendarKeys_data()
{
    QTest::addColumn<QJsonArray>("todos");
    QTest::addColumn<QJsonArray>("synced");
    QTest::addColumn<QJsonArray>("merged");

    const QJsonObject a = plain(u"11"_s, u"买牛奶"_s);
    const QJsonObject b = plain(u"12"_s, u"写周报"_s);
    QTest::newRow("unchanged note") << QJsonArray {a, b} << QJsonArray {keyed(a, u"e1"_s), keyed(b, u"e2"_s)}
                                    << QJsonArray {keyed(a, u"e1"_s), keyed(b, u"e2"_s)};
    QTest::newRow("todo added meanwhile keeps no keys")
        << QJsonArray {a, plain(u"14"_s, u"新的"_s), b} << QJsonArray {keyed(a, u"e1"_s), keyed(b, u"e2"_s)}
        << QJsonArray {keyed(a, u"e1"_s), plain(u"14"_s, u"新的"_s), keyed(b, u"e2"_s)};
    QTest::newRow("reordered meanwhile") << QJsonArray {b, a} << QJsonArray {keyed(a, u"e1"_s), b}
                                         << QJsonArray {b, keyed(a, u"e1"_s)};
    // The id alone decides. The stored hash still belongs to the old text, and as the hash covers
    // the text, the next sync can see the edit.
    QTest::newRow("text edited meanwhile stays")
        << QJsonArray {plain(u"11"_s, u"买豆浆"_s)} << QJsonArray {keyed(a, u"e1"_s)}
        << QJsonArray {keyed(plain(u"11"_s, u"买豆浆"_s), u"e1"_s)};
    QTest::newRow("deleted meanwhile") << QJsonArray {b} << QJsonArray {keyed(a, u"e1"_s), b} << QJsonArray {b};
    QTest::newRow("without id at its place with its text")
        << QJsonArray {plain({}, u"x"_s)} << QJsonArray {keyed(plain({}, u"x"_s), u"e1"_s)}
        << QJsonArray {keyed(plain({}, u"x"_s), u"e1"_s)};
    QTest::newRow("without id, text changed")
        << QJsonArray {plain({}, u"y"_s)} << QJsonArray {keyed(plain({}, u"x"_s), u"e1"_s)}
        << QJsonArray {plain({}, u"y"_s)};
}

void TestCalendarNoteSync::withCalendarKeys()
{
    QFETCH(QJsonArray, todos);
    QFETCH(QJsonArray, synced);
    QFETCH(QJsonArray, merged);

    QCOMPARE(CalendarNoteSync::withCalendarKeys(todos, synced), merged);
}

QUILLET_TEST_GUILESS_MAIN(TestCalendarNoteSync)
#include "tst_calendar_notesync.moc"
