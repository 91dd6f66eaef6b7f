#pragma once

#include "editing/TodoRowsModel.h"
#include "records/NotesListModel.h"
#include "telemetry/UsageEvents.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <memory>

class CalendarSyncRuns;
class DataTransfer;
class EffectsHost;
class EventsStore;
class FileChooser;
class LaunchDispatcher;
class MainWindowHost;
class MainWindowLook;
namespace NotesList {
class Reader;
}
class NoteController;
class NoteWindows;
class NotesStore;
class QQmlEngine;
class QQuickView;
class QWindow;
class SettingsStore;
class SettingsUpdates;
class SettingsWindowHost;
class StoreNotices;
class Summaries;
class TelemetryService;
class TodoOperations;
class TrayIcon;
class TypingDrafts;

// The one object the scenes talk to ("app"). It owns the units that do the work and forwards
// each property and operation to them; what stays here is the start sequence and the wiring.
class TodoApp final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList notesList READ notesList NOTIFY notesChanged)
    // The same notes as a model, for the main window's list; it follows notesChanged itself.
    Q_PROPERTY(NotesListModel *notesListModel READ notesListModel CONSTANT)
    // The todo rows of the note the main window shows; the scene sets its noteId.
    Q_PROPERTY(TodoRowsModel *selectedNoteRows READ selectedNoteRows CONSTANT)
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
    // Every settings key's row of the settings table, by key: default, choices, the control's
    // range and step, and the value as read (see SettingsTable::entry).
    Q_PROPERTY(QVariantMap settingEntries READ settingEntries NOTIFY settingsChanged)
    Q_PROPERTY(double backdropProtection READ backdropProtection NOTIFY backdropProtectionChanged)
    Q_PROPERTY(QUrl wallpaperSource READ wallpaperSource NOTIFY wallpaperChanged)
    Q_PROPERTY(QRect wallpaperScreenGeometry READ wallpaperScreenGeometry NOTIFY wallpaperChanged)
    Q_PROPERTY(QStringList calendarSyncNoteIds READ calendarSyncNoteIds NOTIFY calendarSyncNoteIdsChanged)

public:
    // The app on the default storage folder (Documents, or home, + "/Quillet待办").
    explicit TodoApp(QObject *parent = nullptr);
    // The app on `storagePath`.
    explicit TodoApp(const QString &storagePath, QObject *parent = nullptr);
    ~TodoApp() override;

    // Runs the start sequence: storage folder, store files, telemetry, starter note.
    void start();

    QVariantList notesList() const;
    NotesListModel *notesListModel() const { return m_notesListModel; }
    TodoRowsModel *selectedNoteRows() const { return m_selectedNoteRows; }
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
    QVariantMap settingEntries() const;
    double backdropProtection() const;
    QUrl wallpaperSource() const;
    QRect wallpaperScreenGeometry() const;

    // Stores one setting (any key, any value), writes settings.json and announces it.
    Q_INVOKABLE void updateSetting(const QString &key, const QVariant &value);
    // The main window's look (its wallpaper, the theme in effect, the appearance operations of
    // the settings window), forwarded to MainWindowLook.
    // Resolves the wallpaper again and publishes its screen-sized copy when it changed.
    Q_INVOKABLE void refreshWallpaper();
    // Switches the wallpaper between "default" and "system" (any other text).
    Q_INVOKABLE void setMainWallpaperMode(const QString &mode);
    // Lets the user pick a picture for the main window; returns the message to show.
    Q_INVOKABLE QString chooseMainWindowWallpaper();
    // Forgets the user's window opacity and applies the appearance defaults again.
    Q_INVOKABLE void resetMainWindowAppearanceDefaults();
    // Whether a window with the theme setting `theme` ("theme" or "noteTheme") draws its light
    // colours while the desktop's theme type is `desktopThemeType` (see ThemePalette).
    Q_INVOKABLE bool isLightTheme(const QString &theme, int desktopThemeType) const;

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
    // A title and a todo's text as they are being typed: written once the typing pauses.
    Q_INVOKABLE void draftNoteTitle(const QString &noteId, const QString &text);
    Q_INVOKABLE void draftNoteTodoText(const QString &noteId, const QString &todoId, const QString &text);
    // Puts everything the editors hold into the store: on every way out of the app.
    void commitOpenEdits();

    // Hands a summary of one note, of this week or month ("week", "month") or of both to the
    // desktop's AI assistant; each returns the message to show.
    Q_INVOKABLE QString summarizeNote(const QString &noteId);
    Q_INVOKABLE QString summarizeNotesRange(const QString &scope);
    Q_INVOKABLE QString summarizeAllNotes();
    // The prompt template of a summary scope ("note", "week", "month"), and its built-in text.
    Q_INVOKABLE QString summaryTemplate(const QString &scope) const;
    Q_INVOKABLE QString defaultSummaryTemplate(const QString &scope) const;
    // Stores a scope's template (the built-in one for a blank text).
    Q_INVOKABLE void setSummaryTemplate(const QString &scope, const QString &summaryTemplate);
    Q_INVOKABLE void resetSummaryTemplate(const QString &scope);

    // Starts putting the note's open todos into the desktop calendar as all-day events on the
    // note's date, or on `date` (yyyy-MM-dd). Returns the message to show when the request is
    // turned down at once, else empty: calendarSyncFinished() brings it when the sync ends.
    Q_INVOKABLE QString syncNoteTodosToSystemCalendar(const QString &noteId);
    Q_INVOKABLE QString syncNoteTodosToSystemCalendarOnDate(const QString &noteId, const QString &date);
    // The notes whose calendar sync runs now.
    QStringList calendarSyncNoteIds() const;

    // Saves every note to a data package the user picks; returns the message to show.
    Q_INVOKABLE QString exportData();
    // Replaces every note with those of a data package the user picks; returns the message to show.
    Q_INVOKABLE QString importData();

    // The main window (its notes list scene), forwarded to MainWindowHost.
    // Shows, raises and activates the main window, building it when there is none to reuse.
    Q_INVOKABLE void showListWindow();
    // Shows, raises and activates the settings window, building it on the first request.
    Q_INVOKABLE void showSettingsWindow();
    // The settings window once it was built.
    QQuickView *settingsWindow() const;
    // Shows the main window, then asks its scene to open the feedback dialog.
    Q_INVOKABLE void showFeedbackDialog();
    // Closes `window`; null is ignored.
    Q_INVOKABLE void closeWindow(QWindow *window);
    // The mouse cursor's global position as {"x", "y"}.
    Q_INVOKABLE QVariantMap cursorPosition() const;
    // The main window while it exists.
    QWindow *listWindow() const;
    // Opens a new About dialog.
    Q_INVOKABLE void showAboutDialog();
    // The effects, forwarded to EffectsHost: the test panel, fireworks over the main window's
    // screen, and the main window dissolving into powder.
    Q_INVOKABLE void showEffectsTestWindow();
    Q_INVOKABLE void triggerFireworksEffect();
    Q_INVOKABLE void triggerMainWindowPowderEffect();

    // Routes the first launch: autostart restore, the windows named by flags, or an ordinary start.
    void handleInitialLaunch(const QStringList &arguments, int attempt);
    // Routes a launch forwarded by a second instance, on the next event-loop turn.
    void handleExternalLaunch(const QStringList &arguments);
    // Puts the app's icon into the desktop's tray; called once, after the starter note.
    void createTrayIcon();
    // The tray click: raises the newest shown note window on the normal layer, or creates a note.
    void bringLatestNoteForward();
    // Follows the desktop launcher's visibility, so that "top" notes never cover it.
    void watchLauncher();

    // Telemetry and feedback.
    // Queues the user's remark with the usage events and uploads it at once; returns the message
    // to show, which does not say that the upload succeeded.
    Q_INVOKABLE QString submitFeedback(const QString &content, const QString &contact);
    // The queue that allowed usage events go to.
    TelemetryService *telemetry() const { return m_telemetry; }

    // Where every usage event passes; allowed ones go on to the telemetry queue.
    UsageEventHook *usageEvents() const { return m_usageEvents; }
    // Reports a usage event; only allowed events reach the telemetry queue.
    void trackEvent(const QString &eventName,
                    const QString &eventType,
                    const QString &module,
                    const QJsonObject &properties,
                    double durationSeconds);

    // Replaces the file dialogs used by export, import and the wallpaper upload.
    void setFileChooser(std::unique_ptr<FileChooser> chooser);

    // The units behind the facade.
    NotesStore &notesStore() const { return *m_notes; }
    SettingsStore &settingsStore() const { return *m_settings; }
    EventsStore &eventsStore() const { return *m_events; }
    NoteWindows &noteWindows() const { return *m_noteWindows; }
    MainWindowLook &look() const { return *m_look; }

