#pragma once

#include <QUrl>

// Where usage events may be uploaded to.
namespace TelemetryEndpoint {

// The endpoint of this build: the server named at build time (QUILLET_TELEMETRY_SERVER) with
// the batch path.
QUrl defaultUrl();

// Personal data (feedback texts, contacts) travels in batches, so only HTTPS is accepted,
// except plain HTTP to this machine (127.0.0.1, ::1, localhost).
bool isAllowed(const QUrl &url);

} // namespace TelemetryEndpoint
