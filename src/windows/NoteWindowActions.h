#pragma once

#include <QString>

// What a note window's controller may ask of the windows around it.
class NoteWindowActions
{
public:
    virtual ~NoteWindowActions() = default;

    // Hides the note's window; a fresh note that is still empty is deleted instead.
    virtual void hideNote(const QString &noteId) = 0;
    // Moves the note to its next window layer; returns the new layer.
    virtual QString cycleNoteWindowLayer(const QString &noteId) = 0;
};
