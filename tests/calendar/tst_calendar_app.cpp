#include "CalendarServerDouble.h"
#include "TestSupport.h"
#include "app/TodoApp.h"

#include <QDBusConnection>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace TestSupport;

// Calendar sync through the app: the calendar keys reach notes.json, the note is not stamped as
// edited, and the usage event is reported once.
class TestCalendarApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void syncWritesTheCalendarKeysBack();
    void unknownNoteWritesNothing();

private:
    static QJsonObject note()
    {
        return {{u"id"_s, u"1718000000000"_s},
                {u"title"_s, u"周报"_s},
                {u"createdDate"_s, u"2025-06-03T08:00:00"_s},
                {u"updatedDate"_s, u"2025-06-03T08:00:00"_s},
                {u"todos"_s, QJsonArray {QJsonObject {{u"id"_s, u"11"_s}, {u"text"_s, u"买牛奶"_s}}}}};
    }
};

void TestCalendarApp::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a session bus (scripts/test-session.sh)");
}

void TestCalendarApp::syncWritesTheCalendarKeysBack()
{
    TemporaryStore folder;
    QVERIFY(folder.makeStorageFolder());
    // The file has to be in place before the app starts, so that the app can find the note by its
    // id.
    QVERIFY(writeFile(folder.storageFile(u"notes.json"_s), QJsonDocument(QJsonArray {note()}).toJson()));
    CalendarServerDouble server;
    QVERIFY(server.isServing());
    TodoApp app(folder.storageFolder());
    app.start();
    // Both spies are attached after start, so signals emitted while the app starts are not
    // counted.
    QSignalSpy usage(app.usageEvents(), &UsageEventHook::reported);
    QSignalSpy changed(&app, &TodoApp::notesChanged);

    const QString message = app.syncNoteTodosToSystemCalendarOnDate(u"1718000000000"_s, u"2026-03-05"_s);
    QVERIFY(!message.isEmpty());
    // Read back from disk rather than from the app, to show that the keys were really saved.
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
    // Taken before the app exists, so a rewrite during start would also show up in the comparison
    // below.
    const QByteArray before = readFile(folder.storageFile(u"notes.json"_s));
    TodoApp app(folder.storageFolder());
    app.start();
    QSignalSpy usage(app.usageEvents(), &UsageEventHook::reported);
    // No server double is created here: the expected message is about the missing note, not about
    // the calendar.
    QCOMPARE(app.syncNoteTodosToSystemCalendar(u"missing"_s), u"未找到待办窗口"_s);
    QCOMPARE(readFile(folder.storageFile(u"notes.json"_s)), before);
    QCOMPARE(usage.size(), 0);
}

QTEST_GUILESS_MAIN(TestCalendarApp)
#include "tst_calendar_app.moc"
