/*
 * Gives the scenes one object to call and bind to, while the work is done by the units it owns.
 * The constructor builds those units, hands them references and functions that reach each other,
 * and relays their change signals as its own; most methods then pass a call on to one unit.
 * start() reads the stores and must run before the store files can be written, since
 * writeStoreFiles() does nothing until the notes are loaded. Text being typed sits in m_drafts
 * until a commit or flush moves it on. The destructor puts the remaining edits into the stores,
 * writes them, and only then takes the windows down.
 */
#include "TodoApp.h"

#include "calendar/CalendarSyncRuns.h"
#include "editing/TodoOperations.h"
#include "editing/TypingDrafts.h"
#include "effects/EffectsHost.h"
#include "files/StorageLocation.h"
#include "launch/LaunchDispatcher.h"
#include "platform/FileChooser.h"
#include "platform/WindowHints.h"
#include "records/NotesList.h"
#include "store/DataTransfer.h"
#include "store/EventsStore.h"
#include "store/NotesStore.h"
#include "store/SettingsStore.h"
#include "store/SettingsUpdates.h"
#include "store/StorageFolder.h"
#include "store/StoreNotices.h"
#include "summary/Summaries.h"
#include "telemetry/Feedback.h"
#include "telemetry/TelemetryService.h"
#include "tray/AboutDialog.h"
#include "tray/TrayIcon.h"
#include "wallpaper/MainWindowLook.h"
#include "wallpaper/ThemePalette.h"
#include "wallpaper/WallpaperCache.h"
#include "windows/MainWindowHost.h"
#include "windows/NoteWindows.h"
#include "windows/SettingsWindowHost.h"
#include "windows/WindowPlacement.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

TodoApp::TodoApp(QObject *parent)
    : TodoApp(StorageLocation::defaultStorageFolder(), parent)
{ }

