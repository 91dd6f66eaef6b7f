/*
 * Runs TelemetryService against real files in temporary folders and against local HTTP servers
 * that record what reaches them. Upload tests mostly go through a Fixture, which joins one service
 * to one server: they seed or track events, let the event loop run, then compare the requests
 * received with the queue file left on disk. That file is the shared state, as both the service
 * and the tests write to it. init() turns each warning into a failure, so a test that expects one
 * must announce it with ignoreMessage() before the call that causes it.
 */
#include "TelemetrySupport.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>
#include <QUuid>

#include <sys/stat.h>

using namespace TelemetrySupport;

// The test tables store their cells by meta type, so both types are declared here to serve as
// column types for addColumn() and QFETCH.
Q_DECLARE_METATYPE(UsageEvent)
Q_DECLARE_METATYPE(HttpTestServer::Mode)

namespace {

// Anchored at the start only, because the text after the prefix differs with the kind of failure;
// redirectIsAFailedUpload() matches the status 307 that follows it.
const QRegularExpression UploadFailed(u"^Telemetry upload failed "_s);
const QRegularExpression EndpointRefused(u"^Telemetry endpoint refused"_s);
// Mode 0600: readable and writable by the owner, with nothing for group or others.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// With the "User" bits left in, a file of mode 0600 would never compare equal to OwnerOnly for the
// user who may read it.
QFileDevice::Permissions modeOf(const QString &path)
{
    // Owner, group and other bits only; Qt adds "User" bits for the current user.
    return QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

bool isBareUuid(const QString &text)
{
    // QUuid::fromString() also takes the form in braces, which is 38 characters long. The length
    // check leaves only 32 hex digits with 4 hyphens, and isNull() rejects malformed text as well
    // as the nil UUID.
    return text.size() == 36 && !QUuid::fromString(text).isNull();
}

} // namespace

class TestTelemetryService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void deviceIdSurvivesRestartsSessionIdDoesNot();
    void deviceIdIsMadeAnewFromUnusableState_data();
    void deviceIdIsMadeAnewFromUnusableState();
    void filesThatAreNoRegularFilesAreNotRead_data();
    void filesThatAreNoRegularFilesAreNotRead();
    void filesAreWrittenPrivate_data();
    void filesAreWrittenPrivate();

    void endpointRules_data();
    void endpointRules();
    void batchUrlOnServer_data();
    void batchUrlOnServer();
    void builtInEndpoint();
    void noEndpointSendsNothing_data();
    void noEndpointSendsNothing();
    void refusedDefaultEndpointSendsNothing();
    void refusedEndpointReceivesNothing();
    void settingsApply_data();
    void settingsApply();

    void batchBodyHoldsRecordLayout_data();
    void batchBodyHoldsRecordLayout();
    void nothingIsQueued_data();
    void nothingIsQueued();
    void disabledServiceSendsQueuedEventsNever();
    void unusableQueueFileReadsEmpty_data();
    void unusableQueueFileReadsEmpty();
    void queueKeepsNewest500();
    void queueFileChangedElsewhereIsReadAgain();
    void hookSinkQueuesAllowedEventsOnly();

    void batchesGoOneAfterAnother();
    void failedBatchKeepsQueue_data();
    void failedBatchKeepsQueue();
    void redirectIsAFailedUpload_data();
    void redirectIsAFailedUpload();
    void nextEventRetriesAfterFlushDelay();
    void recordsPushedOutDuringUploadAreNotCountedTwice();
    void heartbeatRepeatsAndSessionClockRuns();
};

void TestTelemetryService::initTestCase()
{
    // The version goes into each uploaded record, and batchBodyHoldsRecordLayout() expects exactly
    // this one.
    QCoreApplication::setApplicationVersion(u"2.1.1"_s);
}

