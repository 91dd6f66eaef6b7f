// The telemetry queue across real runs: "app_start" queued at start, "app_exit" queued on a
// quit by signal while the server is down, and both sent by the next run; with no endpoint
// configured nothing leaves the queue, not even to a server on the port of the former default.

#include "AppProcess.h"
#include "HttpTestServer.h"
#include "TestMain.h"

#include <QJsonDocument>
#include <QTest>
#include <QUrl>

using namespace ProcessTest;

namespace {

QJsonArray queued(const PrivateHome &home)
{
    return QJsonDocument::fromJson(readFile(home.storageFile(QStringLiteral("telemetry-queue.json")))).array();
}

QStringList namesOf(const QJsonArray &records)
{
    QStringList names;
    for (const QJsonValue &record : records)
        names.append(record.toObject().value(QStringLiteral("eventName")).toString());
    return names;
}

QString sessionOf(const QJsonValue &record)
{
    return record.toObject().value(QStringLiteral("sessionId")).toString();
}

// Points settings.json at `endpoint`, keeping whatever else it holds.
bool setEndpoint(const PrivateHome &home, const QUrl &endpoint)
{
    const QString path = home.storageFile(QStringLiteral("settings.json"));
    // A missing file gives an empty object, so the first call creates the settings and the later
    // one keeps what the first run saved.
    QJsonObject settings = QJsonDocument::fromJson(readFile(path)).object();
    settings.insert(QStringLiteral("telemetryEndpoint"), endpoint.toString());
    return QDir().mkpath(home.storageFolder()) && writeFile(path, QJsonDocument(settings).toJson());
}

} // namespace

class TelemetryProcessTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void exitWaitsForTheNextRunWhenTheServerIsDown();
    void withoutAnEndpointNothingIsSent_data();
    void withoutAnEndpointNothingIsSent();
};

void TelemetryProcessTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TelemetryProcessTest::exitWaitsForTheNextRunWhenTheServerIsDown()
{
    PrivateHome home;
    PrivateRuntime runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    // A port on this machine that nothing listens on any more.
    QUrl downEndpoint;
    {
        // Listening yields a port that was really free; the end of the block closes it again, so
        // uploads to that address fail.
        const HttpTestServer gone;
        QVERIFY(gone.isListening());
        downEndpoint = gone.url();
    }
    QVERIFY(setEndpoint(home, downEndpoint));
    const QProcessEnvironment environment = appEnvironment(home.path(), runtime.path());

    AppProcess first(environment);
    QVERIFY2(first.start() && first.waitUntilStarted(), qPrintable(first.describe()));
    QCOMPARE(namesOf(queued(home)), QStringList {QStringLiteral("app_start")});
    QVERIFY(first.sendSignal(SIGTERM));
    QVERIFY(first.waitForExit());
    QVERIFY2(first.exitedCleanly(), qPrintable(first.describe()));
    const QJsonArray left = queued(home);
    QCOMPARE(namesOf(left), (QStringList {QStringLiteral("app_start"), QStringLiteral("app_exit")}));
    QCOMPARE(sessionOf(left.at(1)), sessionOf(left.at(0)));
    // A server that is down must not count as a problem of the app.
    QCOMPARE(first.problemLines(), QStringList());

    HttpTestServer server;
    QVERIFY(server.isListening());
    QVERIFY(setEndpoint(home, server.url()));
    AppProcess next(environment);
    QVERIFY2(next.start() && next.waitUntilStarted(), qPrintable(next.describe()));
    // The upload happens some time after the start, so the test waits for the request to arrive.
    QVERIFY2(waitFor([&] { return !server.requests().isEmpty(); }), qPrintable(next.describe()));
    const QJsonArray sent
        = QJsonDocument::fromJson(server.requests().first().body).object().value(QStringLiteral("events")).toArray();
    QCOMPARE(namesOf(sent),
             (QStringList {QStringLiteral("app_start"), QStringLiteral("app_exit"), QStringLiteral("app_start")}));
    // Whole records are compared: waiting in the file must not change any field.
    QCOMPARE(sent.at(0), left.at(0));
    QCOMPARE(sent.at(1), left.at(1));
    QVERIFY(sessionOf(sent.at(2)) != sessionOf(sent.at(0)));
    // The request arrives before the app has dealt with the reply, so the emptied queue has to be
    // waited for as well.
    QVERIFY2(waitFor([&] { return queued(home).isEmpty(); }), qPrintable(next.describe()));

    QVERIFY(next.sendSignal(SIGTERM));
    QVERIFY(next.waitForExit());
    QVERIFY2(next.exitedCleanly(), qPrintable(next.describe()));
    QCOMPARE(next.problemLines(), QStringList());
    // problemLines() was also empty in the first run, with its server down, so failed uploads are
    // looked for in the full stderr.
    for (const QString &line : next.stderrLines())
        QVERIFY2(!line.startsWith(warningLine(QStringLiteral("Telemetry upload failed "))), qPrintable(line));
}

void TelemetryProcessTest::withoutAnEndpointNothingIsSent_data()
{
    QTest::addColumn<bool>("formerDefaultStored");
    QTest::newRow("nothing stored") << false;
    // Earlier versions wrote their default into every settings file.
    QTest::newRow("former default stored") << true;
}

void TelemetryProcessTest::withoutAnEndpointNothingIsSent()
{
    QFETCH(bool, formerDefaultStored);
    if (!QByteArray(CONFIGURED_TELEMETRY_SERVER).isEmpty())
        QSKIP("This build names a telemetry server");
    // Any local account may listen there.
    HttpTestServer squatter(QHostAddress::LocalHost, 8765);
    if (!squatter.isListening())
        QSKIP("Port 8765 on 127.0.0.1 is taken");
    PrivateHome home;
    PrivateRuntime runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    if (formerDefaultStored)
        QVERIFY(setEndpoint(home, QUrl(QStringLiteral("http://127.0.0.1:8765/api/telemetry/batch"))));

    AppProcess app(appEnvironment(home.path(), runtime.path()));
    QVERIFY2(app.start() && app.waitUntilStarted(), qPrintable(app.describe()));
    QCOMPARE(namesOf(queued(home)), QStringList {QStringLiteral("app_start")});
    // The start uploads at once; long enough for that request to arrive.
    QTest::qWait(1500);
    QVERIFY(app.sendSignal(SIGTERM));
    QVERIFY(app.waitForExit());
    QVERIFY2(app.exitedCleanly(), qPrintable(app.describe()));
    const QJsonArray left = queued(home);
    QCOMPARE(namesOf(left), (QStringList {QStringLiteral("app_start"), QStringLiteral("app_exit")}));
    // Other programs on this machine may still post to that port; none of this run's events came.
    for (const HttpTestServer::Request &request : squatter.requests()) {
        const QJsonArray events
            = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("events")).toArray();
        for (const QJsonValue &event : events)
            QVERIFY2(sessionOf(event) != sessionOf(left.at(0)), qPrintable(app.describe()));
    }
    QCOMPARE(app.problemLines(), QStringList());
}

QUILLET_TEST_GUILESS_MAIN(TelemetryProcessTest)
#include "tst_telemetry_process.moc"
