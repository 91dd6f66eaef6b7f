/*
 * Holds the notes as one JSON array and rewrites the whole file after a change. A typical change
 * finds its note by id, edits the array, writes it and then emits notesChanged, even when the
 * write failed, since the edit stays in memory; replaceAll instead puts the old array back. load()
 * has to come before any change, because the changing methods write without checking m_loaded and
 * would put a nearly empty array over the stored notes.
 */
#include "NotesStore.h"

#include "StorageFolder.h"
#include "records/NoteRecords.h"
#include "records/StarterNote.h"
#include "records/TodoEdits.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

// Only a note with this key set to true can be dropped by discardIfUntouched(); the next key holds
// the title it is compared with.
const QString DiscardKey = QStringLiteral("discardIfEmptyOnHide");
const QString DiscardTitleKey = QStringLiteral("discardIfEmptyOnHideTitle");
const QString TitleKey = QStringLiteral("title");
const QString TodosKey = QStringLiteral("todos");

QString idOf(const QJsonValue &note)
{
    return NoteRecords::fieldText(note.toObject().value(QLatin1String("id")));
}

// A note gains content with a todo that has text, or a title other than its creation title.
bool gainsContent(const QJsonObject &note, const QJsonObject &fields)
{
    // Expects `note` with `fields` already merged in, so its title is the new one. With a creation
    // title of "Note 3", a patch to "Note 3" gains nothing, while one to "Milk" does.
    const bool filledTodos = fields.contains(TodosKey) && TodoEdits::hasTodoText(fields.value(TodosKey).toArray());
    const bool retitled = fields.contains(TitleKey)
        && NoteRecords::fieldText(note.value(TitleKey)) != NoteRecords::fieldText(note.value(DiscardTitleKey));
    return filledTodos || retitled;
}

} // namespace

NotesStore::NotesStore(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_file(StorageFolder::filePath(folder, QStringLiteral("notes.json")), JsonFile::Shape::Array)
{ }

void NotesStore::load()
{
    qsizetype renamed = 0;
    m_notes = NoteRecords::withUniqueNoteIds(m_file.load().array(), &renamed);
    if (renamed > 0)
        qInfo().noquote() << renamed << "note(s) of" << m_file.path()
                          << "shared an id with an earlier note and got a new one";
    // Also set after a missing or unreadable file, which loads as an empty array, so save() may
    // write from then on.
    m_loaded = true;
}

QString NotesStore::newNoteId() const
{
    // An imported note may carry an id from a clock ahead of this one.
    QString id = NoteRecords::newId();
    // Ends because each new id is above the one before, so it passes every id the notes hold.
    while (NoteRecords::noteIndexById(m_notes, id) >= 0)
        id = NoteRecords::newId();
    return id;
}

QJsonObject NotesStore::noteById(const QString &noteId) const
{
    return NoteRecords::noteById(m_notes, noteId);
}

bool NotesStore::write()
{
    return m_file.save(QJsonDocument(m_notes));
}

bool NotesStore::save()
{
    return m_loaded && write();
}

bool NotesStore::append(const QJsonObject &note)
{
    m_notes.append(note);
    const bool written = write();
    // A note without a readable id is announced with an empty one, which listeners take to mean
    // several notes.
    Q_EMIT notesChanged(idOf(note));
    return written;
}

bool NotesStore::patch(const QString &noteId, const QJsonObject &fields, Stamp stamp)
{
    // An empty id would reach a note whose "id" is missing.
    if (noteId.isEmpty())
        return false;
    const qsizetype index = NoteRecords::noteIndexById(m_notes, noteId);
    if (index < 0)
        return false;
    QJsonObject note = m_notes.at(index).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        note.insert(it.key(), it.value());
    if (gainsContent(note, fields)) {
        note.remove(DiscardKey);
        note.remove(DiscardTitleKey);
    }
    // Comes after the merge, so the current time wins over an "updatedDate" passed in `fields`.
    if (stamp == Stamp::UpdatedDate)
        note.insert(QStringLiteral("updatedDate"), NoteRecords::currentDateText());
    // `note` is a copy, so the edits reach the array only here.
    m_notes.replace(index, note);
    const bool written = write();
    Q_EMIT notesChanged(noteId);
    return written;
}

bool NotesStore::remove(const QString &noteId)
{
    // An empty id would reach an element that is no note record.
    if (const qsizetype index = noteId.isEmpty() ? -1 : NoteRecords::noteIndexById(m_notes, noteId); index >= 0)
        m_notes.removeAt(index);
    const bool written = write();
    Q_EMIT notesChanged(noteId);
    return written;
}

bool NotesStore::replaceAll(const QJsonArray &notes)
{
    // Kept for the rollback below; a failed import then leaves memory as it was and emits nothing.
    const QJsonArray previous = m_notes;
    m_notes = NoteRecords::withUniqueNoteIds(notes);
    if (!write()) {
        m_notes = previous;
        return false;
    }
    Q_EMIT notesReplaced();
    Q_EMIT notesChanged(QString());
    return true;
}

bool NotesStore::discardIfUntouched(const QString &noteId)
{
    if (noteId.isEmpty())
        return false;
    const qsizetype index = NoteRecords::noteIndexById(m_notes, noteId);
    if (index < 0)
        return false;
    const QJsonObject note = m_notes.at(index).toObject();
    const QString markerTitle = NoteRecords::fieldText(note.value(DiscardTitleKey));
    const bool untouched = note.value(DiscardKey).toBool()
        && (markerTitle.isEmpty() || NoteRecords::fieldText(note.value(TitleKey)) == markerTitle)
        && !TodoEdits::hasTodoText(note.value(TodosKey).toArray());
    if (!untouched)
        return false;
    m_notes.removeAt(index);
    // The result does not depend on this write: the note is gone from memory, and the next
    // successful write carries that to the file.
    write();
    Q_EMIT notesChanged(noteId);
    return true;
}

QString NotesStore::keepBeforeImport()
{
    const QString stem = StorageFolder::filePath(m_folder, QStringLiteral("notes.before-import-"))
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString target = stem + QStringLiteral(".json");
    // A taken name gets a number from 2 up: notes.before-import-20240610-090500-123.json is
    // followed by the same stem ending in -123-2.json.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".json");
    StorageFolder::ensure(m_folder);
    if (!writeFileAtomically(target, QJsonDocument(m_notes).toJson(QJsonDocument::Indented)))
        return {};
    return target;
}

void NotesStore::addStarterNoteIfEmpty(const QPoint &position)
{
    if (!m_notes.isEmpty())
        return;
    // No signal is emitted here, so a view that has already read the notes does not hear of this
    // one from the store.
    m_notes.append(StarterNote::build(position));
    write();
}
