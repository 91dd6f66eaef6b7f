#pragma once

#include <QJsonDocument>
#include <QString>

// One store file holding a single JSON document (array or object).
//
// Writes are atomic: a temporary file is written and renamed over the old one, so a crash
// leaves either the old or the new content. A file that exists but cannot be read as the
// expected document is moved aside under a timestamped name before anything replaces it;
// if that move fails, the file is never written during this run.
class JsonFile final
{
public:
    enum class Shape { Array, Object };

    JsonFile(QString path, Shape shape);

    const QString &path() const { return m_path; }

    // Reads the document; a missing, unreadable or mistyped file gives an empty one.
    QJsonDocument load();
    // Replaces the file with `document`, indented. Returns false (and logs) on failure.
    bool save(const QJsonDocument &document) const;

    // Name of the copy made by the last load, or empty when none was made.
    const QString &keptAsidePath() const { return m_keptAsidePath; }

private:
    QJsonDocument emptyDocument() const;
    void keepAside(const QString &reason);

    QString m_path;
    Shape m_shape;
    QString m_keptAsidePath;
    bool m_writeBlocked = false;
};

// Writes `data` to `path` through a temporary file, synced to disk, and a rename. When any step
// fails the previous file stays as it was; the failure is logged with the path and the
// system's error text, and false returned.
bool writeFileAtomically(const QString &path, const QByteArray &data);
