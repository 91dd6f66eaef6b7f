#include "CalendarServerDouble.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "app/TodoApp.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace TestSupport;

namespace {

// How long the slow calendar takes over each create or update.
constexpr int ReplyDelayMs = 800;

} // namespace

// Calendar sync through the app: the calendar keys reach notes.json, the note is not stamped as
// edited, and the usage event is reported once.
class TestCalendarApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void syncWritesTheCalendarKeysBack();
    void unknownNoteWritesNothing();
    void slowCalendarNeverBlocksTheApp();
    void quitDuringSyncKeepsWhatWasSent();

private:
    static QJsonObject noteWithTodos(int count)
    {
        QJsonObject seeded = note();
        QJsonArray todos;
        for (int i = 1; i <= count; ++i)
            todos.append(QJsonObject {{u"id"_s, QString::number(10 + i)}, {u"text"_s, u"事项 %1"_s.arg(i)}});
        seeded.insert(u"todos"_s, todos);
        return seeded;
    }

    // The dates are fixed and in the past, so stamping the note with the current time would show
    // as a changed updatedDate.
    static QJsonObject note()
    {
        return {{u"id"_s, u"1718000000000"_s},
                {u"title"_s, u"周报"_s},
                {u"createdDate"_s, u"2025-06-03T08:00:00"_s},
                {u"updatedDate"_s, u"2025-06-03T08:00:00"_s},
                {u"todos"_s, QJsonArray {QJsonObject {{u"id"_s, u"11"_s}, {u"text"_s, u"买牛奶"_s}}}}};
    }
};

// When this fails, Qt Test skips the test functions, so a missing bus gives one clear message
// instead of a failure in each of them.
void TestCalendarApp::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a session bus (scripts/test-session.sh)");
}

void TestCalendarApp::syncWritesTheCalendarKeysBack()
{
    TemporaryStore folder;
    QVERIFY(folder.makeStorageFolder());
    QVERIFY(writeFile(folder.storageFile(u"notes.json"_s), QJsonDocument(QJsonArray {note()}).toJson()));
    CalendarServerDouble server;
    QVERIFY(server.isServing());
    TodoApp app(folder.storageFolder());
    app.start();
    // These spies start after start(), so signals sent while the app loads do not disturb the
    // exact counts at the end.
    QSignalSpy usage(app.usageEvents(), &UsageEventHook::reported);
    QSignalSpy changed(&app, &TodoApp::notesChanged);

    QSignalSpy finished(&app, &TodoApp::calendarSyncFinished);
    QCOMPARE(app.syncNoteTodosToSystemCalendarOnDate(u"1718000000000"_s, u"2026-03-05"_s), QString());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QCOMPARE(finished.first().at(0).toString(), u"1718000000000"_s);
    QCOMPARE(finished.first().at(1).toString(), u"已同步 1 条到系统日历"_s);
    // Read from disk, not from the app: by the time calendarSyncFinished is seen, the keys must
    // already be in the file.
    const QJsonObject stored = readJson(folder.storageFile(u"notes.json"_s)).array().first().toObject();
    const QJsonObject todo = stored.value(u"todos"_s).toArray().first().toObject();
    QVERIFY(!todo.value(u"calendarScheduleId"_s).toString().isEmpty());
    QVERIFY(!todo.value(u"calendarSyncHash"_s).toString().isEmpty());
    QCOMPARE(stored.value(u"updatedDate"_s).toString(), u"2025-06-03T08:00:00"_s);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(usage.size(), 1);
    QCOMPARE(usage.first().at(0).toString(), u"calendar_sync"_s);
}

void TestCalendarApp::unknownNoteWritesNothing()
{
    TemporaryStore folder;
    QVERIFY(folder.makeStorageFolder());
    QVERIFY(writeFile(folder.storageFile(u"notes.json"_s), QJsonDocument(QJsonArray {note()}).toJson()));
    // Taken before the app starts, so the comparison also catches a write made during start-up.
    const QByteArray before = readFile(folder.storageFile(u"notes.json"_s));
    TodoApp app(folder.storageFolder());
    app.start();
    QSignalSpy usage(app.usageEvents(), &UsageEventHook::reported);
    // No server double runs here. The id is looked up in the notes, and the refusal comes back as
    // the return value, without a usage event.
    QCOMPARE(app.syncNoteTodosToSystemCalendar(u"missing"_s), u"未找到待办窗口"_s);
    QCOMPARE(readFile(folder.storageFile(u"notes.json"_s)), before);
    QCOMPARE(usage.size(), 0);
}

