#pragma once

#include "store/StoreFiles.h"
#include "telemetry/UsageEvents.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QRect>
#include <QUrl>
#include <QVariantList>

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

    // Routes a launch forwarded by a second instance.
    void handleExternalLaunch(const QStringList &arguments);

    // Connects the telemetry queue that allowed usage events go to.
    void setUsageEventSink(UsageEventHook::Sink sink) { m_usageEvents.setSink(std::move(sink)); }
    // Reports a usage event; only allowed events reach the telemetry queue.
    void trackEvent(const QString &eventName,
                    const QString &eventType,
                    const QString &module,
                    const QJsonObject &properties,
                    double durationSeconds);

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

private:
    static QString defaultStoragePath();

    QString m_storagePath;
    StoreFiles m_files;
    QJsonArray m_notes;
    QJsonArray m_events;
    QJsonObject m_settings;
    UsageEventHook m_usageEvents;
    QElapsedTimer m_sessionClock;
    double m_backdropProtection = 0.0;
    QUrl m_wallpaperSource;
    QRect m_wallpaperScreenGeometry;
};