void TestTelemetryService::init()
{
    // Qt keeps these patterns for the running test function only, so they are set here before each
    // function and data row rather than once in initTestCase(). A message announced with
    // ignoreMessage() is exempt, and the test also fails if an announced message does not come.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestTelemetryService::deviceIdSurvivesRestartsSessionIdDoesNot()
{
    QTemporaryDir folder;
    // Neither folder exists below the temporary one yet, so the service has to create the whole
    // path, non-ASCII name included, before it can store its state.
    const QString storage = folder.filePath(u"Documents/Quillet待办"_s);
    QString deviceId;
    QString firstSession;
    {
        // The inner scope destroys the first service before the second starts, so an id they share
        // can only have come through the state file.
        TelemetryService service(storage);
        deviceId = service.anonymousDeviceId();
        firstSession = service.sessionId();
    }
    QVERIFY(isBareUuid(deviceId));
    QVERIFY(isBareUuid(firstSession));
    const QString statePath = storage + u"/telemetry-state.json"_s;
    // The comparison is exact: indented JSON with the device id as its only member. A session id
    // written to the file would fail here.
    QCOMPARE(readFile(statePath), QJsonDocument(QJsonObject {{u"anonymousDeviceId"_s, deviceId}}).toJson());

    TelemetryService restarted(storage);
    QCOMPARE(restarted.anonymousDeviceId(), deviceId);
    QVERIFY(isBareUuid(restarted.sessionId()));
    QVERIFY(restarted.sessionId() != firstSession);
}

void TestTelemetryService::deviceIdIsMadeAnewFromUnusableState_data()
{
    // Each row gives up at a different step of reading: no bytes, broken JSON, a root that is no
    // object, a missing member, a member of the wrong type, and text that is empty.
    QTest::addColumn<QByteArray>("state");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("not JSON") << "{\"anonymousDeviceId\": "_ba;
    // The array holds a well-formed UUID, but the root has to be an object, so the id must not be
    // picked out of it.
    QTest::newRow("array") << "[\"0b7f9a4e-1111-4f00-8000-000000000000\"]"_ba;
    QTest::newRow("member missing") << "{\"deviceId\": \"x\"}"_ba;
    QTest::newRow("member not text") << "{\"anonymousDeviceId\": 42}"_ba;
    QTest::newRow("member empty") << "{\"anonymousDeviceId\": \"\"}"_ba;
}

void TestTelemetryService::deviceIdIsMadeAnewFromUnusableState()
{
    QFETCH(QByteArray, state);
    QTemporaryDir folder;
    const QString statePath = folder.filePath(u"telemetry-state.json"_s);
    QVERIFY(writeFile(statePath, state));

    TelemetryService service(folder.path());
    QVERIFY(isBareUuid(service.anonymousDeviceId()));
    // The new id has to reach the file as well; if it lived in memory only, each start would count
    // as another device.
    QCOMPARE(readFile(statePath),
             QJsonDocument(QJsonObject {{u"anonymousDeviceId"_s, service.anonymousDeviceId()}}).toJson());
}

void TestTelemetryService::filesThatAreNoRegularFilesAreNotRead_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("fifo"); // else a link to /dev/zero
    QTest::newRow("state: FIFO") << u"telemetry-state.json"_s << true;
    QTest::newRow("state: link to /dev/zero") << u"telemetry-state.json"_s << false;
    QTest::newRow("queue: FIFO") << u"telemetry-queue.json"_s << true;
    QTest::newRow("queue: link to /dev/zero") << u"telemetry-queue.json"_s << false;
}

void TestTelemetryService::filesThatAreNoRegularFilesAreNotRead()
{
    QFETCH(QString, fileName);
    QFETCH(bool, fifo);
    QTemporaryDir folder;
    const QString path = folder.filePath(fileName);
    if (fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(u"/dev/zero"_s, path));

    // A new device id is made, but not written over what is no regular file.
    if (fileName == u"telemetry-state.json"_s)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"telemetry-state\\.json - refusing to replace"_s));
    {
        // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never
        // reaches an end. A service that read either one would hang here instead of failing, hence
        // the guard with its limit of 20 seconds.
        const TestSupport::HangGuard guard("Reading the telemetry files", std::chrono::seconds(20));
        TelemetryService service(folder.path());
        service.flush();
        // The unusable file must not cost the service its id: it works with a new one for as long
        // as it runs.
        QVERIFY(isBareUuid(service.anonymousDeviceId()));
    }
    const QFileInfo left(path);
    if (fifo) {
        // A FIFO exists but is no regular file. If the service had replaced it, isFile() would be
        // true now.
        QVERIFY(left.exists() && !left.isFile() && !left.isSymLink());
    } else {
        // Followed, the link would have replaced the device with a file.
        QCOMPARE(left.symLinkTarget(), u"/dev/zero"_s);
        // The link being intact does not prove that its target is. A test run with enough rights
        // could have replaced the device itself, so the target must still be a character device.
        struct stat device;
        QCOMPARE(::stat("/dev/zero", &device), 0);
        QVERIFY(S_ISCHR(device.st_mode));
    }
}

void TestTelemetryService::filesAreWrittenPrivate_data()
{
    QTest::addColumn<bool>("filesExist");
    QTest::newRow("new files") << false;
    QTest::newRow("files readable by all") << true;
}

