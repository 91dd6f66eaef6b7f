/*
 * Runs the app against HTTP servers in the same process and compares two places: the queue file on
 * disk and the batches the servers received. A record is in the file as soon as the app reports an
 * event, and leaves it after a successful upload. Checks made right after a call see the queue
 * before the upload is answered, while the QTRY checks run the event loop that lets client and
 * server talk.
 */
#include "TelemetrySupport.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "app/TodoApp.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace TelemetrySupport;

namespace {

const QString Thanks = u"反馈已提交，感谢帮助Quillet变得更好"_s;

// A storage folder whose settings.json holds `settings`, and the app on it.
struct AppFixture
{
    explicit AppFixture(const QJsonObject &settings)
    {
        // The settings are on disk before the app is built on the folder; the tests check
        // `seeded`, since a constructor cannot return a failed write.
        seeded = store.makeStorageFolder()
            && TestSupport::writeFile(store.storageFile(u"settings.json"_s), QJsonDocument(settings).toJson());
        app = std::make_unique<TodoApp>(store.storageFolder());
    }

    QString queuePath() const { return store.storageFile(u"telemetry-queue.json"_s); }
    QStringList queuedNames() const
    {
        // A missing file reads as an empty list, so comparing with an empty list does not tell a
        // cleared queue from an absent one.
        return eventNames(QJsonDocument::fromJson(TestSupport::readFile(queuePath())).array());
    }

    // Declared before `app`, so it is destroyed after it: the app writes its exit event into this
    // folder as it goes.
    TestSupport::TemporaryStore store;
    bool seeded = false;
    std::unique_ptr<TodoApp> app;
};

QStringList batchNames(const HttpTestServer &server)
{
    QStringList names;
    for (const HttpTestServer::Request &request : server.requests())
        names += eventNames(batchOf(request));
    return names;
}

} // namespace

// The telemetry queue as the app drives it: its settings at start and on change, the session
// events and feedback.
class TestTelemetryApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void startIsSentAndExitIsQueued();
    void switchedOffInSettingsQueuesNothing();
    void settingChangesApplyAtOnce_data();
    void settingChangesApplyAtOnce();
    void feedbackGoesOutWithoutDelay();
};

