/*
 * Holds the application's notes, events and settings in memory as JSON and offers them to the user
 * interface. start() prepares the folder and reads the store; after that, changes to settings and
 * events alter the memory copy, save it and then emit a change signal. The destructor saves
 * everything once more, provided the store was read. Usage reports go through trackEvent() to a
 * single hook.
 */
#include "TodoApp.h"

#include "platform/WindowHints.h"
#include "store/EventsStore.h"
#include "store/NotesList.h"
#include "store/Settings.h"
#include "store/StarterNote.h"
#include "windows/WindowPlacement.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QJsonValue>
#include <QQuickView>
#include <QStandardPaths>

namespace {

// Part of the storage path, so a changed name makes the application look in a different folder and
// miss the existing data.
const QString StorageFolderName = QStringLiteral("Quillet待办");

} // namespace

// m_files and m_settings are built from m_storagePath, so it has to be declared ahead of them in
// the class.
TodoApp::TodoApp(QObject *parent)
    : QObject(parent)
    , m_storagePath(defaultStoragePath())
    , m_files(m_storagePath)
    , m_settings(Settings::defaults(m_storagePath))
    , m_usageEvents(new UsageEventHook(this))
    , m_fileChooser(std::make_unique<DialogFileChooser>())
    , m_layers(createWindowHints())
{ }

TodoApp::~TodoApp()
{
    // The clock counts milliseconds: 90500 becomes 90.5 seconds. A clock that was not started is
    // invalid and gives 0.
    const double sessionSeconds = m_sessionClock.isValid() ? m_sessionClock.elapsed() / 1000.0 : 0.0;
    trackEvent(QStringLiteral("app_exit"), QStringLiteral("应用退出"), QStringLiteral("app"), {}, sessionSeconds);
    // Before the store was read, writing would replace the files with empty ones.
    if (m_storeLoaded) {
        saveNotes();
        saveEvents();
        saveSettings();
    }
    // Windows closing now must not write: the notes stay "visible" so they come back at login.
    for (const QPointer<QQuickView> &view : std::as_const(m_noteWindows)) {
        if (view) {
            // Disconnecting first keeps signals sent during deletion from reaching this
            // half-destroyed object.
            view->disconnect(this);
            delete view;
        }
    }
}

QString TodoApp::defaultStoragePath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    return base + QLatin1Char('/') + StorageFolderName;
}

// The order matters: the starter note depends on the loaded list, because before loading the list
// is empty and would look like a first run.
void TodoApp::start()
{
    m_files.ensureFolder();
    loadStore();
    createStarterNote();
}

void TodoApp::loadStore()
{
    m_notes = m_files.loadNotes();
    m_events = m_files.loadEvents();
    const QJsonObject stored = m_files.loadSettings();
    // Stored values are laid over the defaults, so a file that holds only "theme" leaves the other
    // settings at their default values.
    for (auto it = stored.begin(); it != stored.end(); ++it)
        m_settings.insert(it.key(), it.value());
    // Comes after the merge so that a path saved in the file cannot replace the one in use.
    m_settings.insert(QStringLiteral("storagePath"), m_storagePath);
    m_storeLoaded = true;
}

bool TodoApp::saveNotes()
{
    return m_files.saveNotes(m_notes);
}

bool TodoApp::saveEvents()
{
    return m_files.saveEvents(m_events);
}

bool TodoApp::saveSettings()
{
    return m_files.saveSettings(m_settings);
}

void TodoApp::createStarterNote()
{
    // Any start with an empty list gets a starter note, not just the first one.
    if (!m_notes.isEmpty())
        return;
    m_notes.append(StarterNote::build(WindowPlacement::defaultWindowPosition(20, 20)));
    saveNotes();
}

QVariantList TodoApp::notesList() const
{
    // Visibility is not read from the stored note but from its window: a note without a window, or
    // with a hidden one, counts as not visible.
    return NotesList::build(m_notes, [this](const QString &noteId) {
        const QQuickView *view = noteWindow(noteId);
        return view && view->isVisible();
    });
}

QVariantList TodoApp::eventsList() const
{
    QVariantList list;
    list.reserve(m_events.size());
    // An entry that is not a JSON object becomes an empty map, so the result keeps the length and
    // order of m_events.
    for (const QJsonValue &event : m_events)
        list.append(event.toObject().toVariantMap());
    return list;
}