void TestTelemetryService::filesAreWrittenPrivate()
{
    QFETCH(bool, filesExist);
    QTemporaryDir folder;
    const QString statePath = folder.filePath(u"telemetry-state.json"_s);
    const QString queuePath = folder.filePath(u"telemetry-queue.json"_s);
    if (filesExist) {
        // An empty state file makes the service write a new id into it.
        for (const QString &path : {statePath, queuePath}) {
            QVERIFY(writeFile(path, {}));
            // The files start as 0644, so the check below passes only if the service sets the mode
            // itself. An atomic replacement with QSaveFile takes over the permissions of the file
            // it replaces, which is the case this row covers.
            QVERIFY(QFile::setPermissions(path, OwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
    }

    TelemetryOptions options;
    // With no endpoint the event cannot leave, so the queue file keeps its one record for the
    // checks below.
    options.defaultEndpoint = QUrl();
    TelemetryService service(folder.path(), options);
    // The properties carry a phone number as contact: queued events can hold personal details
    // until they are uploaded, which is why the mode of the queue file matters.
    service.track({u"feedback_submitted"_s, u"反馈提交"_s, u"feedback"_s, {{u"contact"_s, u"13800000000"_s}}, 0.0});

    QCOMPARE(modeOf(statePath), OwnerOnly);
    QCOMPARE(modeOf(queuePath), OwnerOnly);
    QCOMPARE(QJsonDocument::fromJson(readFile(queuePath)).array().size(), 1);
    // Nothing but the two files: the temporary files of the atomic writes are gone.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestTelemetryService::endpointRules_data()
{
    QTest::addColumn<QString>("candidate");
    // "taken" and "warned" are separate columns because an empty URL is neither: it leaves the
    // endpoint alone without a warning, while the other refused candidates are reported.
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("warned");

    QTest::newRow("https elsewhere") << u"https://telemetry.example.com/api/telemetry/batch"_s << true << false;
    QTest::newRow("https with port") << u"https://10.0.0.8:8443/api/telemetry/batch"_s << true << false;
    QTest::newRow("http to 127.0.0.1") << u"http://127.0.0.1:9000/api/telemetry/batch"_s << true << false;
    QTest::newRow("http to ::1") << u"http://[::1]:9000/api/telemetry/batch"_s << true << false;
    QTest::newRow("http to localhost") << u"http://localhost:9000/api/telemetry/batch"_s << true << false;
    // Host names do not depend on case, so this spelling has to pass like "localhost".
    QTest::newRow("http to LocalHost") << u"http://LocalHost/api/telemetry/batch"_s << true << false;
    QTest::newRow("http elsewhere") << u"http://telemetry.example.com/api/telemetry/batch"_s << false << true;
    QTest::newRow("http to another address") << u"http://192.168.1.20:8765/api/telemetry/batch"_s << false << true;
    QTest::newRow("http to 127.0.0.2") << u"http://127.0.0.2:8765/api/telemetry/batch"_s << false << true;
    // Guards against a comparison by prefix: this host begins with "localhost" but may be any
    // machine.
    QTest::newRow("http to localhost.example.com")
        << u"http://localhost.example.com/api/telemetry/batch"_s << false << true;
    QTest::newRow("other scheme") << u"ftp://127.0.0.1/api/telemetry/batch"_s << false << true;
    // With a single slash the rest is all path, so the scheme is right but there is no host to
    // connect to.
    QTest::newRow("no host") << u"https:/api/telemetry/batch"_s << false << true;
    QTest::newRow("relative") << u"telemetry batch"_s << false << true;
    QTest::newRow("invalid") << u"http://[::1/api"_s << false << true;
    QTest::newRow("empty") << QString() << false << false;
}

void TestTelemetryService::endpointRules()
{
    QFETCH(QString, candidate);
    QFETCH(bool, taken);
    QFETCH(bool, warned);

    Fixture fixture;
    const QUrl current = fixture.service->endpoint();
    // The server's own plain HTTP address has to be in force first; otherwise "unchanged" below
    // would prove nothing.
    QCOMPARE(current, fixture.server.url());
    if (warned)
        QTest::ignoreMessage(QtWarningMsg, EndpointRefused);
    fixture.service->setEndpoint(QUrl(candidate, QUrl::TolerantMode));
    // A refused candidate leaves the former endpoint in force instead of clearing it, so one bad
    // value does not stop uploads.
    QCOMPARE(fixture.service->endpoint(), taken ? QUrl(candidate) : current);
}

void TestTelemetryService::batchUrlOnServer_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QUrl>("url");
    // No server has to give an empty URL rather than a bare path, because an empty endpoint is
    // what keeps the service from uploading.
    QTest::newRow("none") << QString() << QUrl();
    QTest::newRow("https") << u"https://telemetry.example.com"_s
                           << QUrl(u"https://telemetry.example.com/api/telemetry/batch"_s);
    QTest::newRow("https with port") << u"https://telemetry.example.com:8443"_s
                                     << QUrl(u"https://telemetry.example.com:8443/api/telemetry/batch"_s);
}

void TestTelemetryService::batchUrlOnServer()
{
    QFETCH(QString, server);
    QFETCH(QUrl, url);
    QCOMPARE(TelemetryEndpoint::batchUrl(server), url);
}

void TestTelemetryService::builtInEndpoint()
{
    // The server this build was configured with; none unless a packager names one.
    const QUrl builtIn = TelemetryEndpoint::defaultUrl();
    // Both sides derive from the same configured server name, so the test holds for builds with a
    // server and for builds without one.
    QCOMPARE(builtIn, TelemetryEndpoint::batchUrl(QString::fromUtf8(CONFIGURED_TELEMETRY_SERVER)));
    // A packager's server is held to the same rules as an endpoint from the settings. An empty URL
    // names no server, so it is let through separately.
    QVERIFY(builtIn.isEmpty() || TelemetryEndpoint::isAllowed(builtIn));

    QTemporaryDir folder;
    // Built without options, so the defaults apply: the built-in endpoint, switched on, and no
    // upload started by the constructor.
    TelemetryService service(folder.path());
    QCOMPARE(service.endpoint(), builtIn);
    QVERIFY(service.isEnabled());
    QVERIFY(!service.uploadInFlight());
}

void TestTelemetryService::noEndpointSendsNothing_data()
{
    QTest::addColumn<QJsonObject>("settings");
    QTest::newRow("nothing configured") << QJsonObject();
    QTest::newRow("empty endpoint") << QJsonObject {{u"telemetryEndpoint"_s, u""_s}};
    // Every settings file of earlier versions holds it.
    QTest::newRow("former default endpoint")
        << QJsonObject {{u"telemetryEndpoint"_s, u"http://127.0.0.1:8765/api/telemetry/batch"_s}};
}

void TestTelemetryService::noEndpointSendsNothing()
{
    QFETCH(QJsonObject, settings);
    // Any local account may listen on the port the former default named.
    HttpTestServer squatter(QHostAddress::LocalHost, 8765);
    // The port is fixed by the former default and cannot be chosen freely, so the test is skipped
    // when another program holds it.
    if (!squatter.isListening())
        QSKIP("Port 8765 on 127.0.0.1 is taken");
    QTemporaryDir folder;
    TelemetryOptions options = quickOptions(QUrl());
    TelemetryService service(folder.path(), options);
    service.applySettings(settings);
    QVERIFY(service.endpoint().isEmpty());

    // The events stay in the bounded queue for an endpoint named later.
    service.track(allowedEvent());
    service.flush();
    QVERIFY(!service.uploadInFlight());
    // Gives an upload that was scheduled in spite of the empty endpoint time to arrive.
    QTest::qWait(200);
    // Other programs on this machine may post there; nothing of this service did.
    for (const HttpTestServer::Request &request : squatter.requests()) {
        // The session id is made anew for each service, so it tells this service's records from
        // those of an app that really runs on this machine.
        for (const QJsonValue &record : batchOf(request))
            QVERIFY(record.toObject().value(u"sessionId"_s).toString() != service.sessionId());
    }
    // The tracked event was neither sent nor thrown away.
    QCOMPARE(eventNames(QJsonDocument::fromJson(readFile(folder.filePath(u"telemetry-queue.json"_s))).array()),
             QStringList {u"calendar_sync"_s});
}

void TestTelemetryService::refusedDefaultEndpointSendsNothing()
{
    QTemporaryDir folder;
    TelemetryOptions options;
    options.defaultEndpoint = QUrl(u"http://telemetry.example.com/api/telemetry/batch"_s);
    // Announced before the constructor runs, because the constructor already checks the default
    // endpoint.
    QTest::ignoreMessage(QtWarningMsg, EndpointRefused);
    TelemetryService service(folder.path(), options);
    // There is no earlier endpoint to keep here, so a refused default leaves none, unlike a
    // refusal in setEndpoint().
    QVERIFY(service.endpoint().isEmpty());

    // Events still wait in the queue for an endpoint named in the settings.
    service.track(allowedEvent());
    service.flush();
    QVERIFY(!service.uploadInFlight());
    QCOMPARE(eventNames(QJsonDocument::fromJson(readFile(folder.filePath(u"telemetry-queue.json"_s))).array()),
             QStringList {u"calendar_sync"_s});
}

void TestTelemetryService::refusedEndpointReceivesNothing()
{
    // 127.0.0.2 is this machine too, but not one of the names plain HTTP is allowed for: a
    // server there would see any request that got through.
    HttpTestServer elsewhere(QHostAddress(u"127.0.0.2"_s));
    QVERIFY(elsewhere.isListening());
    Fixture fixture;
    // Both servers have to listen; if the fixture's did not, the event could not show which
    // endpoint is in use.
    QVERIFY(fixture.isValid());

    QTest::ignoreMessage(QtWarningMsg, EndpointRefused);
    fixture.service->setEndpoint(elsewhere.url());
    fixture.service->track(allowedEvent());
    // The event goes to the endpoint that was in force before the refusal. Waiting for this whole
    // upload first gives a wrong request time to show up at the other server.
    QTRY_COMPARE(fixture.server.requests().size(), 1);
    QTRY_VERIFY(!fixture.service->uploadInFlight());
    QVERIFY(elsewhere.requests().isEmpty());
}

void TestTelemetryService::settingsApply_data()
{
    QTest::addColumn<QJsonObject>("settings");
    QTest::addColumn<bool>("enabled");
    // An empty cell means that the fixture's own server stays the endpoint.
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<bool>("warned");

    const QString other = u"https://telemetry.example.com/api/telemetry/batch"_s;
    QTest::newRow("keys missing") << QJsonObject() << true << QString() << false;
    QTest::newRow("switched off") << QJsonObject {{u"telemetryEnabled"_s, false}} << false << QString() << false;
    // Only a JSON boolean counts as the switch. The text "false" and the number 0 are passed over,
    // and the service ends up switched on as if the key were missing.
    QTest::newRow("switch as text") << QJsonObject {{u"telemetryEnabled"_s, u"false"_s}} << true << QString() << false;
    QTest::newRow("switch as number") << QJsonObject {{u"telemetryEnabled"_s, 0}} << true << QString() << false;
    QTest::newRow("other endpoint") << QJsonObject {{u"telemetryEndpoint"_s, other}} << true << other << false;
    QTest::newRow("empty endpoint") << QJsonObject {{u"telemetryEndpoint"_s, u""_s}} << true << QString() << false;
    QTest::newRow("endpoint not text") << QJsonObject {{u"telemetryEndpoint"_s, 8765}} << true << QString() << false;
    QTest::newRow("endpoint no URL") << QJsonObject {{u"telemetryEndpoint"_s, u"http://[oops"_s}} << true << QString()
                                     << true;
    QTest::newRow("plain http elsewhere")
        << QJsonObject {{u"telemetryEndpoint"_s, u"http://telemetry.example.com/api/telemetry/batch"_s}} << true
        << QString() << true;
}

void TestTelemetryService::settingsApply()
{
    QFETCH(QJsonObject, settings);
    QFETCH(bool, enabled);
    QFETCH(QString, endpoint);
    QFETCH(bool, warned);

    Fixture fixture;
    // Starts from the opposite state, so that applySettings() has to set the switch itself. With
    // the keys missing the service goes from off to on, which shows that a missing key means "on"
    // and not "leave as it is".
    fixture.service->setEnabled(!enabled);
    if (warned)
        QTest::ignoreMessage(QtWarningMsg, EndpointRefused);
    fixture.service->applySettings(settings);
    QCOMPARE(fixture.service->isEnabled(), enabled);
    // The endpoint behaves differently from the switch: a missing, empty, mistyped or refused
    // value keeps the one in force.
    QCOMPARE(fixture.service->endpoint(), endpoint.isEmpty() ? fixture.server.url() : QUrl(endpoint));
}

void TestTelemetryService::batchBodyHoldsRecordLayout_data()
{
    QTest::addColumn<UsageEvent>("event");
    QTest::addColumn<QString>("eventType");

    // The values cover a boolean, a string, a zero and a number, so that each has to keep its JSON
    // type on the way to the server.
    const QJsonObject properties {
        {u"changedTodos"_s, true}, {u"selectedDate"_s, u"2025-06-09"_s}, {u"errorCount"_s, 0}, {u"todoCount"_s, 3}};
    QTest::newRow("typed") << UsageEvent {u"calendar_sync"_s, u"功能点击"_s, u"calendar"_s, properties, 0.0}
                           << u"功能点击"_s;
    // An event without a type is sent with its name as the type, so "app_exit" appears in both
    // members.
    QTest::newRow("type empty") << UsageEvent {u"app_exit"_s, QString(), u"app"_s, {}, 1234.5} << u"app_exit"_s;
}

void TestTelemetryService::batchBodyHoldsRecordLayout()
{
    QFETCH(UsageEvent, event);
    QFETCH(QString, eventType);

    Fixture fixture;
    QVERIFY(fixture.isValid());
    // The two clock readings enclose track(), so the event time must be that of tracking and not
    // that of the upload.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    fixture.service->track(event);
    const QDateTime after = QDateTime::currentDateTimeUtc();
    QTRY_COMPARE(fixture.server.requests().size(), 1);

    const HttpTestServer::Request &request = fixture.server.requests().first();
    QCOMPARE(request.method, "POST"_ba);
    QCOMPARE(request.path, "/api/telemetry/batch"_ba);
    QCOMPARE(request.headers.value("content-type"), "application/json"_ba);

    const QJsonArray events = batchOf(request);
    QCOMPARE(events.size(), 1);
    const QString eventTime = events.first().toObject().value(u"eventTime"_s).toString();
    // The format is fixed: UTC with a "Z" and exactly three digits of milliseconds. The pattern
    // checks this by itself, because the record below reuses the received text and would match
    // whatever it said.
    QVERIFY2(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"_s).match(eventTime).hasMatch(),
             qPrintable(eventTime));
    const QDateTime time = QDateTime::fromString(eventTime, Qt::ISODateWithMs);
    QVERIFY(time >= before.addMSecs(-1) && time <= after);

    // QJsonObject keeps its keys sorted, so the order written here does not affect the bytes
    // compared below. A member added to or dropped from the record does.
    const QJsonObject record {
        {u"eventName"_s, event.name},
        {u"eventType"_s, eventType},
        {u"eventTime"_s, eventTime},
        {u"anonymousDeviceId"_s, fixture.service->anonymousDeviceId()},
        {u"sessionId"_s, fixture.service->sessionId()},
        {u"appVersion"_s, u"2.1.1"_s},
        {u"systemVersion"_s, QSysInfo::prettyProductName()},
        {u"module"_s, event.module},
        {u"durationSeconds"_s, event.durationSeconds},
        {u"source"_s, u"Quillet待办"_s},
        {u"properties"_s, event.properties},
    };
    // The whole body, byte for byte: compact JSON in the serialiser's key order.
    QCOMPARE(request.body,
             QJsonDocument(QJsonObject {{u"events"_s, QJsonArray {record}}}).toJson(QJsonDocument::Compact));
    // The request arrives before its answer is handled, so the queue empties only some time after
    // the checks above.
    QTRY_COMPARE(fixture.queue(), QJsonArray());
}

void TestTelemetryService::nothingIsQueued_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("name");
    QTest::newRow("switched off") << false << u"feedback_submitted"_s;
    QTest::newRow("no name") << true << QString();
}

void TestTelemetryService::nothingIsQueued()
{
    QFETCH(bool, enabled);
    QFETCH(QString, name);

    Fixture fixture;
    QVERIFY(fixture.isValid());
    fixture.service->setEnabled(enabled);
    fixture.service->track({name, u"反馈提交"_s, u"feedback"_s, {}, 0.0});
    // The file must not exist at all; an empty array written to it would already fail. track()
    // writes the queue at once, so no waiting is needed.
    QVERIFY(!QFile::exists(fixture.queuePath()));
    // Long enough for an upload that was scheduled anyway to arrive.
    QTest::qWait(200);
    QVERIFY(fixture.server.requests().isEmpty());
}

void TestTelemetryService::disabledServiceSendsQueuedEventsNever()
{
    Fixture fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(fixture.seedQueue(seedRecords(3)));
    fixture.service->setEnabled(false);
    fixture.service->flush();
    // Switching the service off stops records that were queued before as well as new ones.
    QVERIFY(!fixture.service->uploadInFlight());

    fixture.service->setEnabled(true);
    fixture.service->flush();
    // True straight after flush(), before the event loop runs again, so the same check after the
    // first flush() shows that no upload began there.
    QVERIFY(fixture.service->uploadInFlight());
    QTRY_COMPARE(fixture.queue(), QJsonArray());
    // The three records waited unchanged, in order, while the service was off.
    QCOMPARE(eventNames(batchOf(fixture.server.requests().first())), eventNames(seedRecords(3)));
}

void TestTelemetryService::unusableQueueFileReadsEmpty_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << "[{\"eventName\":"_ba;
    // Valid JSON in the shape of a request body, but the queue file has to be a bare array.
    QTest::newRow("object") << "{\"events\":[]}"_ba;
}

void TestTelemetryService::unusableQueueFileReadsEmpty()
{
    QFETCH(QByteArray, content);
    Fixture fixture;
    QVERIFY(writeFile(fixture.queuePath(), content));
    fixture.service->setEnabled(true);
    fixture.service->track(allowedEvent());
    // The unusable content is replaced, and the new event is the only record. It must not keep
    // later events from being queued.
    QCOMPARE(eventNames(fixture.queue()), QStringList {u"calendar_sync"_s});
}

void TestTelemetryService::queueKeepsNewest500()
{
    Fixture fixture;
    // Fills the queue to its limit with seed0 to seed499, so the next event has to push one out.
    QVERIFY(fixture.seedQueue(seedRecords(TelemetryService::MaxQueuedEvents)));
    fixture.service->track(allowedEvent(u"note_window_layer_changed"_s));

    const QStringList names = eventNames(fixture.queue());
    // Written as a number on purpose of the check: a changed MaxQueuedEvents fails here. 501
    // records less the oldest, seed0, leave 500, so index 498 holds seed499 and the new event
    // comes last.
    QCOMPARE(names.size(), 500);
    QCOMPARE(names.first(), u"seed1"_s);
    QCOMPARE(names.at(498), u"seed499"_s);
    QCOMPARE(names.last(), u"note_window_layer_changed"_s);
    // The queue file is written compact.
    QVERIFY(!readFile(fixture.queuePath()).contains('\n'));
}

void TestTelemetryService::queueFileChangedElsewhereIsReadAgain()
{
    Fixture fixture;
    // Makes the service hold a queue of its own before the file changes under it.
    fixture.service->track(allowedEvent(u"first"_s));
    QCOMPARE(eventNames(fixture.queue()), QStringList {u"first"_s});

    // Rewritten in place, as another writer might.
    QVERIFY(fixture.seedQueue(seedRecords(2)));
    fixture.service->track(allowedEvent(u"second"_s));
    // The file wins over what the service had in memory: "first" is gone, and the new event
    // follows the two records from outside. Writing the old copy back would lose them.
    QCOMPARE(eventNames(fixture.queue()), (QStringList {u"seed0"_s, u"seed1"_s, u"second"_s}));

    // A removed file counts as an emptied queue, so the earlier records must not come back with
    // the next event.
    QVERIFY(QFile::remove(fixture.queuePath()));
    fixture.service->track(allowedEvent(u"third"_s));
    QCOMPARE(eventNames(fixture.queue()), QStringList {u"third"_s});
}

void TestTelemetryService::hookSinkQueuesAllowedEventsOnly()
{
    Fixture fixture;
    UsageEventHook hook;
    hook.setSink(fixture.service->sink());
    // This event is held back on the way from the hook to the queue, while the two after it pass
    // and keep their order.
    hook.report({u"todo_created"_s, u"功能点击"_s, u"todo"_s, {{u"totalTodos"_s, 4}}, 0.0});
    hook.report({u"import_failed"_s, u"错误"_s, u"data"_s, {}, 0.0});
    hook.report(allowedEvent());
    QCOMPARE(eventNames(fixture.queue()), (QStringList {u"import_failed"_s, u"calendar_sync"_s}));
}

void TestTelemetryService::batchesGoOneAfterAnother()
{
    Fixture fixture;
    QVERIFY(fixture.isValid());
    // 45 records at 20 to a batch make three requests: 20, 20 and 5.
    QVERIFY(fixture.seedQueue(seedRecords(45)));
    fixture.service->flush();
    QTRY_COMPARE(fixture.server.requests().size(), 3);
    QTRY_COMPARE(fixture.queue(), QJsonArray());

    const QList<HttpTestServer::Request> &requests = fixture.server.requests();
    QCOMPARE(eventNames(batchOf(requests.at(0))), eventNames(seedRecords(45)).mid(0, 20));
    QCOMPARE(eventNames(batchOf(requests.at(1))), eventNames(seedRecords(45)).mid(20, 20));
    QCOMPARE(eventNames(batchOf(requests.at(2))), eventNames(seedRecords(45)).mid(40));
    // Each batch leaves once the one before it was stored, after the chain delay.
    for (qsizetype i = 1; i < requests.size(); ++i) {
        // Measured on the server from one answer to the arrival of the next request, so the time
        // the server took to answer does not count towards the delay.
        const qint64 gap = requests.at(i).arrivedMs - requests.at(i - 1).answeredMs;
        QVERIFY2(gap >= 249, qPrintable(u"batch %1 came %2 ms after the answer"_s.arg(i).arg(gap)));
    }
    // Longer than the delay between batches, so a fourth request for the empty queue would have
    // shown up.
    QTest::qWait(300);
    QCOMPARE(fixture.server.requests().size(), 3);
}

void TestTelemetryService::failedBatchKeepsQueue_data()
{
    QTest::addColumn<HttpTestServer::Mode>("mode");
    QTest::newRow("500") << HttpTestServer::Mode::ServerError;
    QTest::newRow("connection closed") << HttpTestServer::Mode::Close;
    // The server takes the request and stays silent, so only the service's own transfer time-out
    // ends this upload.
    QTest::newRow("no answer, time-out") << HttpTestServer::Mode::Hold;
}

void TestTelemetryService::failedBatchKeepsQueue()
{
    QFETCH(HttpTestServer::Mode, mode);
    Fixture fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(fixture.seedQueue(seedRecords(25)));
    // The bytes are kept, not just the names, to show that a failed upload leaves the file exactly
    // as it was.
    const QByteArray queued = readFile(fixture.queuePath());
    fixture.server.setMode(mode);

    QTest::ignoreMessage(QtWarningMsg, UploadFailed);
    fixture.service->flush();
    QVERIFY(fixture.service->uploadInFlight());
    QTRY_VERIFY(!fixture.service->uploadInFlight());
    QVERIFY(!fixture.server.requests().isEmpty());
    QCOMPARE(readFile(fixture.queuePath()), queued);
    // No retry of its own: the queue waits for the next upload.
    const qsizetype attempts = fixture.server.requests().size();
    QTest::qWait(400);
    // The count is compared with the one found after the failure rather than with 1, so the check
    // is about later attempts only.
    QCOMPARE(fixture.server.requests().size(), attempts);

    fixture.server.setMode(HttpTestServer::Mode::Success);
    // Tracking an event is what starts the next upload. The 26 records now need two batches, 20
    // and 6.
    fixture.service->track(allowedEvent());
    QTRY_COMPARE(fixture.queue(), QJsonArray());
    QStringList delivered;
    for (qsizetype i = attempts; i < fixture.server.requests().size(); ++i)
        delivered += eventNames(batchOf(fixture.server.requests().at(i)));
    // Joined together, the later batches hold each record once and in order, with the new event
    // last.
    QCOMPARE(delivered, eventNames(seedRecords(25)) << u"calendar_sync"_s);
}

void TestTelemetryService::redirectIsAFailedUpload_data()
{
    QTest::addColumn<QString>("targetAddress");
    // 127.0.0.2 stands for a host elsewhere: plain HTTP to it is refused as an endpoint.
    QTest::newRow("to another address") << u"127.0.0.2"_s;
    // This address would pass as an endpoint, and the redirect still must not be followed.
    QTest::newRow("to this machine") << u"127.0.0.1"_s;
}

void TestTelemetryService::redirectIsAFailedUpload()
{
    QFETCH(QString, targetAddress);
    HttpTestServer target {QHostAddress(targetAddress)};
    QVERIFY(target.isListening());
    Fixture fixture;
    QVERIFY(fixture.isValid());
    fixture.server.setMode(HttpTestServer::Mode::Redirect);
    fixture.server.setRedirectTarget(target.url());
    QVERIFY(fixture.seedQueue(seedRecords(3)));
    const QByteArray queued = readFile(fixture.queuePath());

    // Status 307 tells a client to repeat the same method and body, so following it would hand the
    // records to the other server.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Telemetry upload failed 307 "_s));
    fixture.service->flush();
    QTRY_VERIFY(!fixture.service->uploadInFlight());
    // Exactly one request: the redirect ends the upload as a failure and is not answered with a
    // second try.
    QCOMPARE(fixture.server.requests().size(), 1);
    // Long enough for a followed redirect to arrive.
    QTest::qWait(200);
    QVERIFY(target.requests().isEmpty());
    QCOMPARE(readFile(fixture.queuePath()), queued);
}

// The Fixture otherwise runs with changed waits. Here the options are reset to their defaults with
// only the endpoint kept, so the delay measured is the one the service really uses.
void TestTelemetryService::nextEventRetriesAfterFlushDelay()
{
    // The real waits.
    Fixture fixture([](TelemetryOptions &options) { options = TelemetryOptions {options.defaultEndpoint}; });
    QVERIFY(fixture.isValid());
    fixture.server.setMode(HttpTestServer::Mode::ServerError);
    QTest::ignoreMessage(QtWarningMsg, UploadFailed);
    fixture.service->track(allowedEvent(u"ai_summary_week"_s));
    QTRY_COMPARE(fixture.server.requests().size(), 1);
    QTRY_VERIFY(!fixture.service->uploadInFlight());
    QCOMPARE(eventNames(fixture.queue()), QStringList {u"ai_summary_week"_s});

    fixture.server.setMode(HttpTestServer::Mode::Success);
    // Taken from the server's clock, the same one that stamps arrivedMs, so the two can be
    // subtracted.
    const qint64 tracked = fixture.server.elapsed();
    fixture.service->track(allowedEvent(u"ai_summary_month"_s));
    QTRY_COMPARE(fixture.server.requests().size(), 2);
    const HttpTestServer::Request &retry = fixture.server.requests().at(1);
    // The earlier failure must not make the retry come sooner: it waits at least 1200 ms from the
    // new event.
    QVERIFY2(retry.arrivedMs - tracked >= 1200, qPrintable(QString::number(retry.arrivedMs - tracked)));
    // The failed event and the new one travel together, the older first.
    QCOMPARE(eventNames(batchOf(retry)), (QStringList {u"ai_summary_week"_s, u"ai_summary_month"_s}));
    QTRY_COMPARE(fixture.queue(), QJsonArray());
}

void TestTelemetryService::recordsPushedOutDuringUploadAreNotCountedTwice()
{
    // The upload has to stay open while the test adds events, so the time-out is set far beyond
    // the length of the test.
    Fixture fixture([](TelemetryOptions &options) { options.transferTimeout = std::chrono::minutes(1); });
    QVERIFY(fixture.isValid());
    QVERIFY(fixture.seedQueue(seedRecords(TelemetryService::MaxQueuedEvents)));
    fixture.server.setMode(HttpTestServer::Mode::Hold);
    fixture.service->flush();
    QTRY_COMPARE(fixture.server.requests().size(), 1);

    // The full queue pushes out five records of the batch on the way.
    for (int i = 0; i < 5; ++i)
        fixture.service->track(allowedEvent(u"new"_s + QString::number(i)));
    // The queue was full, so new0 to new4 pushed out seed0 to seed4, all part of the batch that is
    // still on its way.
    QCOMPARE(eventNames(fixture.queue()).first(), u"seed5"_s);

    fixture.server.answerHeld(200);
    // The next batch starts where the stored one ended.
    QTRY_COMPARE(fixture.server.requests().size(), 2);
    // The batch held seed0 to seed19, so the next one must begin at seed20. Removing 20 records by
    // count, although five had already gone, would drop seed20 to seed24 unsent.
    QCOMPARE(eventNames(batchOf(fixture.server.requests().at(1))), eventNames(seedRecords(40)).mid(20));
    const QStringList names = eventNames(fixture.queue());
    // Of the 20 records stored, five had left the queue before, so 15 are removed: 500 - 15 = 485.
    // The second batch is not stored yet and still counts.
    QCOMPARE(names.size(), 485);
    QCOMPARE(names.first(), u"seed20"_s);
    QCOMPARE(names.last(), u"new4"_s);
}

void TestTelemetryService::heartbeatRepeatsAndSessionClockRuns()
{
    Fixture fixture([](TelemetryOptions &options) { options.heartbeatInterval = 30ms; });
    QSignalSpy heartbeats(fixture.service.get(), &TelemetryService::heartbeatDue);
    // The clock stands at zero until startSession() is called, however long the service has
    // existed.
    QCOMPARE(fixture.service->sessionSeconds(), 0.0);
    fixture.service->startSession();
    QTRY_VERIFY(heartbeats.size() >= 3);
    // Three beats span at least two intervals even if the first came at once: 2 x 30 ms = 0.06 s.
    QVERIFY(fixture.service->sessionSeconds() >= 0.06);
}

QUILLET_TEST_GUILESS_MAIN(TestTelemetryService)
#include "tst_telemetry_service.moc"
