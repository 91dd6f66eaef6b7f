/*
 * Drives CalendarSyncService directly, without the app, and checks how it chooses an event type,
 * when it asks again and how it reports failures. Most tests start their own server double, set
 * its mode, make the calls and then read from the double what arrived, so no recorded call carries
 * over from one data row to the next. The last two tests go without a double, to cover an absent
 * service and a bus that is not connected. A warning fails the running test unless it was
 * announced beforehand, so the log output is checked along with the results.
 */
#include "CalendarServerDouble.h"
#include "TestMain.h"
#include "calendar/CalendarNames.h"
#include "calendar/CalendarSyncService.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using Language = CalendarAccountDouble::Language;
// Lets the enum travel through QVariant as a column of the typeChoice table. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Language)

namespace {

// The same strings go to the service as the method to call and to the double as the method to
// count or disturb, so they must match the names used on the bus.
const QString TypeList = u"getScheduleTypeList"_s;
const QString Create = u"createSchedule"_s;
const QString Update = u"updateSchedule"_s;

// A failed call names the method and the peer.
QRegularExpression callFailure(const QString &kind, const QString &method, const QString &detail)
{
    // Method and detail go into the pattern as they are, so a detail with special characters has
    // to be escaped by the caller to match literally. For "bool" and "updateSchedule" the message
    // must start with "Calendar DBus bool call failed updateSchedule on" and the service name,
    // with the detail anywhere after it.
    return QRegularExpression(
        u"^Calendar DBus %1 call failed %2 on com\\.deepin\\.dataserver\\.Calendar .*%3"_s.arg(kind, method, detail));
}

} // namespace

class TestCalendarClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void names();
    void typeChoice_data();
    void typeChoice();
    void typeListRetries_data();
    void typeListRetries();
    void typeListUnreadable();
    void replies_data();
    void replies();
    void failedCalls_data();
    void failedCalls();
    void hangingTypeList();
    void serviceAbsent();
    void busNotConnected();
};

void TestCalendarClient::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a session bus (scripts/test-session.sh)");
}

void TestCalendarClient::init()
{
    // The setting lasts for one test function, so it is renewed here before each function and data
    // row. Messages announced with ignoreMessage are exempt, but an announced message that never
    // comes fails the test too.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestCalendarClient::names()
{
    QCOMPARE(CalendarNames::Service, u"com.deepin.dataserver.Calendar"_s);
    QCOMPARE(CalendarNames::AccountPath, u"/com/deepin/dataserver/Calendar/account_local"_s);
    QCOMPARE(CalendarNames::AccountInterface, u"com.deepin.dataserver.Calendar.Account"_s);
    QCOMPARE(CalendarNames::CallTimeoutMs, 5000);
}

// A null typeListReply keeps the double's own list for the given language; otherwise the text
// replaces it.
void TestCalendarClient::typeChoice_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("typeListReply");
    QTest::addColumn<QString>("typeId");

    QTest::newRow("Chinese desktop") << Language::Chinese << QString() << CalendarAccountDouble::WorkTypeId;
    QTest::newRow("English desktop, festival type first")
        << Language::English << QString() << CalendarAccountDouble::WorkTypeId;
    // Both types have privilege 1 and 其他 comes first, yet "w" is expected: the name 工作 decides,
    // not the position.
    QTest::newRow("bare array") << Language::Chinese << uR"([{"typeID":"o","displayName":"其他","privilege":1},
                                        {"typeID":"w","displayName":"工作","privilege":1}])"_s
                                << u"w"_s;
    // Types are collected from lists at different depths. The second has a numeric typeID, read as
    // the text "3", and an empty displayName, so typeDisplayName supplies 其他. It is chosen over
    // 生活, which comes earlier.
    QTest::newRow("nested groups") << Language::Chinese
                                   << uR"({"accounts":[{"scheduleType":[{"typeID":"l","displayName":"生活",
                                           "privilege":1}]},{"more":{"list":[{"typeID":3,"displayName":"",
                                           "typeDisplayName":"其他","privilege":7}]}}]})"_s
                                   << u"3"_s;
    // The festival type is the last resort, taken when the list offers nothing else.
    QTest::newRow("only the festival type")
        << Language::Chinese << uR"({"scheduleType":[{"typeID":"f","displayName":"节假日","privilege":0}]})"_s
        << u"f"_s;
    // A deleted type does not count even under the preferred name 工作, so the choice is empty.
    QTest::newRow("nothing usable") << Language::Chinese
                                    << uR"({"scheduleType":[{"typeID":"w","displayName":"工作","isDeleted":1}]})"_s
                                    << QString();
}

