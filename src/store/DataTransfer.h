#pragma once

#include <QString>

class FileChooser;
class NotesStore;
class UsageEventHook;

// Export of every note to a data package the user picks, and import of one.
class DataTransfer final
{
public:
    DataTransfer(NotesStore &notes, UsageEventHook &usageEvents);

    // Saves every note to a package; returns the message to show.
    QString exportData(FileChooser &chooser);
    // Replaces every note with those of a package, after keeping a copy of the notes it
    // replaces beside notes.json; returns the message to show.
    QString importData(FileChooser &chooser);

private:
    NotesStore &m_notes;
    UsageEventHook &m_usageEvents;
};
