#pragma once

#include "JsonFile.h"

#include <QJsonArray>
#include <QJsonObject>

// The storage folder with notes.json, events.json and settings.json.
class StoreFiles final
{
public:
    explicit StoreFiles(const QString &folder);

    const QString &folder() const { return m_folder; }
    // Folder + "/" + fileName.
    QString filePath(const QString &fileName) const;
    // Creates the folder and its parents when missing.
    bool ensureFolder() const;

    QJsonArray loadNotes();
    QJsonArray loadEvents();
    QJsonObject loadSettings();

    bool saveNotes(const QJsonArray &notes) const;
    bool saveEvents(const QJsonArray &events) const;
    bool saveSettings(const QJsonObject &settings) const;

private:
    QString m_folder;
    JsonFile m_notes;
    JsonFile m_events;
    JsonFile m_settings;
};