TodoApp::TodoApp(const QString &storagePath, QObject *parent)
    : QObject(parent)
    , m_storagePath(storagePath)
    , m_usageEvents(new UsageEventHook(this))
    , m_notes(new NotesStore(storagePath, this))
    , m_drafts(new TypingDrafts(*m_notes, this))
    , m_settings(new SettingsStore(storagePath, this))
    , m_events(new EventsStore(storagePath, this))
    , m_storeNotices(new StoreNotices(
          StoreNotices::defaultRescueFolder(), [this] { return noticeCanShow(); }, this))
    , m_notesList(std::make_unique<NotesList::Reader>())
    , m_summaries(std::make_unique<Summaries>(*m_notes, *m_settings, *m_usageEvents))
    , m_todoOperations(std::make_unique<TodoOperations>(
          *m_notes, *m_drafts, *m_usageEvents, [this] { m_effects->celebrateTodoMilestone(); }))
    , m_dataTransfer(std::make_unique<DataTransfer>(*m_notes, *m_usageEvents))
    , m_fileChooser(std::make_unique<DialogFileChooser>())
{
    // The model receives two functions instead of a copy of the notes. The second one reads
    // m_noteWindows, which is created further down, so the model must not ask for visibility
    // before then.
    m_notesListModel
        = new NotesListModel([this]() -> const QJsonArray & { return m_notes->notes(); },
                             [this](const QString &noteId) { return m_noteWindows->isNoteWindowVisible(noteId); },
                             this);
    // The list model follows a change before the scenes hear of it (a scene's handlers of
    // notesChanged run ahead of every C++ slot), so that what they read is current.
    connect(m_notes, &NotesStore::notesChanged, m_notesListModel, &NotesListModel::refresh);
    // Made here for the same reason: its rows follow a change before the scenes hear of it.
    m_selectedNoteRows = new TodoRowsModel(*m_notes, {}, this);
    // The scenes hear of a change before the note windows re-read it.
    connect(m_notes, &NotesStore::notesChanged, this, &TodoApp::notesChanged);
    // settingsChanged has two sources: the settings store here and m_look below. Scenes see one
    // signal and re-read all properties bound to it.
    connect(m_settings, &SettingsStore::settingsChanged, this, &TodoApp::settingsChanged);
    connect(m_events, &EventsStore::eventsChanged, this, &TodoApp::eventsChanged);
    // The observer is attached to all three stores before start() loads them, so it is already in
    // place for the first read.
    m_notes->setFileObserver(m_storeNotices);
    m_settings->setFileObserver(m_storeNotices);
    m_events->setFileObserver(m_storeNotices);
    connect(m_storeNotices, &StoreNotices::message, this, &TodoApp::storeMessage);

    m_look
        = new MainWindowLook(*m_settings, *m_usageEvents, storagePath, defaultWallpaperCacheFolder(storagePath), this);
    connect(m_look, &MainWindowLook::wallpaperChanged, this, &TodoApp::wallpaperChanged);
    connect(m_look, &MainWindowLook::backdropProtectionChanged, this, &TodoApp::backdropProtectionChanged);
    connect(m_look, &MainWindowLook::settingsChanged, this, &TodoApp::settingsChanged);
    // Comes after the three connections above, so a signal raised while these values are applied
    // is relayed to the scenes as well.
    m_look->applyConstructionValues();

    // The effects are matched by position: theme, telemetry, wallpaper. m_telemetry is created
    // only further down, so no setting may be updated through this unit until the constructor has
    // finished. The telemetry effect reads the settings when it runs, and so passes on the current
    // values.
    m_settingsUpdates = std::make_unique<SettingsUpdates>(
        *m_settings,
        *m_usageEvents,
        SettingsUpdates::Effects {[this] { m_look->applyTheme(); },
                                  [this] { m_telemetry->applySettings(m_settings->values()); },
                                  [this] { m_look->refreshWallpaper(); }});

    m_calendarSyncs = new CalendarSyncRuns(*m_notes, *m_usageEvents, this);
    connect(m_calendarSyncs, &CalendarSyncRuns::runningNoteIdsChanged, this, &TodoApp::calendarSyncNoteIdsChanged);
    connect(m_calendarSyncs, &CalendarSyncRuns::finished, this, &TodoApp::calendarSyncFinished);

    m_noteWindows = new NoteWindows(*m_notes, *m_drafts, *m_summaries, *m_usageEvents, this, createWindowHints(), this);
    // Whether a note's window is visible is part of the notes list, so opening or hiding a window
    // counts as a change of the list although no note changed. The model is connected before the
    // relay below, so its rows are refreshed before the scenes are told to re-read notesList.
    connect(m_noteWindows, &NoteWindows::windowsChanged, m_notesListModel, &NotesListModel::refresh);
    connect(m_noteWindows, &NoteWindows::windowsChanged, this, &TodoApp::notesChanged);
    // What was said while no window showed reaches the first one that opens.
    connect(m_noteWindows, &NoteWindows::windowsChanged, m_storeNotices, &StoreNotices::deliverPending);

    m_mainWindow = new MainWindowHost(this,
                                      QUrl(QStringLiteral("qrc:/qt-project.org/imports/Quillet/list/MainWindow.qml")),
                                      {[this] { refreshWallpaper(); },
                                       [this] {
                                           // Messages held back while no scene could show them go
                                           // out when the list window opens, just as they do for
                                           // note windows above and for the settings window below.
                                           m_storeNotices->deliverPending();
                                           trackEvent(QStringLiteral("main_window_opened"),
                                                      QStringLiteral("页面访问"),
                                                      QStringLiteral("main_window"),
                                                      {},
                                                      0);
                                       },
                                       [this](QWindow *window) { m_look->setMainWindow(window); }},
                                      this);
    // The effects get functions rather than a window pointer, so they look up the list window at
    // each use. They depend on m_mainWindow, which therefore has to be created before them and
    // deleted after them.
    m_effects = new EffectsHost(this, {[this] { return listWindow(); }, [this] { showListWindow(); }}, this);

    m_settingsWindow = new SettingsWindowHost(
        this,
        QUrl(QStringLiteral("qrc:/qt-project.org/imports/Quillet/settings/SettingsWindow.qml")),
        [this] {
            m_storeNotices->deliverPending();
            trackEvent(
                QStringLiteral("settings_opened"), QStringLiteral("页面访问"), QStringLiteral("settings"), {}, 0);
        },
        this);

    // The functions are matched by position, so their order decides what each launch route opens:
    // autostart notes, the latest note, the list, the settings, the effects test.
    m_launch = new LaunchDispatcher({[this] { m_noteWindows->restoreAutostartNotes(); },
                                     [this] { m_noteWindows->openLatestNoteOrCreate(); },
                                     [this] { showListWindow(); },
                                     [this] { showSettingsWindow(); },
                                     [this] { showEffectsTestWindow(); }},
                                    this);

    m_telemetry = new TelemetryService(m_storagePath, this);
    // From here on reported events have a destination. It is set in the constructor so that the
    // start event sent from start() already finds it.
    m_usageEvents->setSink(m_telemetry->sink());
    connect(m_telemetry, &TelemetryService::heartbeatDue, this, &TodoApp::sendSessionHeartbeat);

    // Every quit passes here while the scenes still run; a logout may end the process
    // without a quit, right after asking for the data.
    if (QCoreApplication *core = QCoreApplication::instance())
        connect(core, &QCoreApplication::aboutToQuit, this, &TodoApp::commitOpenEdits);
    // Null under a plain QCoreApplication, which has no session management; the logout handler is
    // then simply not connected.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The edits are committed first, so that the files written right after contain them. With
        // `this` as context the connection ends when this object is destroyed.
        connect(gui, &QGuiApplication::commitDataRequest, this, [this] {
            commitOpenEdits();
            writeStoreFiles();
        });
    }
}

