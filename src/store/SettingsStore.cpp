#include "SettingsStore.h"

#include "StorageFolder.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString StoragePathKey = QStringLiteral("storagePath");

QJsonValue defaultOf(const QString &key)
{
    const SettingsTable::Setting *setting = SettingsTable::find(key);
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

SettingsStore::SettingsStore(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_file(StorageFolder::filePath(folder, QStringLiteral("settings.json")), JsonFile::Shape::Object)
    , m_values(SettingsTable::defaults(folder))
{ }

void SettingsStore::load()
{
    const QJsonObject stored = m_file.load().object();
    for (auto it = stored.begin(); it != stored.end(); ++it)
        m_values.insert(it.key(), it.value());
    m_values.insert(StoragePathKey, m_folder);
    m_loaded = true;
}

QString SettingsStore::text(const QString &key) const
{
    const QJsonValue value = m_values.value(key);
    return value.isString() ? value.toString() : defaultOf(key).toString();
}

bool SettingsStore::boolean(const QString &key) const
{
    const QJsonValue value = m_values.value(key);
    return value.isBool() ? value.toBool() : defaultOf(key).toBool();
}

int SettingsStore::wholeNumber(const QString &key) const
{
    const QJsonValue value = m_values.value(key);
    const int fallback = defaultOf(key).toInt();
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(number);
}

double SettingsStore::unit(const QString &key) const
{
    return unitSetting(key, defaultOf(key).toDouble());
}

double SettingsStore::unitSetting(const QString &key, double fallback) const
{
    const std::optional<double> number = numberOf(m_values.value(key));
    if (!number)
        return fallback;
    // Not-a-number is not above 0 either.
    if (!(*number > 0.0))
        return 0.0;
    return *number > 1.0 ? 1.0 : *number;
}

SettingsTable::Effects SettingsStore::set(const QString &key, const QVariant &value)
{
    const SettingsTable::Setting *setting = SettingsTable::find(key);
    const SettingsTable::Effects effects = setting ? setting->effects : SettingsTable::Effects();
    if (effects.testFlag(SettingsTable::Effect::MarksOpacityOverridden))
        m_values.insert(QStringLiteral("mainWindowOpacityUserOverridden"), true);
    m_values.insert(key, QJsonValue::fromVariant(value));
    m_values.insert(StoragePathKey, m_folder);
    return effects;
}

void SettingsStore::setValue(const QString &key, const QJsonValue &value)
{
    m_values.insert(key, value);
}

bool SettingsStore::commit()
{
    const bool written = m_file.save(QJsonDocument(m_values));
    Q_EMIT settingsChanged();
    return written;
}

bool SettingsStore::save()
{
    return m_loaded && m_file.save(QJsonDocument(m_values));
}
