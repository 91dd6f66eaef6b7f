// Window layers of note windows.
#include "TodoApp.h"

#include "store/NoteRecords.h"

#include <QQuickView>

QString TodoApp::noteWindowLayer(const QString &noteId) const
{
    return NoteRecords::windowLayer(noteById(noteId));
}

void TodoApp::applyNoteWindowLayer(const QString &, bool)
{ }

void TodoApp::applyLayerHints(QWindow *, const QString &)
{ }