void TestTelemetryApp::init()
{
    // Set before each test, because Qt Test drops it when a test function ends; an expected
    // warning needs ignoreMessage().
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestTelemetryApp::startIsSentAndExitIsQueued()
{
    HttpTestServer server;
    AppFixture fixture({{u"telemetryEndpoint"_s, server.url().toString()}});
    QVERIFY(fixture.seeded && server.isListening());

    fixture.app->start();
    // Queued before it is sent, and sent at once.
    QCOMPARE(fixture.queuedNames(), QStringList {u"app_start"_s});
    QTRY_COMPARE(batchNames(server), QStringList {u"app_start"_s});
    QTRY_COMPARE(fixture.queuedNames(), QStringList());

    // Destroying the app is what queues the exit event, so the ID has to be read before that.
    const QString sessionId = fixture.app->telemetry()->sessionId();
    fixture.app.reset();
    QCOMPARE(fixture.queuedNames(), QStringList {u"app_exit"_s});
    const QJsonObject exit
        = QJsonDocument::fromJson(TestSupport::readFile(fixture.queuePath())).array().first().toObject();
    QCOMPARE(exit.value(u"sessionId"_s).toString(), sessionId);
}

void TestTelemetryApp::switchedOffInSettingsQueuesNothing()
{
    HttpTestServer server;
    AppFixture fixture({{u"telemetryEnabled"_s, false}, {u"telemetryEndpoint"_s, server.url().toString()}});
    QVERIFY(fixture.seeded && server.isListening());

    fixture.app->start();
    QCOMPARE(fixture.app->submitFeedback(u"很好用"_s, QString()), Thanks);
    QVERIFY(!fixture.app->telemetry()->uploadInFlight());
    fixture.app.reset();
    // Nothing queued is nothing to send.
    QVERIFY(!QFile::exists(fixture.queuePath()));
    QVERIFY(server.requests().isEmpty());
}

void TestTelemetryApp::settingChangesApplyAtOnce_data()
{
    // `queued` tells whether feedback given after the change reaches the queue file, `refused`
    // whether the change must log a warning, and `toSecondServer` which server receives the
    // upload.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("toSecondServer");
    QTest::addColumn<bool>("queued");
    QTest::addColumn<bool>("refused");

    QTest::newRow("switched off") << u"telemetryEnabled"_s << QVariant(false) << false << false << false;
    QTest::newRow("switched on") << u"telemetryEnabled"_s << QVariant(true) << false << true << false;
    QTest::newRow("not a boolean reads as on") << u"telemetryEnabled"_s << QVariant(u"no"_s) << false << true << false;
    // The invalid QVariant stands for the second server's URL, whose port is not known until the
    // test runs.
    QTest::newRow("new endpoint") << u"telemetryEndpoint"_s << QVariant() << true << true << false;
    QTest::newRow("empty endpoint") << u"telemetryEndpoint"_s << QVariant(u""_s) << false << true << false;
    // After a refusal the feedback still has to reach the first server.
    QTest::newRow("invalid endpoint") << u"telemetryEndpoint"_s << QVariant(u"http://[::1"_s) << false << true << true;
    QTest::newRow("plain HTTP elsewhere")
        << u"telemetryEndpoint"_s << QVariant(u"http://example.com/api"_s) << false << true << true;
}

void TestTelemetryApp::settingChangesApplyAtOnce()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(bool, toSecondServer);
    QFETCH(bool, queued);
    QFETCH(bool, refused);

    HttpTestServer first;
    HttpTestServer second;
    if (!value.isValid())
        value = second.url().toString();
    AppFixture fixture({{u"telemetryEndpoint"_s, first.url().toString()}});
    QVERIFY(fixture.seeded && first.isListening() && second.isListening());
    fixture.app->start();
    QTRY_COMPARE(batchNames(first), QStringList {u"app_start"_s});
    // The server records a request before the app has handled the answer, so wait for the upload
    // to end before changing the setting.
    QTRY_VERIFY(!fixture.app->telemetry()->uploadInFlight());

    // Announced before the change that logs it; the test also fails if the warning never comes.
    if (refused)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Telemetry endpoint refused"_s));
    fixture.app->updateSetting(key, value);
    fixture.app->submitFeedback(u"很好用"_s, QString());
    QCOMPARE(fixture.queuedNames(), queued ? QStringList {u"feedback_submitted"_s} : QStringList());
    if (!queued)
        return;
    const HttpTestServer &receiver = toSecondServer ? second : first;
    const HttpTestServer &other = toSecondServer ? first : second;
    QTRY_COMPARE(fixture.queuedNames(), QStringList());
    // The first server already holds app_start, so its names end as app_start, feedback_submitted,
    // while the second holds the feedback alone; looking at the last name serves both.
    QCOMPARE(batchNames(receiver).last(), u"feedback_submitted"_s);
    QVERIFY(!batchNames(other).contains(u"feedback_submitted"_s));
}

void TestTelemetryApp::feedbackGoesOutWithoutDelay()
{
    HttpTestServer server;
    server.setMode(HttpTestServer::Mode::Hold);
    AppFixture fixture({{u"telemetryEndpoint"_s, server.url().toString()}});
    QVERIFY(fixture.seeded && server.isListening());
    fixture.app->start();
    QTRY_COMPARE(server.requests().size(), 1);
    // The mode stays on Hold, so this answers app_start alone and the later feedback request is
    // left open.
    server.answerHeld(200);
    QTRY_VERIFY(!fixture.app->telemetry()->uploadInFlight());

    QCOMPARE(fixture.app->submitFeedback(u"   "_s, u"wx"_s), u"请先输入反馈内容"_s);
    QCOMPARE(fixture.queuedNames(), QStringList());
    QCOMPARE(fixture.app->submitFeedback(u"提醒时间可以自定义吗？"_s, u"wx"_s), Thanks);
    // On its way before the usual delay after an event could have passed.
    QVERIFY(fixture.app->telemetry()->uploadInFlight());
    // The first request was app_start, so the feedback makes two.
    QTRY_COMPARE(server.requests().size(), 2);
    QCOMPARE(eventNames(batchOf(server.requests().last())), QStringList {u"feedback_submitted"_s});
}

QUILLET_TEST_MAIN(TestTelemetryApp)
#include "tst_telemetry_app.moc"
