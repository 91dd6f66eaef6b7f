#pragma once

#include "shell/FileChooser.h"
#include "store/StoreFiles.h"
#include "telemetry/UsageEvents.h"
#include "windows/WindowLayers.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>
#include <QVariantList>

#include <memory>
#include <optional>

class NoteController;
class QQmlComponent;
class QQmlEngine;
class QQuickView;
class QTimer;
class QWindow;

// The one object the scenes talk to ("app"). It holds the in-memory store and hands the
// work of each operation to the focused units beside it.
class TodoApp final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList notesList READ notesList NOTIFY notesChanged)
    Q_PROPERTY(QVariantList eventsList READ eventsList NOTIFY eventsChanged)
    Q_PROPERTY(QString theme READ theme NOTIFY settingsChanged)
    Q_PROPERTY(QString noteTheme READ noteTheme NOTIFY settingsChanged)
    Q_PROPERTY(QString priorityStyle READ priorityStyle NOTIFY settingsChanged)
    Q_PROPERTY(bool todosWrapEnabled READ todosWrapEnabled NOTIFY settingsChanged)
    Q_PROPERTY(int opacity READ opacity NOTIFY settingsChanged)
    Q_PROPERTY(QString storagePath READ storagePath CONSTANT)
    Q_PROPERTY(double mainDefaultTodoAlphaLight READ mainDefaultTodoAlphaLight NOTIFY settingsChanged)
    Q_PROPERTY(double mainPriorityTodoAlphaLight READ mainPriorityTodoAlphaLight NOTIFY settingsChanged)
    Q_PROPERTY(double mainDefaultTodoAlphaDark READ mainDefaultTodoAlphaDark NOTIFY settingsChanged)
    Q_PROPERTY(double mainPriorityTodoAlphaDark READ mainPriorityTodoAlphaDark NOTIFY settingsChanged)
    Q_PROPERTY(double mainWindowOpacity READ mainWindowOpacity NOTIFY settingsChanged)
    Q_PROPERTY(double mainRightPanelOpacity READ mainRightPanelOpacity NOTIFY settingsChanged)
    Q_PROPERTY(double mainWallpaperBlur READ mainWallpaperBlur NOTIFY settingsChanged)
    Q_PROPERTY(QString mainWallpaperMode READ mainWallpaperMode NOTIFY settingsChanged)
    Q_PROPERTY(double backdropProtection READ backdropProtection NOTIFY backdropProtectionChanged)
    Q_PROPERTY(QUrl wallpaperSource READ wallpaperSource NOTIFY wallpaperChanged)
    Q_PROPERTY(QRect wallpaperScreenGeometry READ wallpaperScreenGeometry NOTIFY wallpaperChanged)

