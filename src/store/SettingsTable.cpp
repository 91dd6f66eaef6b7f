/*
 * Holds a table of settings with their defaults, limits and effects, and interprets a settings
 * object by it. The table is built once, on first use, by small row builders; find() looks a row
 * up by key, and the typed readers take the default from it when a stored value has the wrong
 * type. inRange() and choiceIndex() refine those readings for controls, and entry() gathers a row
 * and its readings into a map. Reading changes neither the table nor the object passed in.
 */
#include "SettingsTable.h"

#include "telemetry/TelemetryEndpoint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace SettingsTable {

namespace {

// The main window's strengths move in steps of 0.005.
constexpr double StrengthStep = 0.005;
// The todo backgrounds' strengths go up to 0.6, the right panel's to 0.8.
constexpr double TodoAlphaMaximum = 0.6;
constexpr double RightPanelMaximum = 0.8;

// Makes a text row, whose range stays zero. The builders text(), boolean() and unit() share their
// names with the readers further down; the argument types decide which one is called.
Setting text(const QString &key, const QJsonValue &defaultValue, const QStringList &allowed = {}, Effects effects = {})
{
    return {key, Kind::Text, defaultValue, allowed, 0.0, 0.0, effects};
}

// A theme choice, in the order the note colour choice offers it; any other text draws dark.
Setting theme(const QString &key, Effects effects = {})
{
    Setting setting = text(key,
                           QStringLiteral("system"),
                           {QStringLiteral("system"), QStringLiteral("dark"), QStringLiteral("light")},
                           effects);
    setting.otherValuesReadAs = QStringLiteral("dark");
    return setting;
}

Setting boolean(const QString &key, bool defaultValue)
{
    return {key, Kind::Boolean, defaultValue, {}};
}

// The maximum takes effect in inRange(), while the reader unit() clamps to 1. With a maximum of
// 0.6, a stored 0.9 reads as 0.9 through unit() and as 0.6 through inRange().
Setting unit(const QString &key, double defaultValue, double maximum = 1.0, Effects effects = {})
{
    return {key, Kind::Unit, defaultValue, {}, 0.0, maximum, effects, StrengthStep};
}

Setting withEffects(Setting setting, Effects effects)
{
    setting.effects = effects;
    return setting;
}

Setting readingOthersAs(Setting setting, const QString &choice)
{
    setting.otherValuesReadAs = choice;
    return setting;
}

// Runs inside the initialization of the static list in settings(), so nothing called from here may
// use settings() or find(): entering that initialization again is undefined.
QList<Setting> buildTable()
{
    return {
        theme(QStringLiteral("theme"), Effect::AppliesTheme),
        theme(QStringLiteral("noteTheme")),
        readingOthersAs(text(QStringLiteral("priorityStyle"),
                             QStringLiteral("colorful"),
                             {QStringLiteral("colorful"), QStringLiteral("simple")}),
                        QStringLiteral("colorful")),
        boolean(QStringLiteral("todosWrapEnabled"), true),
        {QStringLiteral("opacity"), Kind::WholeNumber, 60, {}, 0.0, 100.0, {}, 1.0},
        // Mirrors the storage folder; a stored value has no effect.
        text(QStringLiteral("storagePath"), QString()),
        unit(QStringLiteral("mainDefaultTodoAlphaLight"), 0.445, TodoAlphaMaximum),
        unit(QStringLiteral("mainPriorityTodoAlphaLight"), 0.275, TodoAlphaMaximum),
        unit(QStringLiteral("mainDefaultTodoAlphaDark"), 0.13, TodoAlphaMaximum),
        unit(QStringLiteral("mainPriorityTodoAlphaDark"), 0.21, TodoAlphaMaximum),
        unit(QStringLiteral("mainWindowOpacity"),
             0.3,
             1.0,
             Effects(Effect::MarksOpacityOverridden) | Effect::RefreshesWallpaper),
        boolean(QStringLiteral("mainWindowOpacityUserOverridden"), false),
        unit(QStringLiteral("mainRightPanelOpacity"), 0.8, RightPanelMaximum, Effect::RefreshesWallpaper),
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

// An unknown key gives null and some rows hold undefined; both convert to an empty text, false or
// 0, so the readers need no separate check.
QJsonValue defaultOf(const QString &key)
{
    const Setting *setting = find(key);
    return setting ? setting->defaultValue : QJsonValue();
}

// The text " 0.4 " counts as 0.4, while a boolean, null or unparsable text gives no value. Keeping
// that apart from 0 lets the caller apply its own fallback.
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
    // The first test rejects fractions and not-a-number; the range tests must precede the cast,
    // which is undefined for values int cannot hold. A stored 60.5 or 3e9 for opacity gives its
    // default, 60.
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

double inRange(const QJsonObject &values, const QString &key)
{
    const Setting *setting = find(key);
    if (!setting)
        return 0.0;
    // The type rule runs first, then the control's range: opacity 150 becomes 100, while opacity
    // 60.5 falls back to 60. A row whose range is zero at both ends gives 0 whatever is stored.
    const double number = setting->kind == Kind::WholeNumber ? wholeNumber(values, key) : unit(values, key);
    return std::clamp(number, setting->minimum, setting->maximum);
}

int choiceIndex(const QJsonObject &values, const QString &key)
{
    const Setting *setting = find(key);
    if (!setting)
        return -1;
    // text() has already turned a wrong JSON type into the default, so a theme stored as the
    // number 5 gives "system" at 0, whereas the unlisted text "blue" counts as "dark" at 1.
    // mainWallpaperMode names no substitute, so an unlisted text there gives -1.
    const qsizetype index = setting->allowedValues.indexOf(text(values, key));
    return static_cast<int>(index >= 0 ? index : setting->allowedValues.indexOf(setting->otherValuesReadAs));
}

QVariantMap entry(const QJsonObject &values, const QString &key)
{
    const Setting *setting = find(key);
    if (!setting)
        return {};
    QVariantMap row {
        {QStringLiteral("key"), setting->key},
        {QStringLiteral("defaultValue"), setting->defaultValue.toVariant()},
        {QStringLiteral("choices"), setting->allowedValues},
        {QStringLiteral("minimum"), setting->minimum},
        {QStringLiteral("maximum"), setting->maximum},
        {QStringLiteral("step"), setting->step},
    };
    switch (setting->kind) {
    case Kind::Text:
        row.insert(QStringLiteral("value"), text(values, key));
        if (!setting->allowedValues.isEmpty())
            row.insert(QStringLiteral("choiceIndex"), choiceIndex(values, key));
        break;
    case Kind::Boolean:
        row.insert(QStringLiteral("value"), boolean(values, key));
        break;
    case Kind::WholeNumber:
    case Kind::Unit:
        // A number row without a range, such as darkThemeMainAppearanceVersion, gets an invalid
        // value here; inRange() would turn whatever number is stored into 0.
        row.insert(QStringLiteral("value"), setting->maximum > setting->minimum ? inRange(values, key) : QVariant());
        break;
    }
    return row;
}

QVariantMap entries(const QJsonObject &values)
{
    QVariantMap rows;
    for (const Setting &setting : settings())
        rows.insert(setting.key, entry(values, setting.key));
    return rows;
}

QString defaultTelemetryEndpoint()
{
    return TelemetryEndpoint::defaultUrl().toString();
}

const QList<Setting> &settings()
{
    // Built on the first call and constant afterwards, which keeps the pointers from find() valid
    // for as long as the static list lives. The language makes concurrent first calls wait for a
    // single construction.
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
        // Keys without a default stay absent, so their presence in the object shows that something
        // stored them.
        if (!setting.defaultValue.isUndefined())
            values.insert(setting.key, setting.defaultValue);
    }
    // Replaces the empty path that the storagePath row supplies.
    values.insert(QStringLiteral("storagePath"), storagePath);
    return values;
}

} // namespace SettingsTable
