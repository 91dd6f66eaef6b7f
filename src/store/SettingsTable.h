#pragma once

#include <QFlags>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Every known settings key in one place: its type, default, the values it takes and what
// changing it through updateSetting sets off. Keys not listed here are stored as given.
namespace SettingsTable {

enum class Kind {
    Text, // a JSON string; anything else reads as the default
    Boolean, // a JSON boolean; anything else reads as the default
    WholeNumber, // a whole JSON number; anything else reads as the default
    Unit, // a number or numeric text, clamped to 0..1; anything else reads as the default
};

// What follows an update of the key, besides writing settings.json.
enum class Effect {
    // The user chose the main window's opacity: automatic opacity stops overriding it.
    MarksOpacityOverridden = 0x1,
    // The telemetry queue takes the new switch or endpoint at once.
    ConfiguresTelemetry = 0x2,
    // The theme changed: the toolkit's palette and the main window's default strengths follow.
    AppliesTheme = 0x4,
    // The main window's wallpaper or its tint changed: the wallpaper is resolved again.
    RefreshesWallpaper = 0x8,
};
Q_DECLARE_FLAGS(Effects, Effect)

struct Setting
{
    QString key;
    Kind kind;
    QJsonValue defaultValue; // undefined: the key is absent until something stores it
    QStringList allowedValues; // for texts the scenes offer a choice of, in their order; empty: any
    double minimum = 0.0; // for numbers: the range and step of the control that sets them
    double maximum = 0.0;
    Effects effects = {};
    double step = 0.0;
    QString otherValuesReadAs = {}; // the choice a text outside allowedValues is shown as; empty: none
};

// The table, in the order the keys are documented.
const QList<Setting> &settings();
// The row of `key`, or null for a key the table does not know.
const Setting *find(const QString &key);

// The default of every key that has one; "storagePath" mirrors `storagePath`.
QJsonObject defaults(const QString &storagePath);

// Reading rules over a settings object; each falls back to the key's default in the table.
// The key's text, or its default when the stored value is not a JSON string.
QString text(const QJsonObject &values, const QString &key);
// The key's boolean, or its default when the stored value is not a JSON boolean.
bool boolean(const QJsonObject &values, const QString &key);
// The key's whole number, or its default when the stored value is not a whole JSON number.
int wholeNumber(const QJsonObject &values, const QString &key);
// The key's number clamped to 0..1 (numeric text counts), or its default when it is no number.
double unit(const QJsonObject &values, const QString &key);
// The same with an explicit fallback, which is returned unclamped.
double unitSetting(const QJsonObject &values, const QString &key, double fallback);
// The key's number (whole or unit, as above) within the range of its control.
double inRange(const QJsonObject &values, const QString &key);
// The position of the key's text among its allowed values; a text outside them counts as
// otherValuesReadAs, and -1 when that is empty too.
int choiceIndex(const QJsonObject &values, const QString &key);

// The key's row for the scenes: "key", "defaultValue", "choices", "minimum", "maximum", "step",
// and the value read from `values`: "value" (numbers within their range) and, for keys with
// choices, "choiceIndex". An empty map for a key the table does not know.
QVariantMap entry(const QJsonObject &values, const QString &key);
// The entry of every key, by key.
QVariantMap entries(const QJsonObject &values);

// URL the usage-event queue is uploaded to unless settings.json names another.
QString defaultTelemetryEndpoint();

} // namespace SettingsTable

Q_DECLARE_OPERATORS_FOR_FLAGS(SettingsTable::Effects)
