#pragma once

#include "NoteWindowActions.h"
#include "WindowLayers.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class NoteController;
class NotesStore;
class Summaries;
class TypingDrafts;
class QQmlComponent;
class QQmlEngine;
class QQuickView;
class QTimer;
class QWindow;
class UsageEventHook;
class WindowHints;

// The notes' desktop windows: creating notes, opening, hiding and deleting their windows, their
// layers, their geometry, and the controllers behind them. All note windows share one engine.
class NoteWindows final : public QObject, public NoteWindowActions
{
    Q_OBJECT
public:
    // Windows of the notes in `notes`; every scene receives `sceneApp` as "app" and its note's
    // controller as "noteController". `hints` writes the window-manager hints of the layers;
    // `summaries` answers the summary button and template of the note windows.
    NoteWindows(NotesStore &notes,
                TypingDrafts &drafts,
                Summaries &summaries,
                UsageEventHook &usageEvents,
                QObject *sceneApp,
                std::shared_ptr<WindowHints> hints,
                QObject *parent = nullptr);
    ~NoteWindows() override;

    // Appends a new note and opens it; returns its id, or empty at the note limit. With
    // `discardIfEmptyOnHide` hiding the note while it is still empty deletes it.
    QString createNote(bool discardIfEmptyOnHide);
    // Opens (or re-shows and raises) the note's window; a non-empty `layer` is stored first.
    void openNoteWindow(const QString &noteId, const QString &layer);
    // Opens the newest note, or creates one when there is none.
    void openLatestNoteOrCreate();
    // Opens the notes that were on the desktop, or the newest note when there were none.
    void restoreAutostartNotes();
    // Raises and activates the newest shown note window on the normal layer, or creates a note
    // when none shows.
    void bringLatestNoteForward();
    void hideNote(const QString &noteId) override;
    // Removes the note and closes its window.
    void deleteNote(const QString &noteId);
    QString cycleNoteWindowLayer(const QString &noteId) override;
    QString summarizeToday(const QString &noteId) override;
    QString noteSummaryTemplate() const override;
    void setNoteSummaryTemplate(const QString &text) override;
    TypingDrafts &typingDrafts() override { return m_drafts; }

    // The note's live window, or null.
    QQuickView *noteWindow(const QString &noteId) const;
    // True when the note has a window that shows now.
    bool isNoteWindowVisible(const QString &noteId) const;
    // Entries of the window table: the notes that have a window, shown or not.
    int windowCount() const { return static_cast<int>(m_windows.size()); }
    // Makes the live controllers of the note (of every note when `noteId` is empty) re-read it.
    void refreshNoteControllers(const QString &noteId);
    // Registers the controller of a note window; it leaves the registry when destroyed.
    void registerNoteController(NoteController *controller);

    // Applies the note's stored layer to its live window.
    void applyNoteWindowLayer(const QString &noteId, bool activate);
    // Writes the X11 hints of `layer` now, on the next turn and 160 ms later.
    void applyLayerHints(QWindow *window, const QString &layer);
    // Follows the desktop launcher's visibility, so that "top" notes never cover it.
    void watchLauncher();

    // Writes the window's geometry into the note 350 ms after the last change.
    void scheduleNoteGeometrySave(const QString &noteId, QWindow *window);
    // Writes the window's geometry into the note when it differs.
    void saveNoteGeometry(const QString &noteId, QWindow *window);
    // Writes every geometry change still waiting for its timer, so that an orderly quit keeps
    // a window moved a moment before.
    void savePendingGeometry();

    // The engine shared by all note windows, made on first use.
    QQmlEngine *noteEngine();
    // Deletes every note window without writing anything: on exit the notes stay "visible" so
    // that they come back at login.
    void destroyAll();

Q_SIGNALS:
    // A note window appeared or went away: what the notes list shows as visible changed.
    void windowsChanged();

private Q_SLOTS:
    void handleLauncherVisibleChanged(bool visible);

private:
    QQuickView *createNoteView(const QString &noteId, const QJsonObject &note);
    // Opens the first note now and the others, in order, once its first frame is on screen.
    void openNotesAfterFirstFrame(QStringList noteIds);
    void forgetNoteWindow(const QString &noteId);
    // Takes the note's window out of the registries without closing it; returns it.
    QQuickView *detachNoteWindow(const QString &noteId);
    void closeNoteWindow(const QString &noteId);
    // Closes a window that has left the registries; it is deleted once no handler of its scene runs.
    void closeWindow(QQuickView *view);
    // After an import the windows are exactly those of the imported visible notes.
    void followReplacedNotes();
    void showReplacedNotes();

    NotesStore &m_notes;
    TypingDrafts &m_drafts;
    Summaries &m_summaries;
    UsageEventHook &m_usageEvents;
    QObject *m_sceneApp;
    WindowLayerApplier m_layers;
    bool m_launcherVisible = false;
    QHash<QString, QPointer<QQuickView>> m_windows;
    // Closed windows still waiting to be deleted.
    QList<QPointer<QQuickView>> m_closing;
    QHash<QString, QPointer<NoteController>> m_controllers;
    QHash<QString, QPointer<QTimer>> m_geometrySaveTimers;
    QQmlEngine *m_engine = nullptr;
    QQmlComponent *m_scene = nullptr;
    bool m_showReplacedPending = false;
};