void TestCalendarClient::typeChoice()
{
    QFETCH(Language, language);
    QFETCH(QString, typeListReply);
    QFETCH(QString, typeId);

    CalendarServerDouble server(language);
    QVERIFY(server.isServing());
    // Tests for null, not for empty, because null is the table's mark for "leave the reply alone".
    if (!typeListReply.isNull())
        server.account().setTypeListReply(typeListReply);

    CalendarSyncService service;
    QCOMPARE(service.preferredScheduleTypeId(), typeId);
    // One call also when no type is usable: a filled reply is final, whatever it contains.
    QCOMPARE(server.account().callCount(TypeList), 1);
}

// The service asks five times at most. Four empty replies still succeed on the fifth call; with
// five it gives up, and no sixth call is made.
void TestCalendarClient::typeListRetries_data()
{
    QTest::addColumn<int>("emptyReplies");
    QTest::addColumn<int>("calls");
    QTest::addColumn<QString>("typeId");

    QTest::newRow("answer at once") << 0 << 1 << CalendarAccountDouble::WorkTypeId;
    QTest::newRow("one empty reply") << 1 << 2 << CalendarAccountDouble::WorkTypeId;
    QTest::newRow("answer at the fifth try") << 4 << 5 << CalendarAccountDouble::WorkTypeId;
    QTest::newRow("five empty replies") << 5 << 5 << QString();
}

void TestCalendarClient::typeListRetries()
{
    QFETCH(int, emptyReplies);
    QFETCH(int, calls);
    QFETCH(QString, typeId);

    CalendarServerDouble server;
    QVERIFY(server.isServing());
    server.account().setEmptyTypeListReplies(emptyReplies);

    CalendarSyncService service;
    const QList<CalendarSyncService::ScheduleType> types = service.scheduleTypes();
    // Only whether typeId is empty matters here: it tells if a list is expected at all.
    QCOMPARE(types.isEmpty(), typeId.isEmpty());
    if (!types.isEmpty()) {
        // The full list keeps the server's order and still includes the festival type; leaving
        // that one out is a matter of choosing, not of reading.
        QCOMPARE(types.size(), 4);
        QCOMPARE(types.constFirst().typeId, CalendarAccountDouble::FestivalTypeId);
        QCOMPARE(types.constFirst().privilege, 0);
        QCOMPARE(types.at(1).displayName, u"工作"_s);
    }
    QCOMPARE(server.account().callCount(TypeList), calls);
    QCOMPARE(server.account().calls().constFirst().argument, QString());
}

void TestCalendarClient::typeListUnreadable()
{
    CalendarServerDouble server;
    QVERIFY(server.isServing());
    // The text breaks off inside the array, so parsing fails instead of giving an empty list.
    server.account().setTypeListReply(u"{\"scheduleType\":["_s);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Failed to parse deepin calendar schedule types .+"_s));
    CalendarSyncService service;
    QCOMPARE(service.preferredScheduleTypeId(), QString());
    // A reply that is not empty is not asked again.
    QCOMPARE(server.account().callCount(TypeList), 1);
}

void TestCalendarClient::replies_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("reply");

    // The server tells a refusal by its answer, not by an error: the call itself succeeded.
    QTest::newRow("update of an unknown event") << Update << u"{}"_s << u"false"_s;
    QTest::newRow("refused create") << Create << u"{}"_s << QString();
    QTest::newRow("type list") << TypeList << QString() << u"list"_s;
}

void TestCalendarClient::replies()
{
    QFETCH(QString, method);
    QFETCH(QString, argument);
    QFETCH(QString, reply);

    CalendarServerDouble server;
    QVERIFY(server.isServing());
    // Not JSON on purpose: callStringMethod hands the text over as received, and parsing happens
    // further up.
    server.account().setTypeListReply(u"list"_s);

    CalendarSyncService service;
    // Starts as the opposite of the expected value, so the check below proves that the call set
    // it.
    bool ok = false;
    // The boolean is turned into text so that both kinds of call share the reply column.
    if (method == Update)
        QCOMPARE(service.callBoolMethod(method, argument, &ok) ? u"true"_s : u"false"_s, reply);
    else
        QCOMPARE(service.callStringMethod(method, argument, &ok), reply);
    QVERIFY(ok);
    // The plain call methods do not repeat a call, not even after the empty answer to the refused
    // create.
    QCOMPARE(server.account().calls().size(), 1);
    QCOMPARE(server.account().calls().constFirst().argument, argument);
}

void TestCalendarClient::failedCalls_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("logged");

    QTest::newRow("create: error reply") << Create << u"error"_s << u"org.freedesktop.DBus.Error.Failed"_s;
    // The D-Bus signature "i" is a 32-bit integer. Such a reply arrives without an error, so the
    // service has to check the type itself.
    QTest::newRow("create: integer reply") << Create << u"wrong type"_s << u"reply of signature i"_s;
    QTest::newRow("update: error reply") << Update << u"error"_s << u"org.freedesktop.DBus.Error.Failed"_s;
    QTest::newRow("update: integer reply") << Update << u"wrong type"_s << u"reply of signature i"_s;
    QTest::newRow("type list: error reply") << TypeList << u"error"_s << u"org.freedesktop.DBus.Error.Failed"_s;
}