QString TodoApp::theme() const
{
    return Settings::text(m_settings, QStringLiteral("theme"), QStringLiteral("system"));
}

QString TodoApp::noteTheme() const
{
    return Settings::text(m_settings, QStringLiteral("noteTheme"), QStringLiteral("system"));
}

QString TodoApp::priorityStyle() const
{
    return Settings::text(m_settings, QStringLiteral("priorityStyle"), QStringLiteral("colorful"));
}

bool TodoApp::todosWrapEnabled() const
{
    return Settings::boolean(m_settings, QStringLiteral("todosWrapEnabled"), true);
}

int TodoApp::opacity() const
{
    // The fallback is a whole number, unlike the fractions such as 0.445 used by the settings read
    // through unitSetting().
    return Settings::wholeNumber(m_settings, QStringLiteral("opacity"), 60);
}

double TodoApp::unitSetting(const QString &key, double fallback) const
{
    return Settings::unitSetting(m_settings, key, fallback);
}

double TodoApp::mainDefaultTodoAlphaLight() const
{
    return unitSetting(QStringLiteral("mainDefaultTodoAlphaLight"), 0.445);
}

double TodoApp::mainPriorityTodoAlphaLight() const
{
    return unitSetting(QStringLiteral("mainPriorityTodoAlphaLight"), 0.275);
}

double TodoApp::mainDefaultTodoAlphaDark() const
{
    return unitSetting(QStringLiteral("mainDefaultTodoAlphaDark"), 0.13);
}

double TodoApp::mainPriorityTodoAlphaDark() const
{
    return unitSetting(QStringLiteral("mainPriorityTodoAlphaDark"), 0.21);
}

double TodoApp::mainWindowOpacity() const
{
    return unitSetting(QStringLiteral("mainWindowOpacity"), 0.3);
}

double TodoApp::mainRightPanelOpacity() const
{
    return unitSetting(QStringLiteral("mainRightPanelOpacity"), 0.8);
}

double TodoApp::mainWallpaperBlur() const
{
    return unitSetting(QStringLiteral("mainWallpaperBlur"), 0.3);
}

QString TodoApp::mainWallpaperMode() const
{
    return Settings::text(m_settings, QStringLiteral("mainWallpaperMode"), QStringLiteral("default"));
}

void TodoApp::updateSetting(const QString &key, const QVariant &value)
{
    // Setting this key through here leaves a lasting mark beside the value, which tells a chosen
    // opacity from a default one.
    if (key == QStringLiteral("mainWindowOpacity"))
        m_settings.insert(QStringLiteral("mainWindowOpacityUserOverridden"), true);
    m_settings.insert(key, QJsonValue::fromVariant(value));
    // Written after the caller's value, so an update of "storagePath" itself is overwritten with
    // the path in use.
    m_settings.insert(QStringLiteral("storagePath"), m_storagePath);
    saveSettings();
    // Emitted for any key, even when the value is the same as before; listeners have to read the
    // settings again, as the signal names no key.
    Q_EMIT settingsChanged();
    trackEvent(QStringLiteral("setting_changed"),
               QStringLiteral("功能点击"),
               QStringLiteral("settings"),
               {{QStringLiteral("key"), key}},
               0);
}

QString TodoApp::openStoragePath()
{
    // The folder may have been removed since start(), so it is ensured again before opening.
    m_files.ensureFolder();
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(m_storagePath)))
        return QStringLiteral("已打开存储路径");
    return QStringLiteral("无法打开存储路径");
}

QVariantMap TodoApp::eventById(const QString &eventId) const
{
    return EventsStore::eventById(m_events, eventId);
}

// Memory is updated first, then the complete list is written, and the signal comes last so that
// listeners calling eventsList() see the new state. deleteEvent() keeps the same order.
void TodoApp::saveEvent(const QVariantMap &event)
{
    EventsStore::saveEvent(m_events, event);
    saveEvents();
    Q_EMIT eventsChanged();
}

void TodoApp::deleteEvent(const QString &eventId)
{
    EventsStore::deleteEvent(m_events, eventId);
    saveEvents();
    Q_EMIT eventsChanged();
}

void TodoApp::trackEvent(const QString &eventName,
                         const QString &eventType,
                         const QString &module,
                         const QJsonObject &properties,
                         double durationSeconds)
{
    // Bundles the arguments into one report; the order of the braces has to match the fields of
    // the type that report() takes.
    m_usageEvents->report({eventName, eventType, module, properties, durationSeconds});
}