// The order matters: everything that can still change a store runs before writeStoreFiles(), and
// the windows are deleted only after it. No scene is asked to commit its edits here; that happened
// in commitOpenEdits() on aboutToQuit, so only drafts are flushed.
TodoApp::~TodoApp()
{
    // Queued before the last upload starts: if the process ends first, a later run sends it.
    m_usageEvents->report(appExitEvent(m_telemetry->sessionSeconds()));
    m_telemetry->flush();
    // Window geometry is saved with a delay after a move or resize. Whatever is still waiting has
    // to reach the notes before they are written below, or the last position would be lost.
    m_noteWindows->savePendingGeometry();
    m_calendarSyncs->stopAll();
    m_drafts->flush();
    writeStoreFiles();
    // Follows the final write, and is skipped when the notes were never loaded, for the same
    // reason that writeStoreFiles() then writes nothing.
    if (m_notes->isLoaded())
        m_storeNotices->rescueUnsaved();
    // The scenes go while every unit they bind to still exists.
    delete m_trayIcon;
    // Deleted by hand because the QObject base would delete its children only after the unique_ptr
    // members, such as m_todoOperations and m_summaries, are gone, while scenes may still call
    // them. The effects go before m_mainWindow because their functions look up the list window
    // through it.
    delete m_effects;
    delete m_mainWindow;
    delete m_settingsWindow;
    m_noteWindows->destroyAll();
}

void TodoApp::start()
{
    // The folder has to exist before its contents can be restricted, and both steps precede the
    // first read of a store file.
    StorageFolder::ensure(m_storagePath);
    StorageFolder::restrictContents(m_storagePath);
    m_notes->load();
    m_events->load();
    m_settings->load();
    // Both migrations need the loaded settings, and they run before telemetry and the theme
    // palette read those settings, so that these see the migrated values.
    m_look->migrateMainAppearanceSettings();
    m_summaries->migrateLegacySummaryTemplates();
    // Runs after the notes are loaded because the start event reports how many there are, and
    // before the starter note is added: a first run with an empty store reports 0 notes, not 1.
    startTelemetry();
    m_look->applyThemePalette();
    m_notes->addStarterNoteIfEmpty(WindowPlacement::defaultWindowPosition(20, 20));
}

// Neither the constructor nor start() calls this, so whoever creates the app decides whether there
// is a tray icon. The functions are matched by position; the two summary entries differ only in
// their scope and hand back the resulting text.
void TodoApp::createTrayIcon()
{
    m_trayIcon = new TrayIcon({[this] { showListWindow(); },
                               [this] { createNewNote(); },
                               [this] { return summarizeNotesRange(QStringLiteral("week")); },
                               [this] { return summarizeNotesRange(QStringLiteral("month")); },
                               [this] { showFeedbackDialog(); },
                               [this] { showSettingsWindow(); },
                               [this] { bringLatestNoteForward(); }},
                              this);
}

void TodoApp::bringLatestNoteForward()
{
    m_noteWindows->bringLatestNoteForward();
}

void TodoApp::watchLauncher()
{
    m_noteWindows->watchLauncher();
}

void TodoApp::showListWindow()
{
    m_mainWindow->showListWindow();
}

void TodoApp::showSettingsWindow()
{
    m_settingsWindow->showSettingsWindow();
}

QQuickView *TodoApp::settingsWindow() const
{
    return m_settingsWindow->settingsWindow();
}

