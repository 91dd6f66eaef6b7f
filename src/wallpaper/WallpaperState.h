#pragma once

#include "WallpaperCache.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QUrl>
#include <QWindow>

#include <functional>

class QFileSystemWatcher;

// What the main window paints behind itself: the resolved wallpaper as a cached screen-sized
// copy and the geometry of the screen it is on. Refreshed on demand, when the wallpaper files
// change on disk, and when the main window is shown or moves to another screen.
class WallpaperState final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUrl wallpaperSource READ wallpaperSource NOTIFY wallpaperChanged)
    Q_PROPERTY(QRect wallpaperScreenGeometry READ wallpaperScreenGeometry NOTIFY wallpaperChanged)
    Q_PROPERTY(double backdropProtection READ backdropProtection NOTIFY backdropProtectionChanged)

public:
    // Access to the settings object held by the application.
    struct SettingsAccess
    {
        // The settings object as it is in memory.
        std::function<QJsonObject()> read;
        // Replaces the settings object, mirrors "storagePath" and writes settings.json; announces nothing.
        std::function<void(const QJsonObject &)> write;
    };

    // Cached pictures go to the "wallpapers" folder inside `cacheFolder`.
    WallpaperState(SettingsAccess settings, const QString &cacheFolder, QObject *parent = nullptr);

    // The picture to paint: the cached copy when one could be made, else the resolved URL.
    QUrl wallpaperSource() const { return m_wallpaperSource; }
    // The geometry of the screen the main window is on, in desktop coordinates.
    QRect wallpaperScreenGeometry() const { return m_wallpaperScreenGeometry; }
    // Always 0.
    double backdropProtection() const { return 0.0; }

    // The main window whose screen decides the wallpaper; refreshes when it becomes visible and
    // when it moves to another screen. Null when there is no main window.
    void setMainWindow(QWindow *window);
    QWindow *mainWindow() const { return m_mainWindow; }

    // The picture `settings` select, for the screen of the main window.
    QUrl resolveMainWallpaperUrl(const QJsonObject &settings) const;

public Q_SLOTS:
    // Resolves and caches the picture, rewatches the wallpaper files, applies the automatic window
    // opacity and announces what changed.
    void refreshWallpaper();

Q_SIGNALS:
    void wallpaperChanged();
    void backdropProtectionChanged();
    // The automatic window opacity was stored (and saved); emitted after wallpaperChanged.
    void autoWindowOpacityApplied();

private:
    void watchWallpaperFiles(const QUrl &resolved);
    void handleMainWindowVisibleChanged(bool visible);

    SettingsAccess m_settings;
    WallpaperCache m_cache;
    QFileSystemWatcher *m_watcher;
    QPointer<QWindow> m_mainWindow;
    QMetaObject::Connection m_visibleConnection;
    QMetaObject::Connection m_screenConnection;
    QUrl m_wallpaperSource;
    QRect m_wallpaperScreenGeometry;
};
