#pragma once

#include "files/JsonFile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPoint>

// The one writer of the notes: every change of the notes array goes through here, is written
// to notes.json (atomically) and only then announced.
class NotesStore final : public QObject
{
    Q_OBJECT
public:
    // Whether a patch stamps the note's "updatedDate". Layers and calendar keys are not edits.
    enum class Stamp { UpdatedDate, Keep };

    // The store of notes.json in `folder`. Nothing is read until load().
    explicit NotesStore(const QString &folder, QObject *parent = nullptr);

    const QString &filePath() const { return m_file.path(); }
    // Tells `observer` of the file's copies kept aside and of every save.
    void setFileObserver(JsonFileObserver *observer) { m_file.setObserver(observer); }
    // Reads notes.json; a file that cannot be read as an array is kept aside and reads as empty.
    // A note sharing its id with an earlier one gets a new id in memory.
    void load();
    // Until the file was read, writing would replace it with nothing.
    bool isLoaded() const { return m_loaded; }

    const QJsonArray &notes() const { return m_notes; }
    // An id for a new note: the current milliseconds, or later ones when a note holds those.
    QString newNoteId() const;
    // A copy of the first note with this id, or an empty object.
    QJsonObject noteById(const QString &noteId) const;

    // Appends a note record. Every write returns whether notes.json now holds the change; the
    // change stays in memory either way.
    bool append(const QJsonObject &note);
    // Merges `fields` into the first note with this id. A note that gains content (a todo with
    // text, a title other than the one it was created with) loses its discard markers. Does
    // nothing (and returns false) for an empty or unknown id.
    bool patch(const QString &noteId, const QJsonObject &fields, Stamp stamp = Stamp::UpdatedDate);
    // Removes the note with this id; writes and announces also when none was there.
    bool remove(const QString &noteId);
    // Replaces every note, giving a note that shares an id with an earlier one a new id. When
    // notes.json cannot be written the previous notes stay.
    bool replaceAll(const QJsonArray &notes);
    // Writes notes.json as it is in memory (on exit). Does nothing before load().
    bool save();

    // A note made by the new-note action and left untouched is removed when hidden. True when
    // the note was such a note and is gone now.
    bool discardIfUntouched(const QString &noteId);
    // Writes a copy of the notes beside notes.json before an import replaces them; the copy's
    // path, or empty when it could not be written.
    QString keepBeforeImport();
    // Adds the tips note, placed at `position`, when there is no note at all.
    void addStarterNoteIfEmpty(const QPoint &position);

Q_SIGNALS:
    // The notes changed; `noteId` names the one note that changed, empty when several did.
    void notesChanged(const QString &noteId);
    // Every note was replaced at once (an import); comes just before the notesChanged of it.
    void notesReplaced();

private:
    bool write();

    QString m_folder;
    JsonFile m_file;
    QJsonArray m_notes;
    bool m_loaded = false;
};