// Only asks for the dialog. The list window is shown first, then the signal is raised and its
// scene is expected to answer.
void TodoApp::showFeedbackDialog()
{
    showListWindow();
    // After the scene of a freshly built window exists.
    QTimer::singleShot(0, this, &TodoApp::feedbackDialogRequested);
}

void TodoApp::closeWindow(QWindow *window)
{
    // Null is accepted. close() sends a close event, which the window may refuse, and it does not
    // delete the window object.
    if (window)
        window->close();
}

QVariantMap TodoApp::cursorPosition() const
{
    // The position is in global desktop coordinates, not relative to a window, so a scene has to
    // map it before using it locally.
    const QPoint position = QCursor::pos();
    return {{QStringLiteral("x"), position.x()}, {QStringLiteral("y"), position.y()}};
}

// Can be null, so callers check the result before using it.
QWindow *TodoApp::listWindow() const
{
    return m_mainWindow->listWindow();
}

void TodoApp::handleInitialLaunch(const QStringList &arguments, int attempt)
{
    m_launch->handleInitialLaunch(arguments, attempt);
}

void TodoApp::handleExternalLaunch(const QStringList &arguments)
{
    m_launch->handleExternalLaunch(arguments);
}

// Visibility is not taken from the stored notes but asked from m_noteWindows while the list is
// read. That is why the result can change without any edit to a note.
QVariantList TodoApp::notesList() const
{
    return m_notesList->read(m_notes->notes(),
                             [this](const QString &noteId) { return m_noteWindows->isNoteWindowVisible(noteId); });
}

QVariantList TodoApp::eventsList() const
{
    return m_events->list();
}

// Like the getters below, this asks the settings store by key at each call and keeps no copy. The
// key has to match the one that scenes pass to updateSetting().
QString TodoApp::theme() const
{
    return m_settings->text(QStringLiteral("theme"));
}

QString TodoApp::noteTheme() const
{
    return m_settings->text(QStringLiteral("noteTheme"));
}

QString TodoApp::priorityStyle() const
{
    return m_settings->text(QStringLiteral("priorityStyle"));
}

bool TodoApp::todosWrapEnabled() const
{
    return m_settings->boolean(QStringLiteral("todosWrapEnabled"));
}

int TodoApp::opacity() const
{
    return m_settings->wholeNumber(QStringLiteral("opacity"));
}

double TodoApp::mainDefaultTodoAlphaLight() const
{
    return m_settings->unit(QStringLiteral("mainDefaultTodoAlphaLight"));
}

double TodoApp::mainPriorityTodoAlphaLight() const
{
    return m_settings->unit(QStringLiteral("mainPriorityTodoAlphaLight"));
}

double TodoApp::mainDefaultTodoAlphaDark() const
{
    return m_settings->unit(QStringLiteral("mainDefaultTodoAlphaDark"));
}

double TodoApp::mainPriorityTodoAlphaDark() const
{
    return m_settings->unit(QStringLiteral("mainPriorityTodoAlphaDark"));
}

double TodoApp::mainWindowOpacity() const
{
    return m_settings->unit(QStringLiteral("mainWindowOpacity"));
}

double TodoApp::mainRightPanelOpacity() const
{
    return m_settings->unit(QStringLiteral("mainRightPanelOpacity"));
}

double TodoApp::mainWallpaperBlur() const
{
    return m_settings->unit(QStringLiteral("mainWallpaperBlur"));
}

QString TodoApp::mainWallpaperMode() const
{
    return m_settings->text(QStringLiteral("mainWallpaperMode"));
}

QVariantMap TodoApp::settingEntries() const
{
    return SettingsTable::entries(m_settings->values());
}

// Goes through m_settingsUpdates and not straight to the store, because that unit carries the
// follow-up work for theme, telemetry and wallpaper. Writing to m_settings directly would bypass
// it.
void TodoApp::updateSetting(const QString &key, const QVariant &value)
{
    m_settingsUpdates->update(key, value);
}

double TodoApp::backdropProtection() const
{
    return m_look->backdropProtection();
}

QUrl TodoApp::wallpaperSource() const
{
    return m_look->wallpaperSource();
}

QRect TodoApp::wallpaperScreenGeometry() const
{
    return m_look->wallpaperScreenGeometry();
}

void TodoApp::refreshWallpaper()
{
    m_look->refreshWallpaper();
}

void TodoApp::setMainWallpaperMode(const QString &mode)
{
    m_look->setMainWallpaperMode(mode);
}

