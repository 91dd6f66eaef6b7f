/*
 * Builds a settings object filled with default values and reads single values back out of one by
 * strict rules. The readers check the JSON type first: a missing key or a value of the wrong type
 * gives the caller's fallback. Nothing here keeps state, and the readers do not consult
 * defaults(), so a caller that wants the same default for a missing key has to pass it as the
 * fallback.
 */
#include "Settings.h"

#include <cmath>
#include <limits>

namespace Settings {

QString defaultTelemetryEndpoint()
{
    return QStringLiteral("http://127.0.0.1:8765/api/telemetry/batch");
}

QJsonObject defaults(const QString &storagePath)
{
    return QJsonObject {
        {QStringLiteral("theme"), QStringLiteral("system")},
        {QStringLiteral("noteTheme"), QStringLiteral("system")},
        {QStringLiteral("priorityStyle"), QStringLiteral("colorful")},
        {QStringLiteral("todosWrapEnabled"), true},
        {QStringLiteral("opacity"), 60},
        {QStringLiteral("storagePath"), storagePath},
        {QStringLiteral("mainDefaultTodoAlphaLight"), 0.445},
        {QStringLiteral("mainPriorityTodoAlphaLight"), 0.275},
        {QStringLiteral("mainDefaultTodoAlphaDark"), 0.13},
        {QStringLiteral("mainPriorityTodoAlphaDark"), 0.21},
        {QStringLiteral("mainWindowOpacity"), 0.3},
        {QStringLiteral("mainWindowOpacityUserOverridden"), false},
        {QStringLiteral("mainRightPanelOpacity"), 0.8},
        {QStringLiteral("mainWallpaperBlur"), 0.3},
        {QStringLiteral("mainWallpaperMode"), QStringLiteral("default")},
        {QStringLiteral("mainCustomWallpaperPath"), QString()},
        {QStringLiteral("telemetryEnabled"), true},
        {QStringLiteral("telemetryEndpoint"), defaultTelemetryEndpoint()},
    };
}

QString text(const QJsonObject &settings, const QString &key, const QString &fallback)
{
    const QJsonValue value = settings.value(key);
    return value.isString() ? value.toString() : fallback;
}

bool boolean(const QJsonObject &settings, const QString &key, bool fallback)
{
    const QJsonValue value = settings.value(key);
    return value.isBool() ? value.toBool() : fallback;
}

int wholeNumber(const QJsonObject &settings, const QString &key, int fallback)
{
    const QJsonValue value = settings.value(key);
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    // A fraction fails the first test, and so does not-a-number, which is unequal to itself. The
    // range is checked before the cast because converting a double that int cannot hold is
    // undefined: 60.0 gives 60, while 60.5 and 3e9 give the fallback.
    if (std::trunc(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(number);
}

double unitSetting(const QJsonObject &settings, const QString &key, double fallback)
{
    const QJsonValue value = settings.value(key);
    double number = 0.0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return fallback;
    } else {
        return fallback;
    }
    // Written as a negation so that not-a-number, which numeric text can parse to, also ends at 0;
    // 1.7 becomes 1 and the text " 0.4 " gives 0.4.
    if (!(number > 0.0))
        return 0.0;
    return number > 1.0 ? 1.0 : number;
}

} // namespace Settings
