/*
 * Builds the upload URL and decides which configured URLs are acceptable, in functions that keep
 * no state.
 */
#include "TelemetryEndpoint.h"

#include "TelemetryBuildConfig.h"

#include <QString>

namespace TelemetryEndpoint {

QUrl batchUrl(const QString &server)
{
    if (server.isEmpty())
        return {};
    // The path starts with a slash, so resolving replaces a path the server address carries
    // instead of extending it; scheme, host and port stay.
    return QUrl(server).resolved(QUrl(QStringLiteral("/api/telemetry/batch")));
}

QUrl defaultUrl()
{
    return batchUrl(QString::fromUtf8(DefaultTelemetryServer));
}

bool isFormerDefault(const QUrl &url)
{
    return url == QUrl(QStringLiteral("http://127.0.0.1:8765/api/telemetry/batch"));
}

bool isAllowed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    const QString host = url.host();
    return url.scheme() == QLatin1String("http")
        && (host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") || host == QLatin1String("localhost"));
}

} // namespace TelemetryEndpoint
