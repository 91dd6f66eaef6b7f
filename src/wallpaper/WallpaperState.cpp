/*
 * Keeps the painted wallpaper and the screen geometry up to date. Window signals, file
 * notifications and direct calls all lead to one refresh, which resolves the picture, renews the
 * file watches, fetches the cached copy, adjusts the opacity and then announces the differences.
 * The resolved picture is watched, but the cached copy is what gets measured and painted.
 */
#include "WallpaperState.h"

#include "MainAppearance.h"
#include "WallpaperDiscovery.h"
#include "WallpaperFiles.h"
#include "WallpaperOpacity.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>
#include <QWindow>

namespace {

// A missing file gives nullopt, and two such results compare equal, so a missing configuration
// causes no repeated refresh.
std::optional<QByteArray> readAppearanceConfig()
{
    return WallpaperFiles::readRegularFile(WallpaperDiscovery::ddeAppearanceConfigPath(),
                                           WallpaperFiles::MaxConfigBytes);
}

} // namespace

WallpaperState::WallpaperState(SettingsAccess settings, const QString &cacheFolder, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_cache(cacheFolder)
    , m_watcher(new QFileSystemWatcher(this))
{
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &WallpaperState::refreshWallpaper);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &WallpaperState::refreshWallpaper);
}

void WallpaperState::setMainWindow(QWindow *window)
{
    // Without this, the previous window would go on triggering refreshes after another one was
    // set.
    disconnect(m_visibleConnection);
    disconnect(m_screenConnection);
    m_mainWindow = window;
    if (!window)
        return;
    m_visibleConnection
        = connect(window, &QWindow::visibleChanged, this, &WallpaperState::handleMainWindowVisibleChanged);
    m_screenConnection = connect(window, &QWindow::screenChanged, this, &WallpaperState::refreshWallpaper);
}

void WallpaperState::handleMainWindowVisibleChanged(bool visible)
{
    if (visible)
        refreshWallpaper();
}

QUrl WallpaperState::resolveMainWallpaperUrl(const QJsonObject &settings) const
{
    return WallpaperDiscovery::resolveMainWallpaperUrl(settings, WallpaperDiscovery::wallpaperScreenName(m_mainWindow));
}

void WallpaperState::refreshWallpaper()
{
    // Read before anything else, so that a rewrite during the resolving or the rewatching shows up
    // in the comparison below.
    const std::optional<QByteArray> configBefore = readAppearanceConfig();
    QJsonObject settings = m_settings.read();
    const QUrl resolved = resolveMainWallpaperUrl(settings);
    const QRect geometry = WallpaperDiscovery::currentWallpaperScreenGeometry(m_mainWindow);
    watchWallpaperFiles(resolved);
    // A configuration rewritten in steps (emptied, then written, as a shell's redirection does)
    // may have changed again before its watch was renewed, and no notification would tell.
    if (readAppearanceConfig() != configBefore)
        QTimer::singleShot(0, this, &WallpaperState::refreshWallpaper);
    // The picture still shown is passed as the one in use, so pruning spares it until the new one
    // has been announced.
    const QUrl cached = m_cache.cachedWallpaperSource(resolved, geometry, m_wallpaperSource);

    const bool opacityChanged
        = WallpaperOpacity::applyAutoWindowOpacity(settings, cached, MainAppearance::isDarkThemeActive(settings));
    // Written before either signal, so handlers that read the settings find the new opacity.
    if (opacityChanged)
        m_settings.write(settings);

    if (cached != m_wallpaperSource || geometry != m_wallpaperScreenGeometry) {
        // Both values are set before the signal, because handlers read them through the
        // properties.
        m_wallpaperSource = cached;
        m_wallpaperScreenGeometry = geometry;
        Q_EMIT wallpaperChanged();
    }
    if (opacityChanged)
        Q_EMIT autoWindowOpacityApplied();
}

// The watches are rebuilt from nothing on each refresh, since QFileSystemWatcher stops watching a
// file once it was removed or replaced by renaming.
void WallpaperState::watchWallpaperFiles(const QUrl &resolved)
{
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);

    const QFileInfo config(WallpaperDiscovery::ddeAppearanceConfigPath());
    QStringList paths;
    if (config.exists())
        paths << config.filePath();
    // The folder is watched too, which notices a configuration that is created later or renamed
    // into place.
    if (config.dir().exists())
        paths << config.path();
    if (resolved.isLocalFile() && QFileInfo::exists(resolved.toLocalFile()))
        paths << resolved.toLocalFile();
    if (!paths.isEmpty())
        m_watcher->addPaths(paths);
}
