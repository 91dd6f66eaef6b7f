#pragma once

#include "SettingsTable.h"
#include "files/JsonFile.h"

#include <QJsonObject>
#include <QObject>
#include <QVariant>

// The settings object and settings.json. Typed reads fall back to the table's defaults;
// updates are written through and announced.
class SettingsStore final : public QObject
{
    Q_OBJECT
public:
    // The settings of `folder`, holding the table's defaults until load().
    explicit SettingsStore(const QString &folder, QObject *parent = nullptr);

    const QString &filePath() const { return m_file.path(); }
    // Tells `observer` of the file's copies kept aside and of every save.
    void setFileObserver(JsonFileObserver *observer) { m_file.setObserver(observer); }
    // Copies every key of settings.json over the defaults (unknown keys too) and mirrors the
    // storage folder in "storagePath". Writes nothing and announces nothing.
    void load();

    const QJsonObject &values() const { return m_values; }

    // The key's text, or its default when the stored value is not a JSON string.
    QString text(const QString &key) const;
    // The key's boolean, or its default when the stored value is not a JSON boolean.
    bool boolean(const QString &key) const;
    // The key's whole number, or its default when the stored value is not a whole JSON number.
    int wholeNumber(const QString &key) const;
    // The key's number clamped to 0..1 (numeric text counts), or its default when it is no number.
    double unit(const QString &key) const;
    // The same with an explicit fallback, which is returned unclamped.
    double unitSetting(const QString &key, double fallback) const;

    // Stores `value` under `key` in memory (any key, any value, converted to JSON) with the
    // table's own consequences for the store, and returns the key's effects; commit() writes.
    SettingsTable::Effects set(const QString &key, const QVariant &value);
    // Stores a JSON value in memory without effects, e.g. a rule that repairs settings.
    void setValue(const QString &key, const QJsonValue &value);
    // Writes settings.json, then announces the change.
    bool commit();
    // Writes settings.json as it is in memory (on exit). Does nothing before load().
    bool save();

Q_SIGNALS:
    void settingsChanged();

private:
    QString m_folder;
    JsonFile m_file;
    QJsonObject m_values;
    bool m_loaded = false;
};