public:
    explicit TodoApp(QObject *parent = nullptr);
    ~TodoApp() override;

    // Runs the start sequence: storage folder, store files, starter note.
    void start();

    QVariantList notesList() const;
    QVariantList eventsList() const;
    QString theme() const;
    QString noteTheme() const;
    QString priorityStyle() const;
    bool todosWrapEnabled() const;
    int opacity() const;
    QString storagePath() const { return m_storagePath; }
    double mainDefaultTodoAlphaLight() const;
    double mainPriorityTodoAlphaLight() const;
    double mainDefaultTodoAlphaDark() const;
    double mainPriorityTodoAlphaDark() const;
    double mainWindowOpacity() const;
    double mainRightPanelOpacity() const;
    double mainWallpaperBlur() const;
    QString mainWallpaperMode() const;
    double backdropProtection() const { return m_backdropProtection; }
    QUrl wallpaperSource() const { return m_wallpaperSource; }
    QRect wallpaperScreenGeometry() const { return m_wallpaperScreenGeometry; }

    // Stores one setting (any key, any value), writes settings.json and announces it.
    Q_INVOKABLE void updateSetting(const QString &key, const QVariant &value);
    // Opens the storage folder in the desktop's file manager; returns the message to show.
    Q_INVOKABLE QString openStoragePath();
    // The first event with this id, or an empty map.
    Q_INVOKABLE QVariantMap eventById(const QString &eventId) const;
    // Inserts or replaces one schedule event.
    Q_INVOKABLE void saveEvent(const QVariantMap &event);
    // Removes every schedule event with this id.
    Q_INVOKABLE void deleteEvent(const QString &eventId);

    // Creates a note (unless 999 exist) and opens its window; returns its id, or empty.
    Q_INVOKABLE QString createNewNote();
    // Opens the note's window, or raises it when it is open.
    Q_INVOKABLE void openNote(const QString &noteId);
    // Opens the note's window on the normal layer.
    Q_INVOKABLE void showNoteOnDesktop(const QString &noteId);
    // Hides the note's window; a fresh note that is still empty is deleted instead.
    Q_INVOKABLE void hideNote(const QString &noteId);
    // Removes the note and closes its window.
    Q_INVOKABLE void deleteNote(const QString &noteId);

    // Sets a note's title: trimmed, or "未命名待办" when blank.
    Q_INVOKABLE void updateNoteTitle(const QString &noteId, const QString &title);
    // Appends a todo with the trimmed text; returns its id, or empty when nothing was added.
    Q_INVOKABLE QString addTodoToNote(const QString &noteId, const QString &text);
    // Stores the trimmed text in the todo, or removes the todo when the text is blank.
    Q_INVOKABLE void commitNoteTodoText(const QString &noteId, const QString &todoId, const QString &text);
    Q_INVOKABLE void toggleNoteTodo(const QString &noteId, const QString &todoId);
    Q_INVOKABLE void deleteNoteTodo(const QString &noteId, const QString &todoId);
    Q_INVOKABLE void setNoteTodoPriority(const QString &noteId, const QString &todoId, const QString &priority);
    // Moves an open todo within the open todos of the display order.
    Q_INVOKABLE void moveNoteTodoById(const QString &noteId, const QString &todoId, int toDisplayIndex);

    // Saves every note to a data package the user picks; returns the message to show.
    Q_INVOKABLE QString exportData();
    // Replaces every note with those of a data package the user picks; returns the message to show.
    Q_INVOKABLE QString importData();

    // Routes the first launch: autostart restore, the windows named by flags, or an ordinary start.
    void handleInitialLaunch(const QStringList &arguments, int attempt);
    // Routes a launch forwarded by a second instance, on the next event-loop turn.
    void handleExternalLaunch(const QStringList &arguments);
    // Opens the notes that were on the desktop, or the newest note when there were none.
    void showAutostartNoteWindows();

    // Where every usage event passes; allowed ones go on to the telemetry queue.
    UsageEventHook *usageEvents() const { return m_usageEvents; }
    // Connects the telemetry queue that allowed usage events go to.
    void setUsageEventSink(UsageEventHook::Sink sink) { m_usageEvents->setSink(std::move(sink)); }
    // Reports a usage event; only allowed events reach the telemetry queue.
    void trackEvent(const QString &eventName,
                    const QString &eventType,
                    const QString &module,
                    const QJsonObject &properties,
                    double durationSeconds);

    // A copy of the first note with this id, or an empty object.
    QJsonObject noteById(const QString &noteId) const;
    // Merges `patch` into the note, stamps "updatedDate", writes notes.json and announces it.
    void updateNoteFields(const QString &noteId, const QJsonObject &patch);
    void setNoteTodos(const QString &noteId, const QJsonArray &todos);
    // Makes the live controllers of the note (of every note when `noteId` is empty) re-read it.
    void refreshNoteControllers(const QString &noteId);
    // Registers the controller of a note window; it leaves the registry when destroyed.
    void registerNoteController(NoteController *controller);
    // Appends a new note and opens it; returns its id, or empty at the note limit.
    QString createNote(bool discardIfEmptyOnHide);
    // Opens (or re-shows) the note's window; a non-empty `layer` is stored first.
    void openNoteWindow(const QString &noteId, const QString &layer);
    // Opens the newest note, or creates one when there is none.
    void openLatestNoteOrCreate();
    QString latestNoteId() const;
    // Today's date as a title, numbered when another note already has it.
    QString defaultNoteTitle() const;
    // The note's live window, or null.
    QQuickView *noteWindow(const QString &noteId) const;
    // Writes the window's geometry into the note 350 ms after the last change.
    void scheduleNoteGeometrySave(const QString &noteId, QWindow *window);
    // Writes the window's geometry into the note when it differs.
    void saveNoteGeometry(const QString &noteId, QWindow *window);
    // A parentless view with the app icon; translucent and frameless as asked. Without
    // `engine` the view has an engine of its own.
    QQuickView *createQuickView(
        const QSize &size, const QSize &minimumSize, bool transparent, bool titleButtons, QQmlEngine *engine = nullptr);
    // The engine shared by all note windows, made on first use.
    QQmlEngine *noteEngine();
    // Sets the app icon on the window now, on the next turn and 160 ms later.
    static void refreshWindowIcon(QWindow *window);

    // The note's layer: "top", "bottom" or "normal".
    QString noteWindowLayer(const QString &noteId) const;
    // Applies the note's stored layer to its live window.
    void applyNoteWindowLayer(const QString &noteId, bool activate);
    // Writes the X11 hints of `layer` now, on the next turn and 160 ms later.
    void applyLayerHints(QWindow *window, const QString &layer);
    // Moves the note to the next layer (normal, bottom, top); returns the new layer.
    QString cycleNoteWindowLayer(const QString &noteId);
    // Follows the desktop launcher's visibility, so that "top" notes never cover it.
    void watchLauncher();

    // Replaces the file dialogs used by export and import.
    void setFileChooser(std::unique_ptr<FileChooser> chooser) { m_fileChooser = std::move(chooser); }

    const QJsonArray &notes() const { return m_notes; }
    const QJsonArray &events() const { return m_events; }
    const QJsonObject &settings() const { return m_settings; }
    QString storageFilePath(const QString &fileName) const { return m_files.filePath(fileName); }
    double unitSetting(const QString &key, double fallback) const;

    void loadStore();
    bool saveNotes();
    bool saveEvents();
    bool saveSettings();
    // Adds the tips note when the store holds no note.
    void createStarterNote();