void TestCalendarClient::failedCalls()
{
    QFETCH(QString, method);
    QFETCH(QString, fault);
    QFETCH(QString, logged);

    CalendarServerDouble server;
    QVERIFY(server.isServing());
    if (fault == "error"_L1)
        server.account().setFailingMethods({method});
    else
        server.account().setWronglyTypedMethods({method});

    const bool boolCall = method == Update;
    QTest::ignoreMessage(QtWarningMsg,
                         callFailure(boolCall ? u"bool"_s : u"string"_s, method, QRegularExpression::escape(logged)));
    CalendarSyncService service;
    bool ok = true;
    // A failed call returns false or an empty text, just as a refusal does in replies(); only ok
    // tells the two apart.
    if (boolCall)
        QCOMPARE(service.callBoolMethod(method, u"{}"_s, &ok), false);
    else
        QCOMPARE(service.callStringMethod(method, method == TypeList ? QString() : u"{}"_s, &ok), QString());
    QVERIFY(!ok);
}

void TestCalendarClient::hangingTypeList()
{
    CalendarServerDouble server;
    QVERIFY(server.isServing());
    server.account().setHangingMethods({TypeList});

    // NoReply is the error D-Bus reports when a call times out.
    QTest::ignoreMessage(QtWarningMsg, callFailure(u"string"_s, TypeList, u"org.freedesktop.DBus.Error.NoReply"_s));
    CalendarSyncService service;
    QElapsedTimer elapsed;
    elapsed.start();
    const CalendarSyncService::SyncResult result = service.syncNoteTodos(
        QJsonObject {{u"id"_s, u"1"_s},
                     {u"todos"_s, QJsonArray {QJsonObject {{u"id"_s, u"2"_s}, {u"text"_s, u"a"_s}}}}},
        QDate(2025, 6, 9),
        QDateTime(QDate(2025, 6, 9), QTime(10, 0)));
    // One call waits out its time-out and no retry follows it; the bus default would be 25 s.
    QVERIFY2(elapsed.elapsed() < 2 * CalendarNames::CallTimeoutMs, qPrintable(QString::number(elapsed.elapsed())));
    // Unlike an empty reply, a call that failed is not tried again; five time-outs of 5 s would
    // hold the sync for 25 s.
    QCOMPARE(server.account().callCount(TypeList), 1);
    QCOMPARE(result.message, u"系统日历服务不可用"_s);
    QCOMPARE(result.errors, QStringList {u"未获取到可用日历分类"_s});
    QVERIFY(!result.todosChanged);
}

void TestCalendarClient::serviceAbsent()
{
    // No double is started here, so the test holds only on a bus where nothing else provides the
    // service name.
    CalendarSyncService service;
    QString error;
    QVERIFY(!service.ensureCalendarService(&error));
    // The bus's own reason, which names the service.
    QVERIFY2(error.contains(u"com.deepin.dataserver.Calendar"_s), qPrintable(error));

    const QJsonArray todos {QJsonObject {{u"id"_s, u"2"_s}, {u"text"_s, u"a"_s}}};
    const CalendarSyncService::SyncResult result
        = service.syncNoteTodos(QJsonObject {{u"id"_s, u"1"_s}, {u"todos"_s, todos}}, QDate(2025, 6, 9), {});
    QCOMPARE(result.message, u"系统日历服务不可用"_s);
    QCOMPARE(result.errors, QStringList {error});
    QCOMPARE(result.todos, todos);
    QVERIFY(!result.todosChanged);
}

void TestCalendarClient::busNotConnected()
{
    // A QDBusConnection made from a name that was never connected is simply not connected, which
    // leaves the shared session bus untouched for the other tests.
    CalendarSyncService service(QDBusConnection(u"no such connection"_s));
    QString error;
    // No warning is announced yet, so this failure must be told through the error text alone.
    QVERIFY(!service.ensureCalendarService(&error));
    QCOMPARE(error, u"DBus session bus 未连接"_s);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Calendar DBus interface invalid"_s));
    bool ok = true;
    QCOMPARE(service.callStringMethod(TypeList, QString(), &ok), QString());
    QVERIFY(!ok);

    const CalendarSyncService::SyncResult result = service.syncNoteTodos(QJsonObject {{u"id"_s, u"1"_s}}, {}, {});
    QCOMPARE(result.message, u"系统日历服务不可用"_s);
    QCOMPARE(result.errors, QStringList {u"DBus session bus 未连接"_s});
}

QUILLET_TEST_GUILESS_MAIN(TestCalendarClient)
#include "tst_calendar_client.moc"
