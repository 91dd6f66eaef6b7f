/*
 * Compares the given fields with the stored note and patches it only on a difference.
 */
#include "NotePatch.h"

#include "store/NotesStore.h"

namespace NotePatch {

bool apply(NotesStore &notes, const QString &noteId, const QJsonObject &fields)
{
    if (noteId.isEmpty())
        return false;
    const QJsonObject note = notes.noteById(noteId);
    if (note.isEmpty())
        return false;
    bool changes = false;
    // A key the note lacks counts as a change. One difference is enough: patch() then gets all
    // fields.
    for (auto it = fields.begin(); it != fields.end() && !changes; ++it)
        changes = !note.contains(it.key()) || note.value(it.key()) != it.value();
    if (!changes)
        return false;
    notes.patch(noteId, fields);
    return true;
}

} // namespace NotePatch