// The calendar takes its time over every todo; the app's event loop keeps turning all along,
// a second sync of the note is turned away, and an edit made meanwhile is kept.
void TestCalendarApp::slowCalendarNeverBlocksTheApp()
{
    TemporaryStore folder;
    QVERIFY(folder.makeStorageFolder());
    QVERIFY(writeFile(folder.storageFile(u"notes.json"_s), QJsonDocument(QJsonArray {noteWithTodos(5)}).toJson()));
    CalendarServerDouble server;
    QVERIFY(server.isServing());
    server.account().setScheduleReplyDelay(ReplyDelayMs);
    TodoApp app(folder.storageFolder());
    app.start();
    QSignalSpy finished(&app, &TodoApp::calendarSyncFinished);
    QSignalSpy running(&app, &TodoApp::calendarSyncNoteIdsChanged);

    // The longest the event loop went without running a 10 ms timer.
    QElapsedTimer sinceTick;
    // Each tick keeps the larger of the old maximum and the time since the tick before. If the
    // event loop is blocked for 800 ms, the next tick comes late and records about 800.
    qint64 longestStallMs = 0;
    QTimer ticker;
    ticker.setInterval(10);
    connect(
        &ticker, &QTimer::timeout, &ticker, [&] { longestStallMs = std::max(longestStallMs, sinceTick.restart()); });
    // Must run before the ticker starts, because restart() on a QElapsedTimer that was never
    // started is undefined.
    sinceTick.start();
    ticker.start();

    const QString noteId = u"1718000000000"_s;
    QCOMPARE(app.syncNoteTodosToSystemCalendarOnDate(noteId, u"2026-03-05"_s), QString());
    QCOMPARE(app.calendarSyncNoteIds(), QStringList {noteId});
    // The other date makes no difference: one note has one sync at a time, and the refused call
    // adds nothing to the running signal count.
    QCOMPARE(app.syncNoteTodosToSystemCalendarOnDate(noteId, u"2026-03-06"_s), u"正在同步到系统日历，请稍候"_s);
    // Two creates out of five put the edit below in the middle of the sync, not before or after
    // it.
    QTRY_VERIFY_WITH_TIMEOUT(server.account().callCount(u"createSchedule"_s) >= 2, 30000);
    const QString added = app.addTodoToNote(noteId, u"同步时写下的"_s);
    QVERIFY(!added.isEmpty());

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
    ticker.stop();
    QCOMPARE(finished.first().at(1).toString(), u"已同步 5 条到系统日历"_s);
    QCOMPARE(app.calendarSyncNoteIds(), QStringList());
    // One change when the note id enters the list and one when it leaves.
    QCOMPARE(running.size(), 2);
    // About 20 ms here; a sync that waits for the calendar stalls for a whole reply at least. The
    // bound leaves room for a loaded machine, which stalls a test process now and then by itself.
    qInfo("longest event-loop stall during the sync: %lld ms", longestStallMs);
    // With replies of 800 ms the limit is 400 ms, so waiting for even one reply on the app's
    // thread fails.
    QVERIFY2(longestStallMs < ReplyDelayMs / 2, qPrintable(u"the event loop stalled for %1 ms"_s.arg(longestStallMs)));

    const QJsonArray todos
        = readJson(folder.storageFile(u"notes.json"_s)).array().first().toObject().value(u"todos"_s).toArray();
    QCOMPARE(todos.size(), 6);
    for (qsizetype i = 0; i < 5; ++i)
        QVERIFY(!todos.at(i).toObject().value(u"calendarScheduleId"_s).toString().isEmpty());
    QCOMPARE(todos.at(5).toObject().value(u"id"_s).toString(), added);
    QCOMPARE(todos.at(5).toObject().value(u"text"_s).toString(), u"同步时写下的"_s);
    QVERIFY(!todos.at(5).toObject().contains(u"calendarScheduleId"_s));
}

// Quitting while the calendar is busy ends the sync after the call it is making; what reached
// the calendar keeps its keys in notes.json.
void TestCalendarApp::quitDuringSyncKeepsWhatWasSent()
{
    TemporaryStore folder;
    QVERIFY(folder.makeStorageFolder());
    QVERIFY(writeFile(folder.storageFile(u"notes.json"_s), QJsonDocument(QJsonArray {noteWithTodos(5)}).toJson()));
    CalendarServerDouble server;
    QVERIFY(server.isServing());
    server.account().setScheduleReplyDelay(600);
    // Held by pointer so that the test can destroy the app mid-sync while the server double lives
    // on to be asked.
    auto app = std::make_unique<TodoApp>(folder.storageFolder());
    app->start();
    QCOMPARE(app->syncNoteTodosToSystemCalendarOnDate(u"1718000000000"_s, u"2026-03-05"_s), QString());
    QTRY_VERIFY_WITH_TIMEOUT(server.account().callCount(u"createSchedule"_s) >= 2, 30000);
    app.reset();

    // Nothing waits after the reset, so the keys must be in the file by the time the app's
    // destructor returns.
    const int created = server.account().callCount(u"createSchedule"_s);
    QVERIFY2(created < 5, "the sync went on after the app was gone");
    const QJsonArray todos
        = readJson(folder.storageFile(u"notes.json"_s)).array().first().toObject().value(u"todos"_s).toArray();
    int withKeys = 0;
    for (const QJsonValue &todo : todos)
        withKeys += todo.toObject().contains(u"calendarScheduleId"_s) ? 1 : 0;
    // Holds in both directions: no event in the calendar without its keys on disk, and no keys for
    // an event that was never created.
    QCOMPARE(withKeys, int(server.account().events().size()));
    // Rules out passing on 0 == 0, with nothing created and nothing stored.
    QVERIFY(withKeys >= 1);
}

QUILLET_TEST_GUILESS_MAIN(TestCalendarApp)
#include "tst_calendar_app.moc"