Q_SIGNALS:
    void notesChanged();
    void eventsChanged();
    void settingsChanged();
    void backdropProtectionChanged();
    void wallpaperChanged();
    void feedbackDialogRequested();

private Q_SLOTS:
    void handleLauncherVisibleChanged(bool visible);

private:
    static QString defaultStoragePath();
    struct TodoLocation
    {
        QJsonArray todos;
        qsizetype index;
    };
    // The note's todos and the index of the first todo with `todoId`; nullopt when either is unknown.
    std::optional<TodoLocation> locateTodo(const QString &noteId, const QString &todoId) const;
    void trackTodoEvent(const QString &eventName, const QJsonObject &properties = {});
    bool keepNotesBeforeImport();
    void routeExternalLaunch(const QStringList &arguments);
    void forgetNoteWindow(const QString &noteId);
    static void closeAndDeleteWindow(QWindow *window);

    QString m_storagePath;
    StoreFiles m_files;
    QJsonArray m_notes;
    QJsonArray m_events;
    QJsonObject m_settings;
    UsageEventHook *m_usageEvents;
    QHash<QString, QPointer<QQuickView>> m_noteWindows;
    QHash<QString, QPointer<NoteController>> m_noteControllers;
    QHash<QString, QPointer<QTimer>> m_geometrySaveTimers;
    QQmlEngine *m_noteEngine = nullptr;
    QQmlComponent *m_noteScene = nullptr;
    std::unique_ptr<FileChooser> m_fileChooser;
    QElapsedTimer m_sessionClock;
    bool m_storeLoaded = false;
    bool m_launcherVisible = false;
    WindowLayerApplier m_layers;
    double m_backdropProtection = 0.0;
    QUrl m_wallpaperSource;
    QRect m_wallpaperScreenGeometry;
};