Q_SIGNALS:
    void notesChanged();
    void eventsChanged();
    void settingsChanged();
    void backdropProtectionChanged();
    void wallpaperChanged();
    void feedbackDialogRequested();
    void calendarSyncNoteIdsChanged();
    // The calendar sync of the note ended; `message` is for the user.
    void calendarSyncFinished(const QString &noteId, const QString &message);
    // A text for the user about the store files (a failed save, a file kept aside); every note
    // window, the main window and the settings window show it.
    void storeMessage(const QString &text);
    // The app is about to end: editors that keep their text to themselves hand it over now.
    void editCommitRequested();

private:
    // Whether a window shows that tells the user the store's messages.
    bool noticeCanShow() const;
    // Telemetry: the settings applied, the session started and reported, then every
    // heartbeat reported.
    void startTelemetry();
    void sendSessionHeartbeat();
    void writeStoreFiles();

    const QString m_storagePath;
    UsageEventHook *m_usageEvents;
    NotesStore *m_notes;
    TypingDrafts *m_drafts;
    SettingsStore *m_settings;
    EventsStore *m_events;
    StoreNotices *m_storeNotices;
    NoteWindows *m_noteWindows = nullptr;
    LaunchDispatcher *m_launch;
    MainWindowHost *m_mainWindow = nullptr;
    EffectsHost *m_effects = nullptr;
    SettingsWindowHost *m_settingsWindow = nullptr;
    MainWindowLook *m_look;
    CalendarSyncRuns *m_calendarSyncs;
    std::unique_ptr<NotesList::Reader> m_notesList;
    NotesListModel *m_notesListModel;
    TodoRowsModel *m_selectedNoteRows;
    std::unique_ptr<Summaries> m_summaries;
    std::unique_ptr<TodoOperations> m_todoOperations;
    std::unique_ptr<DataTransfer> m_dataTransfer;
    std::unique_ptr<SettingsUpdates> m_settingsUpdates;
    std::unique_ptr<FileChooser> m_fileChooser;
    TelemetryService *m_telemetry = nullptr;
    TrayIcon *m_trayIcon = nullptr;
};
