#pragma once

#include <QUrl>

// Where usage events may be uploaded to.
namespace TelemetryEndpoint {

// The batch path on `server` (scheme, host and port); empty when `server` is empty.
QUrl batchUrl(const QString &server);
// The endpoint of this build: the batch path on the server named at build time
// (QUILLET_TELEMETRY_SERVER); empty when none was named.
QUrl defaultUrl();
// Whether a configured endpoint is the one earlier versions wrote into every settings file as
// their default: a fixed port on this machine that any local account can listen on. It counts
// as not configured.
bool isFormerDefault(const QUrl &url);

// Personal data (feedback texts, contacts) travels in batches, so only HTTPS is accepted,
// except plain HTTP to this machine (127.0.0.1, ::1, localhost).
bool isAllowed(const QUrl &url);

} // namespace TelemetryEndpoint
