// Window layers of note windows, and the desktop launcher they give way to.
#include "TodoApp.h"

#include "shell/LauncherClient.h"
#include "store/NoteRecords.h"

#include <QQuickView>

// Keeps note windows on their stored layer and adjusts "top" notes as the desktop launcher comes
// and goes. The layer is read back from the store whenever it is applied, so a change must be
// stored first. The launcher's last known visibility is shared state passed along with each
// application.
QString TodoApp::noteWindowLayer(const QString &noteId) const
{
    return NoteRecords::windowLayer(noteById(noteId));
}

void TodoApp::applyNoteWindowLayer(const QString &noteId, bool activate)
{
    if (QWindow *window = noteWindow(noteId))
        m_layers.applyWindowLayer(window, noteWindowLayer(noteId), m_launcherVisible, activate);
}

void TodoApp::applyLayerHints(QWindow *window, const QString &layer)
{
    m_layers.applyLayerHints(window, layer);
}

QString TodoApp::cycleNoteWindowLayer(const QString &noteId)
{
    const QString normal = QStringLiteral("normal");
    if (noteId.isEmpty())
        return normal;
    const QString previous = noteWindowLayer(noteId);
    const QString next = WindowLayers::nextWindowLayer(previous);
    const qsizetype index = NoteRecords::noteIndexById(m_notes, noteId);
    // An unknown note answers "normal" and nothing is stored or reported.
    if (index < 0)
        return normal;

    // A layer is how the note sits on the desktop, not an edit: "updatedDate" stays.
    QJsonObject note = m_notes.at(index).toObject();
    note.insert(QStringLiteral("windowLayer"), next);
    m_notes.replace(index, note);
    saveNotes();
    Q_EMIT notesChanged();
    refreshNoteControllers(noteId);
    applyNoteWindowLayer(noteId, true);
    trackEvent(QStringLiteral("note_window_layer_changed"),
               QStringLiteral("功能点击"),
               QStringLiteral("desktop_note"),
               {{QStringLiteral("nextLayer"), next}, {QStringLiteral("previousLayer"), previous}},
               0);
    return next;
}

void TodoApp::watchLauncher()
{
    const LauncherClient launcher;
    // Subscribing before reading keeps a change that follows the read from being missed. The slot
    // is matched by its text at run time, so a rename must be made here too.
    launcher.connectVisibleChanged(this, SLOT(handleLauncherVisibleChanged(bool)));
    // An unreadable state counts as hidden.
    m_launcherVisible = launcher.readVisible().value_or(false);
}

void TodoApp::handleLauncherVisibleChanged(bool visible)
{
    if (visible == m_launcherVisible)
        return;
    // Must be set before the loop, since applyNoteWindowLayer passes it on.
    m_launcherVisible = visible;
    const auto windows = m_noteWindows;
    for (auto it = windows.cbegin(); it != windows.cend(); ++it) {
        // No activation here, so a launcher change does not ask for focus on a note.
        if (it.value() && noteWindowLayer(it.key()) == QLatin1String("top"))
            applyNoteWindowLayer(it.key(), false);
    }
}
