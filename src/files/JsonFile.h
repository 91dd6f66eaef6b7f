#pragma once

#include <QJsonDocument>
#include <QString>

// Told what happens to a store file that the user has to hear about.
class JsonFileObserver
{
public:
    virtual ~JsonFileObserver() = default;
    // The file at `path` could not be read and was moved to `copy`.
    virtual void keptAside(const QString &path, const QString &copy) = 0;
    // A save of `document` to `path` ended; `error` is empty when it succeeded, else the reason.
    virtual void saved(const QString &path, const QJsonDocument &document, const QString &error) = 0;
};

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

    // Tells `observer` (when not null) of every copy kept aside and every save from now on.
    void setObserver(JsonFileObserver *observer) { m_observer = observer; }

private:
    QJsonDocument emptyDocument() const;
    void keepAside(const QString &reason);

    QString m_path;
    Shape m_shape;
    QString m_keptAsidePath;
    // Why the file is not written during this run; empty while it may be.
    QString m_writeBlocked;
    JsonFileObserver *m_observer = nullptr;
};

// How far a write goes before the rename makes it the file's content.
enum class WriteSync {
    // The data is on disk: the file survives a power cut.
    ToDisk,
    // The data is handed to the system: the file survives the end of the process, while a power
    // cut may lose the latest writes. For files rewritten often that are cheap to lose, where a
    // sync per write would cost the UI thread milliseconds each time.
    ToSystem,
};

// Who may read a written file.
enum class FileAccess {
    // Only the user (0600): what the app keeps holds personal notes, device ids and contacts.
    OwnerOnly,
    // As the user's umask (or the replaced file) says: a file the user chose, such as an export.
    UserDefault,
};

// Writes `data` to `path` through a temporary file and a rename. When any step fails the
// previous file stays as it was; the failure is logged with the path and the system's error
// text, and false returned, with that text in `error` when given.
bool writeFileAtomically(const QString &path,
                         const QByteArray &data,
                         QString *error = nullptr,
                         WriteSync sync = WriteSync::ToDisk,
                         FileAccess access = FileAccess::OwnerOnly);
