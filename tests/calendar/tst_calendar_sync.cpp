#include "CalendarServerDouble.h"
#include "TestMain.h"
#include "calendar/CalendarEncoding.h"
#include "calendar/CalendarNames.h"
#include "calendar/CalendarSyncService.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using SyncResult = CalendarSyncService::SyncResult;

namespace {

// Used to count calls, to choose the methods that fail or hang, and to build the expected
// warnings, so the spelling must match the D-Bus method names.
const QString Create = u"createSchedule"_s;
const QString Update = u"updateSchedule"_s;
const QString NoteId = u"1718000000000"_s;
const QDate Day(2025, 6, 9);
// The seconds are not zero, so the check on calendarSyncedAt shows that they are kept.
const QDateTime Now(QDate(2025, 6, 9), QTime(10, 0, 5));
// A hanging call is given up after this; the client test waits out the app's own time-out.
constexpr int HangTimeoutMs = 1500;
const QString Thirty = u"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"_s;

// The priority is there to show that fields without a part in the sync come back as they were.
QJsonObject todo(const QString &id, const QString &text, bool completed = false)
{
    return {{u"id"_s, id}, {u"text"_s, text}, {u"completed"_s, completed}, {u"priority"_s, u"gray"_s}};
}

// The creation date, 3 June, differs from Day, so an event that fell back to it would stand out.
QJsonObject note(const QJsonArray &todos, const QString &title = u"周报"_s)
{
    return {{u"id"_s, NoteId},
            {u"title"_s, title},
            {u"createdDate"_s, u"2025-06-03T08:00:00"_s},
            {u"updatedDate"_s, u"2025-06-04T09:00:00"_s},
            {u"todos"_s, todos}};
}

// Two open todos, one completed and one blank.
QJsonArray mixedTodos()
{
    return {todo(u"11"_s, u"买牛奶"_s),
            todo(u"12"_s, u"done"_s, true),
            todo(u"13"_s, u"   "_s),
            todo(u"14"_s, u"  写周报  "_s)};
}

SyncResult sync(const QJsonObject &syncedNote, QDate date, int callTimeoutMs = CalendarNames::CallTimeoutMs)
{
    CalendarSyncService service(QDBusConnection::sessionBus(), callTimeoutMs);
    return service.syncNoteTodos(syncedNote, date, Now);
}

// Gives an empty string when the key is missing, so compare with a known value and do not take
// equality of two results as proof that a key exists.
QString keyOf(const QJsonArray &todos, qsizetype index, const QString &key)
{
    return todos.at(index).toObject().value(key).toString();
}

void ignoreTodoFailure(const QString &todoId)
{
    QTest::ignoreMessage(QtWarningMsg, qPrintable(u"Calendar sync failed for todo %1 %2"_s.arg(NoteId, todoId)));
}

void ignoreCallFailures(const QString &kind, const QString &method, int count)
{
    // One ignoreMessage() call covers one message, hence the loop. A count of 0 announces nothing,
    // and init() then turns such a warning into a failure.
    for (int i = 0; i < count; ++i) {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^Calendar DBus %1 call failed %2 on com\\.deepin\\.dataserver"
                                                u"\\.Calendar "_s.arg(kind, method)));
    }
}

} // namespace

class TestCalendarSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void createsEvents();
    void repeatedSyncSendsNothing();
    void anotherDateUpdates();
    void changedTodos_data();
    void changedTodos();
    void refusedUpdateFallsBackToCreate();
    void emptyCreateReplyFails();
    void failingMethods_data();
    void failingMethods();
    void refusedCaller();
    void noOpenTodos();
    void completedTodosUntouched();
    void hangingServer_data();
    void hangingServer();
    void festivalTypeNotUsed();
    void summaryRoundTrips_data();
    void summaryRoundTrips();
    void dateFromNote_data();
    void dateFromNote();
};

void TestCalendarSync::initTestCase()
{
    // Without a bus none of these tests can run; a failure here skips them all.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a session bus (scripts/test-session.sh)");
}

