/*
 * Turns usage events into records in a queue file and posts them from there in batches. An event
 * goes from track through eventRecord into the queue; a timer then leads through flush to
 * uploadBatch, and handleBatchFinished removes what was delivered and schedules the next batch
 * while records remain. m_uploadInFlight keeps uploads from overlapping, and m_pushedOutOfBatch
 * corrects the removal when the queue limit dropped records in the meantime. The device id is
 * loaded in the constructor because the event records carry it.
 */
#include "TelemetryService.h"

#include "files/RegularFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

namespace {

const QString StateFileName = QStringLiteral("telemetry-state.json");
const QString QueueFileName = QStringLiteral("telemetry-queue.json");
const QString DeviceIdKey = QStringLiteral("anonymousDeviceId");

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

TelemetryService::TelemetryService(const QString &storageDir, QObject *parent)
    : TelemetryService(storageDir, TelemetryOptions(), parent)
{ }

TelemetryService::TelemetryService(const QString &storageDir, const TelemetryOptions &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_storageDir(storageDir)
    , m_sessionId(newUuid())
    , m_queue(QDir(storageDir).filePath(QueueFileName))
    , m_network(new QNetworkAccessManager(this))
{
    QDir().mkpath(m_storageDir);
    loadDeviceId();
    // The default passes the same check as a configured endpoint. If it is empty or refused,
    // m_endpoint stays empty: events still queue up, but uploadBatch sends nothing.
    setEndpoint(m_options.defaultEndpoint);
}

QString TelemetryService::stateFilePath() const
{
    return QDir(m_storageDir).filePath(StateFileName);
}

void TelemetryService::loadDeviceId()
{
    // A FIFO or a device in its place must not block or fill the memory.
    const RegularFile::Content state = RegularFile::read(stateFilePath());
    if (state.failure == RegularFile::Failure::None)
        m_anonymousDeviceId = QJsonDocument::fromJson(state.bytes).object().value(DeviceIdKey).toString();
    // An unreadable file, broken JSON and a missing key all leave the id empty here, so each of
    // them leads to a new id that replaces the state file.
    if (!m_anonymousDeviceId.isEmpty())
        return;
    m_anonymousDeviceId = newUuid();
    writePrivateFile(stateFilePath(), QJsonDocument(QJsonObject {{DeviceIdKey, m_anonymousDeviceId}}).toJson());
}

void TelemetryService::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

void TelemetryService::setEndpoint(const QUrl &endpoint)
{
    if (endpoint.isEmpty())
        return;
    if (!TelemetryEndpoint::isAllowed(endpoint)) {
        // The host alone: a URL may carry a user name or a key.
        qWarning().noquote() << "Telemetry endpoint refused: HTTPS is required except on this machine; host"
                             << (endpoint.host().isEmpty() ? QStringLiteral("(none)") : endpoint.host());
        return;
    }
    m_endpoint = endpoint;
}

void TelemetryService::applySettings(const QJsonObject &settings)
{
    const QJsonValue enabled = settings.value(QLatin1String("telemetryEnabled"));
    // Anything but a JSON boolean, a missing key included, turns telemetry on.
    setEnabled(enabled.isBool() ? enabled.toBool() : true);
    const QUrl endpoint(settings.value(QLatin1String("telemetryEndpoint")).toString(), QUrl::TolerantMode);
    if (!TelemetryEndpoint::isFormerDefault(endpoint))
        setEndpoint(endpoint);
}

QJsonObject TelemetryService::eventRecord(const UsageEvent &event) const
{
    return {
        {QStringLiteral("eventName"), event.name},
        {QStringLiteral("eventType"), event.type.isEmpty() ? event.name : event.type},
        {QStringLiteral("eventTime"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {DeviceIdKey, m_anonymousDeviceId},
        {QStringLiteral("sessionId"), m_sessionId},
        {QStringLiteral("appVersion"), QCoreApplication::applicationVersion()},
        {QStringLiteral("systemVersion"), QSysInfo::prettyProductName()},
        {QStringLiteral("module"), event.module},
        {QStringLiteral("durationSeconds"), event.durationSeconds},
        {QStringLiteral("source"), QStringLiteral("Quillet待办")},
        {QStringLiteral("properties"), event.properties},
    };
}

void TelemetryService::track(const UsageEvent &event)
{
    // While telemetry is off, events are dropped, not kept for later; records queued before stay
    // in the file.
    if (!m_enabled || event.name.isEmpty())
        return;
    const qsizetype pushedOut = m_queue.append(eventRecord(event), MaxQueuedEvents);
    // The limit drops records from the front, where the batch on its way still lies. With 500
    // queued and 20 being sent, three new events push out three of those 20, so a successful
    // upload must remove only 17 more.
    if (m_uploadInFlight)
        m_pushedOutOfBatch += pushedOut;
    // Each event starts its own timer. The first to fire takes along what has queued up by then,
    // and one that fires during an upload ends at the check in uploadBatch.
    QTimer::singleShot(m_options.flushDelay, this, &TelemetryService::flush);
}

void TelemetryService::flush()
{
    if (m_enabled)
        uploadBatch();
}

UsageEventHook::Sink TelemetryService::sink()
{
    // The guarded pointer lets the returned function outlive the service: it then does nothing.
    return [service = QPointer<TelemetryService>(this)](const UsageEvent &event) {
        if (service)
            service->track(event);
    };
}

void TelemetryService::uploadBatch()
{
    if (m_uploadInFlight || m_endpoint.isEmpty())
        return;
    const qsizetype queued = m_queue.records().size();
    if (queued == 0)
        return;
    // With 45 records queued, successive successful uploads carry 20, 20 and 5.
    const qsizetype batchSize = qMin(queued, BatchSize);

    QNetworkRequest request(m_endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // A redirect could send the batch anywhere, past the rules the endpoint was checked against:
    // it is a failed upload.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(m_options.transferTimeout.count()));
    m_uploadInFlight = true;
    m_pushedOutOfBatch = 0;
    QNetworkReply *reply = m_network->post(request, m_queue.batchBody(batchSize));
    // The size is captured because the queue can grow before the reply comes, and only the records
    // actually sent may be removed.
    connect(reply, &QNetworkReply::finished, this, [this, reply, batchSize] { handleBatchFinished(reply, batchSize); });
}

void TelemetryService::handleBatchFinished(QNetworkReply *reply, qsizetype batchSize)
{
    // Without an HTTP response the attribute is missing and converts to 0, which falls outside the
    // accepted range below.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    // Cleared before the result is looked at, so that a failed upload does not block the ones
    // after it.
    m_uploadInFlight = false;
    // A redirect that is not followed can finish without a network error, so the status is checked
    // too. On failure the records stay queued and no retry is scheduled here; a later track or
    // flush sends them again.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        qWarning().noquote() << "Telemetry upload failed" << status << reply->errorString();
        return;
    }

    // Records of this batch that the queue limit already pushed out are gone from the front.
    m_queue.removeFirst(batchSize - qMin(m_pushedOutOfBatch, batchSize));
    if (!m_queue.records().isEmpty())
        QTimer::singleShot(m_options.chainDelay, this, &TelemetryService::uploadBatch);
}

void TelemetryService::startSession()
{
    m_sessionClock.start();
    // A repeated call restarts the clock and the interval but keeps the timer, so heartbeatDue is
    // not connected twice.
    if (!m_heartbeat) {
        m_heartbeat = new QTimer(this);
        m_heartbeat->setInterval(m_options.heartbeatInterval);
        connect(m_heartbeat, &QTimer::timeout, this, &TelemetryService::heartbeatDue);
    }
    m_heartbeat->start();
}

double TelemetryService::sessionSeconds() const
{
    return m_sessionClock.isValid() ? m_sessionClock.elapsed() / 1000.0 : 0.0;
}
