#pragma once

// Fixtures shared by the editing tests: a throw-away home with a seeded notes.json, an app
// started on it with spies on its signals, a scripted file chooser and small record builders.

#include "TestSupport.h"
#include "app/TodoApp.h"
#include "platform/FileChooser.h"
#include "store/NotesStore.h"
#include "windows/NoteWindows.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <utility>

namespace EditingSupport {

using namespace Qt::Literals::StringLiterals;
using TestSupport::readFile;
using TestSupport::readJson;
using TestSupport::TemporaryHome;
using TestSupport::writeFile;

inline QJsonArray readNotesArray(const QString &path)
{
    return QJsonDocument::fromJson(readFile(path)).array();
}

// A todo record as the app stores it; an empty priority leaves the key out.
inline QJsonObject todo(const QString &id, const QString &text, bool completed = false, const QString &priority = {})
{
    QJsonObject record {{u"id"_s, id}, {u"text"_s, text}, {u"completed"_s, completed}};
    if (!priority.isEmpty())
        record.insert(u"priority"_s, priority);
    return record;
}

inline QJsonObject note(const QString &id, const QString &title, const QJsonArray &todos)
{
    return {{u"id"_s, id}, {u"title"_s, title}, {u"todos"_s, todos}, {u"createdDate"_s, u"2024-06-01T08:00:00"_s}};
}

// Ids of the todos of a note, in stored order.
inline QStringList todoIds(const QJsonObject &note)
{
    QStringList ids;
    for (const QJsonValue &value : note.value(u"todos"_s).toArray())
        ids.append(value.toObject().value(u"id"_s).toString());
    return ids;
}

// A file's content and modification time; a rewrite with equal bytes still changes the time
// because seeded files are dated in the past.
struct FileStamp
{
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileStamp &) const = default;
};

inline FileStamp stampOf(const QString &path)
{
    return {readFile(path), QFileInfo(path).fileTime(QFileDevice::FileModificationTime)};
}

inline bool backdate(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(12, 0)), QFileDevice::FileModificationTime);
}

// Answers the file dialogs of export and import, and remembers what they were asked.
class ScriptedChooser final : public FileChooser
{
public:
    struct Request
    {
        QString title;
        QString startPath;
        QString filter;
    };
    struct Script
    {
        QString saveAnswer;
        QString openAnswer;
        QList<Request> saveRequests;
        QList<Request> openRequests;
    };

    explicit ScriptedChooser(std::shared_ptr<Script> script)
        : m_script(std::move(script))
    { }

    QString saveFileName(const QString &title, const QString &startPath, const QString &filter) override
    {
        m_script->saveRequests.append({title, startPath, filter});
        return m_script->saveAnswer;
    }
    QString openFileName(const QString &title, const QString &startPath, const QString &filter) override
    {
        m_script->openRequests.append({title, startPath, filter});
        return m_script->openAnswer;
    }

private:
    std::shared_ptr<Script> m_script;
};

// An app started on a notes.json holding `notes` and telemetry switched off, with the file
// chooser scripted and spies on notesChanged and on every usage event.
class StartedApp final
{
public:
    explicit StartedApp(const QJsonArray &notes, const QString &homeParent = {})
        : home(homeParent)
        , seeded(seed(home, notes))
        , usage(app.usageEvents(), &UsageEventHook::reported)
        , notesChanged(&app, &TodoApp::notesChanged)
        , chooser(std::make_shared<ScriptedChooser::Script>())
    {
        app.start();
        // The tests look at the events of their operations, not at the session's start.
        usage.clear();
        app.setFileChooser(std::make_unique<ScriptedChooser>(chooser));
    }

    bool isValid() const { return seeded && usage.isValid() && notesChanged.isValid(); }
    QString notesPath() const { return home.storageFile(u"notes.json"_s); }
    QJsonArray storedNotes() const { return readNotesArray(notesPath()); }
    FileStamp notesStamp() const { return stampOf(notesPath()); }
    QJsonObject storedNote(const QString &id) const
    {
        for (const QJsonValue &value : storedNotes()) {
            if (value.toObject().value(u"id"_s) == id)
                return value.toObject();
        }
        return {};
    }
    // Names of the copies an import keeps of the notes it replaces.
    QStringList beforeImportCopies() const
    {
        return QDir(home.storageFolder()).entryList({u"notes.before-import-*.json"_s}, QDir::Files, QDir::Name);
    }

    // Declaration order matters: the home exists and notes.json is seeded before the app reads it.
    TemporaryHome home;
    const bool seeded;
    TodoApp app;
    QSignalSpy usage;
    QSignalSpy notesChanged;
    std::shared_ptr<ScriptedChooser::Script> chooser;

private:
    // Telemetry is off: no server listens at the default endpoint, and a dialog's event loop
    // would log the failed upload.
    static bool seed(const TemporaryHome &home, const QJsonArray &notes)
    {
        const QString path = home.storageFile(u"notes.json"_s);
        return QDir().mkpath(home.storageFolder())
            && writeFile(path, QJsonDocument(notes).toJson(QJsonDocument::Indented)) && backdate(path)
            && writeFile(home.storageFile(u"settings.json"_s),
                         QJsonDocument(QJsonObject {{u"telemetryEnabled"_s, false}}).toJson());
    }
};

} // namespace EditingSupport
