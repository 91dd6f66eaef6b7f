#include "SettingsTable.h"

namespace SettingsTable {

namespace {

const QStringList ThemeValues {QStringLiteral("system"), QStringLiteral("light"), QStringLiteral("dark")};

Setting text(const QString &key, const QJsonValue &defaultValue, const QStringList &allowed = {})
{
    return {key, Kind::Text, defaultValue, allowed};
}

Setting boolean(const QString &key, bool defaultValue)
{
    return {key, Kind::Boolean, defaultValue, {}};
}

Setting unit(const QString &key, double defaultValue, Effects effects = {})
{
    return {key, Kind::Unit, defaultValue, {}, 0.0, 1.0, effects};
}

QList<Setting> buildTable()
{
    return {
        text(QStringLiteral("theme"), QStringLiteral("system"), ThemeValues),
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
        unit(QStringLiteral("mainWindowOpacity"), 0.3, Effect::MarksOpacityOverridden),
        boolean(QStringLiteral("mainWindowOpacityUserOverridden"), false),
        unit(QStringLiteral("mainRightPanelOpacity"), 0.8),
        unit(QStringLiteral("mainWallpaperBlur"), 0.3),
        text(QStringLiteral("mainWallpaperMode"),
             QStringLiteral("default"),
             {QStringLiteral("default"), QStringLiteral("system"), QStringLiteral("custom")}),
        text(QStringLiteral("mainCustomWallpaperPath"), QString()),
        boolean(QStringLiteral("telemetryEnabled"), true),
        text(QStringLiteral("telemetryEndpoint"), defaultTelemetryEndpoint()),
        text(QStringLiteral("noteSummaryTemplate"), QJsonValue::Undefined),
        text(QStringLiteral("weekSummaryTemplate"), QJsonValue::Undefined),
        text(QStringLiteral("monthSummaryTemplate"), QJsonValue::Undefined),
        {QStringLiteral("darkThemeMainAppearanceVersion"), Kind::WholeNumber, QJsonValue::Undefined, {}},
    };
}

} // namespace

QString defaultTelemetryEndpoint()
{
    return QStringLiteral("http://127.0.0.1:8765/api/telemetry/batch");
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
