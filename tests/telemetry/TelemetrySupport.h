#pragma once

// Helpers of the telemetry tests: the queue file, records to seed it with, and a service on a
// fresh storage folder that talks to a test server.

#include "HttpTestServer.h"
#include "telemetry/TelemetryService.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>

namespace TelemetrySupport {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// A queued record as a earlier run would have left it; only the name matters to these tests.
inline QJsonObject seedRecord(const QString &name)
{
    return {{u"eventName"_s, name}, {u"eventType"_s, u"功能点击"_s}, {u"module"_s, u"test"_s}};
}

// Records named prefix0, prefix1, ...
inline QJsonArray seedRecords(qsizetype count, const QString &prefix = u"seed"_s)
{
    QJsonArray records;
    for (qsizetype i = 0; i < count; ++i)
        records.append(seedRecord(prefix + QString::number(i)));
    return records;
}

inline QStringList eventNames(const QJsonArray &records)
{
    QStringList names;
    for (const QJsonValue &record : records)
        names.append(record.toObject().value(u"eventName"_s).toString());
    return names;
}

// The "events" of a request body.
inline QJsonArray batchOf(const HttpTestServer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object().value(u"events"_s).toArray();
}

inline UsageEvent allowedEvent(const QString &name = u"calendar_sync"_s)
{
    return {name, u"功能点击"_s, u"calendar"_s, {}, 0.0};
}

// Short waits, so that the tests need not wait the real 1.2 s before every upload.
inline TelemetryOptions quickOptions(const QUrl &endpoint)
{
    TelemetryOptions options;
    options.defaultEndpoint = endpoint;
    options.flushDelay = 20ms;
    options.transferTimeout = 500ms;
    return options;
}

// A storage folder, a test server and a service uploading to it.
struct Fixture
{
    explicit Fixture(const std::function<void(TelemetryOptions &)> &adjust = {})
    {
        TelemetryOptions options = quickOptions(server.url());
        if (adjust)
            adjust(options);
        service = std::make_unique<TelemetryService>(folder.path(), options);
    }

    QString queuePath() const { return folder.filePath(u"telemetry-queue.json"_s); }
    QJsonArray queue() const { return QJsonDocument::fromJson(readFile(queuePath())).array(); }
    bool seedQueue(const QJsonArray &records) const
    {
        return writeFile(queuePath(), QJsonDocument(records).toJson(QJsonDocument::Compact));
    }
    bool isValid() const { return folder.isValid() && server.isListening(); }

    QTemporaryDir folder;
    HttpTestServer server;
    std::unique_ptr<TelemetryService> service;
};

} // namespace TelemetrySupport
