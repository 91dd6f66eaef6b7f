#pragma once

#include <QJsonObject>
#include <QString>

// The settings object: its keys, defaults and reading rules.
namespace Settings {

// URL the usage-event queue is uploaded to unless settings.json names another.
QString defaultTelemetryEndpoint();

// Every settings key with its default; "storagePath" mirrors `storagePath`.
QJsonObject defaults(const QString &storagePath);

// A text setting, or `fallback` when the stored value is not a JSON string.
QString text(const QJsonObject &settings, const QString &key, const QString &fallback);
// A boolean setting, or `fallback` when the stored value is not a JSON boolean.
bool boolean(const QJsonObject &settings, const QString &key, bool fallback);
// A whole-number setting, or `fallback` when the stored value is not a whole JSON number.
int wholeNumber(const QJsonObject &settings, const QString &key, int fallback);
// A number clamped to 0..1 (numeric text counts); `fallback`, unclamped, when it is no number.
double unitSetting(const QJsonObject &settings, const QString &key, double fallback);

} // namespace Settings
