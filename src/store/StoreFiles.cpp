/*
 * Maps one storage folder to three JSON files and converts between their documents and plain
 * arrays or objects. Each load or save goes straight to the matching file member, and this class
 * holds no content of its own between calls. The save methods do not call ensureFolder(); creating
 * the folder is a separate step.
 */
#include "StoreFiles.h"

#include <QDebug>
#include <QDir>

// The file members call filePath() while they are built, and that reads m_folder, so m_folder must
// stay declared before them.
StoreFiles::StoreFiles(const QString &folder)
    : m_folder(folder)
    , m_notes(filePath(QStringLiteral("notes.json")), JsonFile::Shape::Array)
    , m_events(filePath(QStringLiteral("events.json")), JsonFile::Shape::Array)
    , m_settings(filePath(QStringLiteral("settings.json")), JsonFile::Shape::Object)
{ }

QString StoreFiles::filePath(const QString &fileName) const
{
    return m_folder + QLatin1Char('/') + fileName;
}

bool StoreFiles::ensureFolder() const
{
    if (QDir().mkpath(m_folder))
        return true;
    qWarning().noquote() << "Failed to create the storage folder" << m_folder;
    return false;
}

QJsonArray StoreFiles::loadNotes()
{
    return m_notes.load().array();
}

QJsonArray StoreFiles::loadEvents()
{
    return m_events.load().array();
}

QJsonObject StoreFiles::loadSettings()
{
    return m_settings.load().object();
}

bool StoreFiles::saveNotes(const QJsonArray &notes) const
{
    return m_notes.save(QJsonDocument(notes));
}

bool StoreFiles::saveEvents(const QJsonArray &events) const
{
    return m_events.save(QJsonDocument(events));
}

bool StoreFiles::saveSettings(const QJsonObject &settings) const
{
    return m_settings.save(QJsonDocument(settings));
}