QString TodoApp::chooseMainWindowWallpaper()
{
    return m_look->chooseMainWindowWallpaper(*m_fileChooser);
}

void TodoApp::resetMainWindowAppearanceDefaults()
{
    m_look->resetMainWindowAppearanceDefaults();
}

// Scenes pass the desktop's theme type as a plain number. The cast does not check it, so it should
// be a value of ColorType.
bool TodoApp::isLightTheme(const QString &theme, int desktopThemeType) const
{
    return ThemePalette::isLightWindow(theme,
                                       static_cast<Dtk::Gui::DGuiApplicationHelper::ColorType>(desktopThemeType));
}

QString TodoApp::openStoragePath()
{
    return StorageFolder::openInFileManager(m_storagePath);
}

QVariantMap TodoApp::eventById(const QString &eventId) const
{
    return m_events->eventById(eventId);
}

void TodoApp::saveEvent(const QVariantMap &event)
{
    m_events->saveEvent(event);
}

void TodoApp::deleteEvent(const QString &eventId)
{
    m_events->deleteEvent(eventId);
}

QString TodoApp::createNewNote()
{
    return m_noteWindows->createNote(true);
}

void TodoApp::openNote(const QString &noteId)
{
    // An empty layer asks for no change, so the window opens on the layer stored in the note;
    // showNoteOnDesktop() names "normal" instead.
    m_noteWindows->openNoteWindow(noteId, QString());
}

void TodoApp::showNoteOnDesktop(const QString &noteId)
{
    m_noteWindows->openNoteWindow(noteId, QStringLiteral("normal"));
    // Reported after each call, whether or not a window could be opened for this id.
    trackEvent(QStringLiteral("note_show_on_desktop"), UsageEventType::FeatureClick, QStringLiteral("note"), {}, 0);
}

void TodoApp::hideNote(const QString &noteId)
{
    m_noteWindows->hideNote(noteId);
}

void TodoApp::deleteNote(const QString &noteId)
{
    m_noteWindows->deleteNote(noteId);
}

void TodoApp::updateNoteTitle(const QString &noteId, const QString &title)
{
    m_todoOperations->updateNoteTitle(noteId, title);
}

QString TodoApp::addTodoToNote(const QString &noteId, const QString &text)
{
    return m_todoOperations->addTodoToNote(noteId, text);
}

void TodoApp::commitNoteTodoText(const QString &noteId, const QString &todoId, const QString &text)
{
    m_todoOperations->commitNoteTodoText(noteId, todoId, text);
}

void TodoApp::toggleNoteTodo(const QString &noteId, const QString &todoId)
{
    m_todoOperations->toggleNoteTodo(noteId, todoId);
}

void TodoApp::deleteNoteTodo(const QString &noteId, const QString &todoId)
{
    m_todoOperations->deleteNoteTodo(noteId, todoId);
}

void TodoApp::setNoteTodoPriority(const QString &noteId, const QString &todoId, const QString &priority)
{
    m_todoOperations->setNoteTodoPriority(noteId, todoId, priority);
}

void TodoApp::moveNoteTodoById(const QString &noteId, const QString &todoId, int toDisplayIndex)
{
    m_todoOperations->moveNoteTodoById(noteId, todoId, toDisplayIndex);
}

// Text still being typed goes to m_drafts and bypasses m_todoOperations, which handles finished
// edits such as updateNoteTitle(). commitOpenEdits() and the destructor flush what is left there.
void TodoApp::draftNoteTitle(const QString &noteId, const QString &text)
{
    m_drafts->setTitle(noteId, text);
}

void TodoApp::draftNoteTodoText(const QString &noteId, const QString &todoId, const QString &text)
{
    m_drafts->setTodoText(noteId, todoId, text);
}

void TodoApp::commitOpenEdits()
{
    // Directly connected handlers run before this statement returns, so the scenes have committed
    // their open editors by the time the flush deals with the text that exists only as a draft.
    Q_EMIT editCommitRequested();
    m_drafts->flush();
}

// The loaded state of the notes stands for all three stores, because start() loads them one after
// another. Code that loaded the notes alone would let empty events and settings be written here.
void TodoApp::writeStoreFiles()
{
    // Before the store was read, writing would replace the files with empty ones.
    if (!m_notes->isLoaded())
        return;
    m_notes->save();
    m_events->save();
    m_settings->save();
}

