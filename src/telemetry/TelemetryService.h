#pragma once

#include "TelemetryEndpoint.h"
#include "TelemetryQueueFile.h"
#include "UsageEvents.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// The waits of the telemetry queue, and the endpoint it starts with.
struct TelemetryOptions
{
    QUrl defaultEndpoint = TelemetryEndpoint::defaultUrl();
    // From a tracked event to the upload that takes it along.
    std::chrono::milliseconds flushDelay {1200};
    // From a stored batch to the next one.
    std::chrono::milliseconds chainDelay {250};
    // A request that has not finished by then is a failed batch.
    std::chrono::milliseconds transferTimeout {30000};
    std::chrono::milliseconds heartbeatInterval {std::chrono::minutes(10)};
};

// Queues allowed usage events in the storage folder and uploads them in batches. The queue
// file survives network outages and restarts; at most one batch is on the way at a time.
class TelemetryService final : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype MaxQueuedEvents = 500;
    static constexpr qsizetype BatchSize = 20;

    explicit TelemetryService(const QString &storageDir, QObject *parent = nullptr);
    TelemetryService(const QString &storageDir, const TelemetryOptions &options, QObject *parent = nullptr);

    QString anonymousDeviceId() const { return m_anonymousDeviceId; }
    QString sessionId() const { return m_sessionId; }
    QUrl endpoint() const { return m_endpoint; }
    bool isEnabled() const { return m_enabled; }
    bool uploadInFlight() const { return m_uploadInFlight; }
    QString queueFilePath() const { return m_queue.path(); }
    QString stateFilePath() const;

    void setEnabled(bool enabled);
    // Takes `endpoint` unless it is empty or invalid; an endpoint other than HTTPS (plain HTTP
    // to this machine aside) is refused with a warning. Either way the current one stays.
    void setEndpoint(const QUrl &endpoint);
    // Applies "telemetryEnabled" and "telemetryEndpoint" of the settings object; the endpoint
    // earlier versions stored as their default is passed over.
    void applySettings(const QJsonObject &settings);

    // Queues one event and uploads it, with whatever else waits, a moment later.
    void track(const UsageEvent &event);
    // Starts one batch upload when telemetry is on and none is on the way.
    void flush();
    // Hands allowed events of a UsageEventHook to this queue.
    UsageEventHook::Sink sink();

    // Starts the session clock and the heartbeat.
    void startSession();
    // Seconds since startSession, 0 before.
    double sessionSeconds() const;

Q_SIGNALS:
    // Time for the session heartbeat event.
    void heartbeatDue();

private:
    QJsonObject eventRecord(const UsageEvent &event) const;
    void loadDeviceId();
    void uploadBatch();
    void handleBatchFinished(QNetworkReply *reply, qsizetype batchSize);

    TelemetryOptions m_options;
    QString m_storageDir;
    QString m_anonymousDeviceId;
    QString m_sessionId;
    TelemetryQueueFile m_queue;
    QUrl m_endpoint;
    bool m_enabled = true;
    bool m_uploadInFlight = false;
    // Records of the batch on the way that the queue limit pushed out meanwhile.
    qsizetype m_pushedOutOfBatch = 0;
    QNetworkAccessManager *m_network;
    QTimer *m_heartbeat = nullptr;
    QElapsedTimer m_sessionClock;
};