void TestCalendarSync::init()
{
    // Makes the absence of warnings part of every test: a sync that logs something unannounced
    // fails even when its result is right.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestCalendarSync::createsEvents()
{
    CalendarServerDouble server;
    QVERIFY(server.isServing());
    const QJsonArray todos = mixedTodos();

    const SyncResult result = sync(note(todos), Day);
    QCOMPARE(result.message, u"已同步 2 条到系统日历"_s);
    QCOMPARE(result.syncedCount, 2);
    QCOMPARE(result.createdCount, 2);
    QCOMPARE(result.updatedCount, 0);
    QCOMPARE(result.unchangedCount, 0);
    QCOMPARE(result.failedCount, 0);
    QVERIFY(result.todosChanged);
    QCOMPARE(result.errors, QStringList());

    const QList<CalendarAccountDouble::Event> events = server.account().events();
    // Must hold before the loop, which uses the event index to read from two lists of two entries.
    QCOMPARE(events.size(), 2);
    QCOMPARE(server.account().callCount(Update), 0);
    const QStringList summaries = {u"买牛奶"_s, u"写周报"_s};
    const QList<qsizetype> indexes = {0, 3};
    for (qsizetype i = 0; i < events.size(); ++i) {
        const CalendarAccountDouble::Event &event = events.at(i);
        const QString todoId = todos.at(indexes.at(i)).toObject().value("id"_L1).toString();
        QCOMPARE(event.summary, summaries.at(i));
        QCOMPARE(event.description, u"来自Quillet待办：周报"_s);
        QCOMPARE(event.type, CalendarAccountDouble::WorkTypeId);
        QCOMPARE(event.start, u"20250609"_s);
        QCOMPARE(event.end, u"20250610"_s);

        // The todo keeps the id the server gave, not the UID it was sent with.
        const QJsonObject synced = result.todos.at(indexes.at(i)).toObject();
        QCOMPARE(synced.value("calendarScheduleId"_L1).toString(), event.uid);
        QCOMPARE(synced.value("calendarSyncHash"_L1).toString(),
                 CalendarEncoding::todoSyncHash(NoteId, todoId, summaries.at(i), Day));
        QCOMPARE(synced.value("calendarSyncedAt"_L1).toString(), u"2025-06-09T10:00:05"_s);
        QCOMPARE(synced.value("text"_L1), todos.at(indexes.at(i)).toObject().value("text"_L1));

        const QJsonObject request = QJsonDocument::fromJson(event.request.toUtf8()).object();
        // The id sent is made anew for each event and cannot be known beforehand, so it is read
        // back from the request and used to build the text to compare with.
        const QString sentId = request.value("scheduleID"_L1).toString();
        QVERIFY(sentId != event.uid);
        const QString ics
            = CalendarEncoding::buildScheduleIcs(sentId, summaries.at(i), u"来自Quillet待办：周报"_s, Day, Now);
        QCOMPARE(event.request, CalendarEncoding::scheduleRequest(ics, sentId, CalendarAccountDouble::WorkTypeId));
    }
    QCOMPARE(result.todos.at(1), todos.at(1));
    QCOMPARE(result.todos.at(2), todos.at(2));
}

void TestCalendarSync::repeatedSyncSendsNothing()
{
    CalendarServerDouble server;
    QVERIFY(server.isServing());
    const SyncResult first = sync(note(mixedTodos()), Day);
    // Taken after the first sync, so that the calls of the second can be counted on their own.
    const int calls = int(server.account().calls().size());

    const SyncResult second = sync(note(first.todos), Day);
    QCOMPARE(second.message, u"已同步 2 条到系统日历"_s);
    QCOMPARE(second.syncedCount, 2);
    QCOMPARE(second.unchangedCount, 2);
    QCOMPARE(second.createdCount + second.updatedCount + second.failedCount, 0);
    QVERIFY(!second.todosChanged);
    // The stored sync time stays too; renewing it would change the note each time it is synced.
    QCOMPARE(second.todos, first.todos);
    QCOMPARE(server.account().callCount(Create), 2);
    QCOMPARE(server.account().callCount(Update), 0);
    // Only the type list is read again.
    QCOMPARE(server.account().calls().size(), calls + 1);
}

void TestCalendarSync::anotherDateUpdates()
{
    CalendarServerDouble server;
    QVERIFY(server.isServing());
    const SyncResult first = sync(note(mixedTodos()), Day);

    // The day is part of the hash, so both stored hashes no longer match and both events are
    // updated.
    const SyncResult second = sync(note(first.todos), Day.addDays(1));
    QCOMPARE(second.message, u"已同步 2 条到系统日历"_s);
    QCOMPARE(second.updatedCount, 2);
    QCOMPARE(second.createdCount, 0);
    QVERIFY(second.todosChanged);
    QCOMPARE(server.account().callCount(Create), 2);
    QCOMPARE(server.account().callCount(Update), 2);
    for (const qsizetype index : {0, 3}) {
        const QString eventId = keyOf(first.todos, index, u"calendarScheduleId"_s);
        QCOMPARE(keyOf(second.todos, index, u"calendarScheduleId"_s), eventId);
        QVERIFY(keyOf(second.todos, index, u"calendarSyncHash"_s) != keyOf(first.todos, index, u"calendarSyncHash"_s));
        QCOMPARE(server.account().event(eventId).start, u"20250610"_s);
        QCOMPARE(server.account().event(eventId).end, u"20250611"_s);
    }
    // Still two: the events were moved to the new day and not added again.
    QCOMPARE(server.account().events().size(), 2);
}

void TestCalendarSync::changedTodos_data()
{
    QTest::addColumn<QJsonArray>("edited");
    QTest::addColumn<int>("updated");

    QJsonArray text = mixedTodos();
    text.replace(0, todo(u"11"_s, u"买豆浆"_s));
    QJsonArray looks = mixedTodos();
    QJsonObject red = looks.at(3).toObject();
    red.insert("priority"_L1, u"red"_s);
    looks = {red, looks.at(1), looks.at(2), looks.at(0)};
    QJsonArray spaces = mixedTodos();
    // The text is trimmed before it is hashed, so the added space and tab make no difference.
    spaces.replace(0, todo(u"11"_s, u" 买牛奶\t"_s));

    QTest::newRow("text changed") << text << 1;
    QTest::newRow("priority and order changed") << looks << 0;
    QTest::newRow("white space around the text") << spaces << 0;
}

void TestCalendarSync::changedTodos()
{
    QFETCH(QJsonArray, edited);
    QFETCH(int, updated);

    CalendarServerDouble server;
    QVERIFY(server.isServing());
    const SyncResult first = sync(note(mixedTodos()), Day);
    // The edits apply to the synced todos, keeping their calendar keys.
    QJsonArray todos;
    for (const QJsonValue &value : std::as_const(edited)) {
        QJsonObject editedTodo = value.toObject();
        for (const QJsonValue &syncedValue : first.todos) {
            const QJsonObject synced = syncedValue.toObject();
            // Matched by id, because one row changes the order.
            if (synced.value("id"_L1) != editedTodo.value("id"_L1))
                continue;
            for (const QString &key : {u"calendarScheduleId"_s, u"calendarSyncHash"_s, u"calendarSyncedAt"_s}) {
                if (synced.contains(key))
                    editedTodo.insert(key, synced.value(key));
            }
        }
        todos.append(editedTodo);
    }

    const SyncResult second = sync(note(todos), Day);
    QCOMPARE(second.message, u"已同步 2 条到系统日历"_s);
    QCOMPARE(second.updatedCount, updated);
    QCOMPARE(second.unchangedCount, 2 - updated);
    QCOMPARE(second.todosChanged, updated > 0);
    QCOMPARE(server.account().callCount(Update), updated);
    QCOMPARE(server.account().callCount(Create), 2);
    if (updated > 0)
        QCOMPARE(server.account().event(keyOf(first.todos, 0, u"calendarScheduleId"_s)).summary, u"买豆浆"_s);
}

void TestCalendarSync::refusedUpdateFallsBackToCreate()
{
    CalendarServerDouble server;
    QVERIFY(server.isServing());
    QJsonObject gone = todo(u"11"_s, u"买牛奶"_s);
    // An id that the calendar does not hold, as after the user deleted the event there. The update
    // is refused and the sync goes on to create the event.
    gone.insert("calendarScheduleId"_L1, u"deleted-in-calendar"_s);
    gone.insert("calendarSyncHash"_L1, u"0000000000000000000000000000000000000000"_s);

    const SyncResult result = sync(note({gone}), Day);
    QCOMPARE(result.message, u"已同步 1 条到系统日历"_s);
    QCOMPARE(result.updatedCount, 1);
    QCOMPARE(result.createdCount, 0);
    QCOMPARE(server.account().callCount(Update), 1);
    QCOMPARE(server.account().callCount(Create), 1);
    const QString eventId = keyOf(result.todos, 0, u"calendarScheduleId"_s);
    QCOMPARE(server.account().events().size(), 1);
    // The id of the new event replaces the stored one; with the old id kept, the next update would
    // be refused again.
    QCOMPARE(server.account().events().constFirst().uid, eventId);
    QVERIFY(eventId != u"deleted-in-calendar"_s);
}

void TestCalendarSync::emptyCreateReplyFails()
{
    CalendarServerDouble server;
    QVERIFY(server.isServing());
    server.account().setRefusedSummaries({Thirty});
    const QJsonArray todos = {todo(u"11"_s, Thirty), todo(u"12"_s, u"买牛奶"_s)};

    ignoreTodoFailure(u"11"_s);
    const SyncResult result = sync(note(todos), Day);
    QCOMPARE(result.message, u"已同步 1 条，1 条失败"_s);
    QCOMPARE(result.syncedCount, 1);
    QCOMPARE(result.createdCount, 1);
    QCOMPARE(result.failedCount, 1);
    // The error quotes the first 24 of the 30 characters: two full runs of ten and four more.
    QCOMPARE(result.errors, QStringList {u"同步失败：一二三四五六七八九十一二三四五六七八九十一二三四"_s});
    // No id of an event that does not exist is stored.
    QCOMPARE(result.todos.at(0), todos.at(0));
    QCOMPARE(server.account().events().size(), 1);
}

void TestCalendarSync::failingMethods_data()
{
    QTest::addColumn<QStringList>("failing");
    QTest::addColumn<bool>("syncedBefore");
    // How many warnings to expect for each kind of reply: update answers with a bool and create
    // with a string.
    QTest::addColumn<int>("failedBoolCalls");
    QTest::addColumn<int>("failedStringCalls");
    QTest::addColumn<QString>("message");

    QTest::newRow("create fails") << QStringList {Create} << false << 0 << 2 << u"已同步 0 条，2 条失败"_s;
    // Two updates fail and both fall back to a create that works, so the message reports success
    // while two warnings are still logged.
    QTest::newRow("update fails, create succeeds")
        << QStringList {Update} << true << 2 << 0 << u"已同步 2 条到系统日历"_s;
    QTest::newRow("update and create fail")
        << QStringList {Update, Create} << true << 2 << 2 << u"已同步 0 条，2 条失败"_s;
}

void TestCalendarSync::failingMethods()
{
    QFETCH(QStringList, failing);
    QFETCH(bool, syncedBefore);
    QFETCH(int, failedBoolCalls);
    QFETCH(int, failedStringCalls);
    QFETCH(QString, message);

    CalendarServerDouble server;
    QVERIFY(server.isServing());
    QJsonArray todos = mixedTodos();
    // The earlier sync uses the day before, so the stored hashes do not match and updates are due.
    if (syncedBefore)
        todos = sync(note(todos), Day.addDays(-1)).todos;
    // Set only now, as the sync above has to succeed.
    server.account().setFailingMethods(failing);

    ignoreCallFailures(u"bool"_s, Update, failedBoolCalls);
    ignoreCallFailures(u"string"_s, Create, failedStringCalls);
    const bool fails = message.contains(u"失败"_s);
    if (fails) {
        ignoreTodoFailure(u"11"_s);
        ignoreTodoFailure(u"14"_s);
    }
    const SyncResult result = sync(note(todos), Day);
    QCOMPARE(result.message, message);
    QCOMPARE(result.failedCount, fails ? 2 : 0);
    QCOMPARE(result.errors.size(), fails ? 2 : 0);
    QCOMPARE(result.todosChanged, !fails);
    if (fails)
        QCOMPARE(result.todos, todos);
    else
        QCOMPARE(result.updatedCount, 2);
}

void TestCalendarSync::refusedCaller()
{
    // The real server answers callers it does not serve with empty texts and false.
    CalendarServerDouble server;
    QVERIFY(server.isServing());
    server.account().setRefusingEveryCall(true);

    const SyncResult result = sync(note(mixedTodos()), Day);
    QCOMPARE(result.message, u"系统日历服务不可用"_s);
    QCOMPARE(result.errors, QStringList {u"未获取到可用日历分类"_s});
    // The type list is asked for five times before the sync gives up. An empty answer is no failed
    // call, so no warning is announced here.
    QCOMPARE(server.account().callCount(u"getScheduleTypeList"_s), 5);
    QCOMPARE(server.account().callCount(Create), 0);
    QCOMPARE(result.todos, mixedTodos());
}

void TestCalendarSync::noOpenTodos()
{
    CalendarServerDouble server;
    QVERIFY(server.isServing());
    // Three ways to have nothing to send: completed, only white space including a line break, and
    // no text at all.
    const QJsonArray todos = {todo(u"1"_s, u"done"_s, true), todo(u"2"_s, u" \n "_s), todo(u"3"_s, QString())};

    const SyncResult result = sync(note(todos), Day);
    QCOMPARE(result.message, u"没有可同步的未完成待办"_s);
    QCOMPARE(result.syncedCount, 0);
    QVERIFY(!result.todosChanged);
    QCOMPARE(server.account().callCount(Create), 0);

    QCOMPARE(sync(note({}), Day).message, u"没有可同步的未完成待办"_s);
}

void TestCalendarSync::completedTodosUntouched()
{
    CalendarServerDouble server;
    QVERIFY(server.isServing());
    QJsonArray todos = sync(note(mixedTodos()), Day).todos;
    QJsonObject completed = todos.at(0).toObject();
    // Completed after its event was made, so it still carries its calendar keys.
    completed.insert("completed"_L1, true);
    todos.replace(0, completed);

    const SyncResult result = sync(note(todos), Day.addDays(1));
    QCOMPARE(result.message, u"已同步 1 条到系统日历"_s);
    QCOMPARE(result.todos.at(0), completed);
    QCOMPARE(server.account().callCount(Update), 1);
    // Its event stays in the calendar.
    QCOMPARE(server.account().event(keyOf(todos, 0, u"calendarScheduleId"_s)).start, u"20250609"_s);
}

void TestCalendarSync::hangingServer_data()
{
    QTest::addColumn<QString>("hanging");
    QTest::addColumn<bool>("syncedBefore");

    QTest::newRow("create hangs") << Create << false;
    QTest::newRow("update hangs") << Update << true;
}

void TestCalendarSync::hangingServer()
{
    QFETCH(QString, hanging);
    QFETCH(bool, syncedBefore);

    CalendarServerDouble server;
    QVERIFY(server.isServing());
    QJsonArray todos = {todo(u"1"_s, u"a"_s), todo(u"2"_s, u"b"_s), todo(u"3"_s, u"c"_s)};
    if (syncedBefore)
        todos = sync(note(todos), Day.addDays(-1)).todos;
    // The starting count, 3 after an earlier sync and otherwise 0, so that the checks below see
    // only the calls of the sync under test.
    const int creates = server.account().callCount(Create);
    server.account().setHangingMethods({hanging});

    // The first call times out; every later one is given up without being sent.
    ignoreCallFailures(u"bool"_s, Update, syncedBefore ? 3 : 0);
    ignoreCallFailures(u"string"_s, Create, 3);
    for (const QString &id : {u"1"_s, u"2"_s, u"3"_s})
        ignoreTodoFailure(id);
    QElapsedTimer elapsed;
    elapsed.start();
    const SyncResult result = sync(note(todos), Day, HangTimeoutMs);
    QVERIFY2(elapsed.elapsed() < 2 * HangTimeoutMs, qPrintable(QString::number(elapsed.elapsed())));

    QCOMPARE(server.account().callCount(hanging), syncedBefore ? 1 : creates + 1);
    // When the update hangs, the creates that follow are not sent either, so the count stays where
    // it was.
    QCOMPARE(server.account().callCount(Create), creates + (syncedBefore ? 0 : 1));
    QCOMPARE(result.message, u"已同步 0 条，3 条失败"_s);
    QCOMPARE(result.errors, (QStringList {u"同步失败：a"_s, u"同步失败：b"_s, u"同步失败：c"_s}));
    QCOMPARE(result.todos, todos);
}

void TestCalendarSync::festivalTypeNotUsed()
{
    // Runs the double in English, so the choice of type must not depend on the Chinese names that
    // the other tests use.
    CalendarServerDouble server(CalendarAccountDouble::Language::English);
    QVERIFY(server.isServing());

    QCOMPARE(sync(note(mixedTodos()), Day).message, u"已同步 2 条到系统日历"_s);
    for (const CalendarAccountDouble::Event &event : server.account().events())
        QCOMPARE(event.type, CalendarAccountDouble::WorkTypeId);
}

void TestCalendarSync::summaryRoundTrips_data()
{
    QTest::addColumn<QString>("text");
    // What the server reads back after undoing the folding and escaping, so the two steps are
    // checked together from end to end.
    QTest::addColumn<QString>("summary");

    // The carriage return is the one character lost on the way; the line feed and the punctuation
    // come back as they were.
    QTest::newRow("comma, semicolon, backslash, line breaks")
        << u"买菜, 牛奶; 面包\\备注\n第二行\r结束"_s << u"买菜, 牛奶; 面包\\备注\n第二行结束"_s;
    QTest::newRow("150 Chinese characters") << QString(150, u'中') << QString(150, u'中');
    // After SUMMARY: and 30 letters, 37 octets are free, enough for nine emoji of four octets. The
    // tenth starts a new line and must not be cut in two.
    QTest::newRow("emoji across a fold") << QString(30, u'x') + u"😀"_s.repeated(40)
                                         << QString(30, u'x') + u"😀"_s.repeated(40);
}

void TestCalendarSync::summaryRoundTrips()
{
    QFETCH(QString, text);
    QFETCH(QString, summary);

    CalendarServerDouble server;
    QVERIFY(server.isServing());
    // The message alone does not show that the text arrived whole, so the server's own copy is
    // compared next.
    QCOMPARE(sync(note({todo(u"1"_s, text)}), Day).message, u"已同步 1 条到系统日历"_s);
    QCOMPARE(server.account().events().constFirst().summary, summary);
}

void TestCalendarSync::dateFromNote_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("start");

    // The null date means that none was chosen, and the day is then taken from the note.
    QTest::newRow("date in the title") << u"周报 2025/6/9"_s << QDate() << u"20250609"_s;
    QTest::newRow("Chinese date in the title") << u"2025年6月9日 计划"_s << QDate() << u"20250609"_s;
    QTest::newRow("creation date") << u"周报"_s << QDate() << u"20250603"_s;
    // Month 13 is no real day, so the title is passed over in favour of the creation date.
    QTest::newRow("no real day: creation date") << u"2025-13-01"_s << QDate() << u"20250603"_s;
    // A chosen date goes before the one in the title.
    QTest::newRow("given date wins") << u"周报 2025/6/9"_s << QDate(2025, 7, 1) << u"20250701"_s;
}

void TestCalendarSync::dateFromNote()
{
    QFETCH(QString, title);
    QFETCH(QDate, date);
    QFETCH(QString, start);

    CalendarServerDouble server;
    QVERIFY(server.isServing());
    const SyncResult result = sync(note({todo(u"1"_s, u"a"_s)}, title), date);
    QCOMPARE(result.message, u"已同步 1 条到系统日历"_s);
    QCOMPARE(server.account().events().constFirst().start, start);
    // The description quotes the title whole, including a date found in it, whichever day the
    // event is on.
    QCOMPARE(server.account().events().constFirst().description, u"来自Quillet待办：%1"_s.arg(title));
}

// The .moc include below has to stay: the class uses Q_OBJECT in a source file and would not link
// without it.
QUILLET_TEST_GUILESS_MAIN(TestCalendarSync)
#include "tst_calendar_sync.moc"