QString TodoApp::summarizeNote(const QString &noteId)
{
    return m_summaries->summarizeNote(noteId);
}

QString TodoApp::summarizeNotesRange(const QString &scope)
{
    return m_summaries->summarizeNotesRange(scope);
}

QString TodoApp::summarizeAllNotes()
{
    return m_summaries->summarizeAllNotes();
}

QString TodoApp::summaryTemplate(const QString &scope) const
{
    return m_summaries->summaryTemplate(scope);
}

QString TodoApp::defaultSummaryTemplate(const QString &scope) const
{
    return Summaries::defaultSummaryTemplate(scope);
}

void TodoApp::setSummaryTemplate(const QString &scope, const QString &summaryTemplate)
{
    m_summaries->setSummaryTemplate(scope, summaryTemplate);
}

void TodoApp::resetSummaryTemplate(const QString &scope)
{
    m_summaries->resetSummaryTemplate(scope);
}

QString TodoApp::syncNoteTodosToSystemCalendar(const QString &noteId)
{
    return syncNoteTodosToSystemCalendarOnDate(noteId, QString());
}

// The returned text belongs to the start of the run. The end is announced by calendarSyncFinished,
// and calendarSyncNoteIds() lists the notes whose runs are still going.
QString TodoApp::syncNoteTodosToSystemCalendarOnDate(const QString &noteId, const QString &date)
{
    return m_calendarSyncs->start(noteId, date);
}

QStringList TodoApp::calendarSyncNoteIds() const
{
    return m_calendarSyncs->runningNoteIds();
}

QString TodoApp::exportData()
{
    return m_dataTransfer->exportData(*m_fileChooser);
}

QString TodoApp::importData()
{
    return m_dataTransfer->importData(*m_fileChooser);
}

void TodoApp::showAboutDialog()
{
    AboutDialog::show();
}

void TodoApp::showEffectsTestWindow()
{
    m_effects->showEffectsTestWindow();
}

void TodoApp::triggerFireworksEffect()
{
    m_effects->triggerFireworksEffect();
}

void TodoApp::triggerMainWindowPowderEffect()
{
    m_effects->triggerMainWindowPowderEffect();
}

// The chooser must not be null: choosing a wallpaper, exporting and importing all dereference it
// without a check. The previous chooser is destroyed by the assignment.
void TodoApp::setFileChooser(std::unique_ptr<FileChooser> chooser)
{
    m_fileChooser = std::move(chooser);
}

bool TodoApp::noticeCanShow() const
{
    // Only these scenes show the store's messages; a message sent while none shows is lost.
    const auto shows = [](const QWindow *window) { return window && window->isVisible(); };
    // m_storeNotices is created before the window units, and the pointer checks cover a question
    // asked in between. For notes a count above zero is enough, while the list and settings
    // windows must also be visible: with no note windows and both of those hidden, the answer is
    // false.
    return (m_noteWindows && m_noteWindows->windowCount() > 0) || (m_mainWindow && shows(listWindow()))
        || (m_settingsWindow && shows(settingsWindow()));
}

void TodoApp::startTelemetry()
{
    // The settings are applied first, so that the session and its start event already run under
    // the user's telemetry choices.
    m_telemetry->applySettings(m_settings->values());
    m_telemetry->startSession();
    m_usageEvents->report(appStartEvent(static_cast<int>(m_notes->notes().size()), theme(), mainWallpaperMode()));
    m_telemetry->flush();
}

void TodoApp::sendSessionHeartbeat()
{
    const QWindow *mainWindow = listWindow();
    // A list window that was never built and one that is merely hidden are both reported as not
    // visible.
    m_usageEvents->report(sessionHeartbeatEvent(
        m_noteWindows->windowCount(), mainWindow && mainWindow->isVisible(), m_telemetry->sessionSeconds()));
    m_telemetry->flush();
}

QString TodoApp::submitFeedback(const QString &content, const QString &contact)
{
    return Feedback::submitFeedback(*m_usageEvents, m_telemetry, content, contact);
}

void TodoApp::trackEvent(const QString &eventName,
                         const QString &eventType,
                         const QString &module,
                         const QJsonObject &properties,
                         double durationSeconds)
{
    // The fields are filled by position. The first three are all strings, so swapping name, type
    // and module would compile without complaint.
    m_usageEvents->report({eventName, eventType, module, properties, durationSeconds});
}
