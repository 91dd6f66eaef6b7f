#pragma once

#include <QString>

class TypingDrafts;

// What a note window's controller may ask of the app around it.
class NoteWindowActions
{
public:
    virtual ~NoteWindowActions() = default;

    // Hides the note's window; a fresh note that is still empty is deleted instead.
    virtual void hideNote(const QString &noteId) = 0;
    // Moves the note to its next window layer; returns the new layer.
    virtual QString cycleNoteWindowLayer(const QString &noteId) = 0;
    // Hands the note's summary to the assistant; returns the message to show.
    virtual QString summarizeToday(const QString &noteId) = 0;
    // The note summary template, shared by all notes.
    virtual QString noteSummaryTemplate() const = 0;
    // Stores the note summary template (the default for a blank text).
    virtual void setNoteSummaryTemplate(const QString &text) = 0;
    // What is being typed in the app's editors, written once the typing pauses.
    virtual TypingDrafts &typingDrafts() = 0;
};
