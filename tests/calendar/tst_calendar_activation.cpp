/*
 * Checks calendar sync against a server process that the bus starts itself. Each test first sets
 * the mode in the bus's activation environment, then lets CalendarSyncService trigger the start.
 * The failing start runs first and leaves no process behind; the second test leaves the server
 * running, and cleanupTestCase ends it.
 */
#include "calendar/CalendarNoteSync.h"
#include "calendar/CalendarSyncService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QRegularExpression>
#include <QTest>

#include <csignal>

using namespace Qt::Literals::StringLiterals;

// Runs on a bus of its own (see CMakeLists.txt) whose only activatable service is the calendar
// server double, started by the bus on the first call as the real server is.
class TestCalendarActivation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void serverExitsAtStart();
    void serverStartedOnDemand();

private:
    static void setDoubleMode(const QString &mode);
};

namespace {

const QString Service = u"com.deepin.dataserver.Calendar"_s;
// A fixed time keeps the results independent of the day the tests run.
const QDateTime Now(QDate(2025, 6, 9), QTime(10, 0));

QJsonObject note(const QJsonArray &todos)
{
    return {{u"id"_s, u"1"_s}, {u"title"_s, u"周报"_s}, {u"todos"_s, todos}};
}

} // namespace

void TestCalendarActivation::initTestCase()
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    QVERIFY2(bus, "needs a session bus");
    const QDBusReply<QStringList> activatable = bus->activatableServiceNames();
    QVERIFY2(activatable.isValid() && activatable.value().contains(Service),
             "needs the bus set up by this test's ctest entry");
    // A server that is already running would answer without being started, and the tests would
    // prove nothing about activation.
    QVERIFY(!bus->isServiceRegistered(Service).value());
    // QtDBus can send the string map in setDoubleMode only after its type is registered.
    qDBusRegisterMetaType<QMap<QString, QString>>();
}

void TestCalendarActivation::init()
{
    // Set before each test because Qt Test drops the pattern when a test function ends. From here
    // an unexpected warning fails the test.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestCalendarActivation::cleanupTestCase()
{
    // The bus started the double for this test; it goes with the test.
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(Service);
    // The reply is invalid when nobody owns the name. A pid of 0 must not reach kill, which would
    // signal this process's whole group.
    if (pid.isValid() && pid.value() > 0)
        ::kill(pid_t(pid.value()), SIGTERM);
}

// The bus passes this environment to processes it starts later, so the mode must be set before the
// call that starts the server; a running one does not see the change.
void TestCalendarActivation::setDoubleMode(const QString &mode)
{
    QDBusMessage update = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s,
                                                         u"/org/freedesktop/DBus"_s,
                                                         u"org.freedesktop.DBus"_s,
                                                         u"UpdateActivationEnvironment"_s);
    update << QVariant::fromValue(QMap<QString, QString> {{u"CALENDAR_DOUBLE_MODE"_s, mode}});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(update);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}

void TestCalendarActivation::serverExitsAtStart()
{
    setDoubleMode(u"exit"_s);
    CalendarSyncService service;
    QString error;
    QVERIFY(!service.ensureCalendarService(&error));
    // The bus's own reason for the failed start.
    QVERIFY2(error.contains(u"exited"_s), qPrintable(error));

    // The sync is expected to log this exact warning, which would otherwise fail the test because
    // of init.
    QTest::ignoreMessage(QtWarningMsg, u"Calendar sync: %1"_s.arg(error).toUtf8().constData());
    const CalendarNoteSync::Outcome outcome = CalendarNoteSync::syncOnDate(
        service, note({QJsonObject {{u"id"_s, u"2"_s}, {u"text"_s, u"a"_s}}}), u"2025-06-09"_s, Now);
    QCOMPARE(outcome.message, u"系统日历服务不可用"_s);
    QVERIFY(outcome.result);
    QCOMPARE(outcome.result->errors, QStringList {error});
}

void TestCalendarActivation::serverStartedOnDemand()
{
    setDoubleMode(u"serve"_s);
    // Shows that the server from the previous test is gone, so the sync below has to start a new
    // one.
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(Service).value());

    const QJsonArray todos
        = {QJsonObject {{u"id"_s, u"2"_s}, {u"text"_s, u"a"_s}}, QJsonObject {{u"id"_s, u"3"_s}, {u"text"_s, u"b"_s}}};
    CalendarSyncService first;
    const CalendarNoteSync::Outcome created = CalendarNoteSync::syncOnDate(first, note(todos), u"2025-06-09"_s, Now);
    QCOMPARE(created.message, u"已同步 2 条到系统日历"_s);
    QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(Service).value());

    // The started server keeps the events under the ids it gave them.
    CalendarSyncService second;
    const CalendarNoteSync::Outcome updated
        = CalendarNoteSync::syncOnDate(second, note(created.result->todos), u"2025-06-10"_s, Now);
    QCOMPARE(updated.message, u"已同步 2 条到系统日历"_s);
    QCOMPARE(updated.result->updatedCount, 2);
    for (qsizetype i = 0; i < 2; ++i) {
        // The double gives each created event a new UUID, so equal ids show that the events were
        // updated, not created again.
        QCOMPARE(updated.result->todos.at(i).toObject().value("calendarScheduleId"_L1),
                 created.result->todos.at(i).toObject().value("calendarScheduleId"_L1));
    }
}

QTEST_GUILESS_MAIN(TestCalendarActivation)
#include "tst_calendar_activation.moc"
