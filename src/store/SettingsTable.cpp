#include "SettingsTable.h"

#include "telemetry/TelemetryEndpoint.h"

#include <cmath>
#include <limits>
#include <optional>

namespace SettingsTable {

namespace {

const QStringList ThemeValues {QStringLiteral("system"), QStringLiteral("light"), QStringLiteral("dark")};

Setting text(const QString &key, const QJsonValue &defaultValue, const QStringList &allowed = {}, Effects effects = {})
{
    return {key, Kind::Text, defaultValue, allowed, 0.0, 0.0, effects};
}

Setting boolean(const QString &key, bool defaultValue)
{
    return {key, Kind::Boolean, defaultValue, {}};
}

Setting unit(const QString &key, double defaultValue, Effects effects = {})
{
    return {key, Kind::Unit, defaultValue, {}, 0.0, 1.0, effects};
}

Setting withEffects(Setting setting, Effects effects)
{
    setting.effects = effects;
    return setting;
}

QList<Setting> buildTable()
{
    return {
        text(QStringLiteral("theme"), QStringLiteral("system"), ThemeValues, Effect::AppliesTheme),
        text(QStringLiteral("noteTheme"), QStringLiteral("system"), ThemeValues),
        text(QStringLiteral("priorityStyle"),
             QStringLiteral("colorful"),
             {QStringLiteral("colorful"), QStringLiteral("simple")}),
        boolean(QStringLiteral("todosWrapEnabled"), true),
        {QStringLiteral("opacity"), Kind::WholeNumber, 60, {}, 0.0, 100.0},
        // Mirrors the storage folder; a stored value has no effect.
        text(QStringLiteral("storagePath"), QString()),
        unit(QStringLiteral("mainDefaultTodoAlphaLight"), 0.445),
        unit(QStringLiteral("mainPriorityTodoAlphaLight"), 0.275),
        unit(QStringLiteral("mainDefaultTodoAlphaDark"), 0.13),
        unit(QStringLiteral("mainPriorityTodoAlphaDark"), 0.21),
        unit(QStringLiteral("mainWindowOpacity"),
             0.3,
             Effects(Effect::MarksOpacityOverridden) | Effect::RefreshesWallpaper),
        boolean(QStringLiteral("mainWindowOpacityUserOverridden"), false),
        unit(QStringLiteral("mainRightPanelOpacity"), 0.8, Effect::RefreshesWallpaper),
        unit(QStringLiteral("mainWallpaperBlur"), 0.3),
        text(QStringLiteral("mainWallpaperMode"),
             QStringLiteral("default"),
             {QStringLiteral("default"), QStringLiteral("system"), QStringLiteral("custom")},
             Effect::RefreshesWallpaper),
        text(QStringLiteral("mainCustomWallpaperPath"), QString(), {}, Effect::RefreshesWallpaper),
        withEffects(boolean(QStringLiteral("telemetryEnabled"), true), Effect::ConfiguresTelemetry),
        withEffects(text(QStringLiteral("telemetryEndpoint"), defaultTelemetryEndpoint()), Effect::ConfiguresTelemetry),
        text(QStringLiteral("noteSummaryTemplate"), QJsonValue::Undefined),
        text(QStringLiteral("weekSummaryTemplate"), QJsonValue::Undefined),
        text(QStringLiteral("monthSummaryTemplate"), QJsonValue::Undefined),
        {QStringLiteral("darkThemeMainAppearanceVersion"), Kind::WholeNumber, QJsonValue::Undefined, {}},
    };
}

QJsonValue defaultOf(const QString &key)
{
    const Setting *setting = find(key);
    return setting ? setting->defaultValue : QJsonValue();
}

std::optional<double> numberOf(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

} // namespace

QString text(const QJsonObject &values, const QString &key)
{
    const QJsonValue value = values.value(key);
    return value.isString() ? value.toString() : defaultOf(key).toString();
}

bool boolean(const QJsonObject &values, const QString &key)
{
    const QJsonValue value = values.value(key);
    return value.isBool() ? value.toBool() : defaultOf(key).toBool();
}

int wholeNumber(const QJsonObject &values, const QString &key)
{
    const QJsonValue value = values.value(key);
    const int fallback = defaultOf(key).toInt();
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(number);
}

double unit(const QJsonObject &values, const QString &key)
{
    return unitSetting(values, key, defaultOf(key).toDouble());
}

double unitSetting(const QJsonObject &values, const QString &key, double fallback)
{
    const std::optional<double> number = numberOf(values.value(key));
    if (!number)
        return fallback;
    // Not-a-number is not above 0 either.
    if (!(*number > 0.0))
        return 0.0;
    return *number > 1.0 ? 1.0 : *number;
}

QString defaultTelemetryEndpoint()
{
    return TelemetryEndpoint::defaultUrl().toString();
}

const QList<Setting> &settings()
{
    static const QList<Setting> table = buildTable();
    return table;
}

const Setting *find(const QString &key)
{
    for (const Setting &setting : settings()) {
        if (setting.key == key)
            return &setting;
    }
    return nullptr;
}

QJsonObject defaults(const QString &storagePath)
{
    QJsonObject values;
    for (const Setting &setting : settings()) {
        if (!setting.defaultValue.isUndefined())
            values.insert(setting.key, setting.defaultValue);
    }
    values.insert(QStringLiteral("storagePath"), storagePath);
    return values;
}

} // namespace SettingsTable
