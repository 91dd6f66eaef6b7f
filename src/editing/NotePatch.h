#pragma once

#include <QJsonObject>
#include <QString>

class NotesStore;

// The one way the editing units change a note's fields.
namespace NotePatch {

// Merges `fields` into the note through the store, unless every field already holds its value:
// an edit that changes nothing writes nothing and leaves "updatedDate" as it was. True when
// the note was changed.
bool apply(NotesStore &notes, const QString &noteId, const QJsonObject &fields);

} // namespace NotePatch
