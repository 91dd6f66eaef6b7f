/*
 * Keeps the current settings in one JSON object in memory and moves it to and from settings.json.
 * The constructor fills it with defaults, load() lays the stored keys over them, set() and
 * setValue() change memory alone, and commit() writes and signals. Reads apply the table's rules
 * to that same object, so they see changes that are not yet written.
 */
#include "SettingsStore.h"

#include "StorageFolder.h"

#include <QJsonDocument>

namespace {

const QString StoragePathKey = QStringLiteral("storagePath");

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
    // Comes after the merge so that a path stored in the file cannot replace the real folder.
    m_values.insert(StoragePathKey, m_folder);
    m_loaded = true;
}

QString SettingsStore::text(const QString &key) const
{
    return SettingsTable::text(m_values, key);
}

bool SettingsStore::boolean(const QString &key) const
{
    return SettingsTable::boolean(m_values, key);
}

int SettingsStore::wholeNumber(const QString &key) const
{
    return SettingsTable::wholeNumber(m_values, key);
}

double SettingsStore::unit(const QString &key) const
{
    return SettingsTable::unit(m_values, key);
}

double SettingsStore::unitSetting(const QString &key, double fallback) const
{
    return SettingsTable::unitSetting(m_values, key, fallback);
}

SettingsTable::Effects SettingsStore::set(const QString &key, const QVariant &value)
{
    const SettingsTable::Setting *setting = SettingsTable::find(key);
    const SettingsTable::Effects effects = setting ? setting->effects : SettingsTable::Effects();
    if (effects.testFlag(SettingsTable::Effect::MarksOpacityOverridden))
        m_values.insert(QStringLiteral("mainWindowOpacityUserOverridden"), true);
    m_values.insert(key, QJsonValue::fromVariant(value));
    // Set again last, so an update of storagePath itself leaves the folder unchanged.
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
    // Sent even when the write failed, since the values in memory may have changed already.
    Q_EMIT settingsChanged();
    return written;
}

bool SettingsStore::save()
{
    // Before load() memory starts from the defaults, and writing them would replace the user's
    // stored settings.
    return m_loaded && m_file.save(QJsonDocument(m_values));
}
