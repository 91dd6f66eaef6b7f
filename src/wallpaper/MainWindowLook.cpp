/*
 * Connects the appearance rules to the live settings store. An operation that changes settings
 * copies the store's values, lets a rule function edit the copy and writes the differences back
 * through store(). The mode, upload and reset operations then commit and refresh the wallpaper,
 * while the construction, migration and applyTheme steps change memory only. WallpaperState reads
 * the same store through a callback, so values must be stored before a refresh.
 */
#include "MainWindowLook.h"

#include "CustomWallpaper.h"
#include "ThemePalette.h"
#include "WallpaperOpacity.h"
#include "WallpaperState.h"
#include "store/SettingsStore.h"
#include "telemetry/UsageEvents.h"

namespace {

const QString StoragePathKey = QStringLiteral("storagePath");

} // namespace

MainWindowLook::MainWindowLook(SettingsStore &settings,
                               UsageEventHook &usageEvents,
                               const QString &storageFolder,
                               const QString &cacheFolder,
                               QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_usageEvents(usageEvents)
    , m_storageFolder(storageFolder)
{
    // Both callbacks use the live store, so WallpaperState sees current values, not a snapshot.
    // The second saves without a commit; listeners learn of the change through
    // autoWindowOpacityApplied, forwarded below as settingsChanged.
    m_wallpaper = new WallpaperState({[this] { return m_settings.values(); },
                                      [this](const QJsonObject &updated) {
                                          store(updated);
                                          m_settings.setValue(StoragePathKey, m_storageFolder);
                                          m_settings.save();
                                      }},
                                     cacheFolder,
                                     this);
    connect(m_wallpaper, &WallpaperState::wallpaperChanged, this, &MainWindowLook::wallpaperChanged);
    connect(m_wallpaper, &WallpaperState::backdropProtectionChanged, this, &MainWindowLook::backdropProtectionChanged);
    connect(m_wallpaper, &WallpaperState::autoWindowOpacityApplied, this, &MainWindowLook::settingsChanged);

    // Tools that drive the store without a GUI application have no palette to follow or set.
    if (MainAppearance::hasDesktopTheme()) {
        // Passed as a function so that the theme is read afresh at each palette change.
        m_palette = new ThemePalette([this] { return m_settings.text(QStringLiteral("theme")); }, this);
        connect(m_palette, &ThemePalette::desktopPaletteChanged, this, &MainWindowLook::handlePaletteTypeChanged);
    }
}

QUrl MainWindowLook::wallpaperSource() const
{
    return m_wallpaper->wallpaperSource();
}

QRect MainWindowLook::wallpaperScreenGeometry() const
{
    return m_wallpaper->wallpaperScreenGeometry();
}

double MainWindowLook::backdropProtection() const
{
    return m_wallpaper->backdropProtection();
}

bool MainWindowLook::isDarkThemeActive() const
{
    return MainAppearance::isDarkThemeActive(m_settings.values());
}

double MainWindowLook::analyzeWallpaperBrightness(const QUrl &url) const
{
    return WallpaperOpacity::analyzeWallpaperBrightness(url);
}

double MainWindowLook::wallpaperWindowOpacity(const QUrl &url) const
{
    return WallpaperOpacity::wallpaperWindowOpacity(url, isDarkThemeActive());
}

bool MainWindowLook::autoWindowOpacityEnabled() const
{
    return WallpaperOpacity::autoWindowOpacityEnabled(m_settings.values());
}

bool MainWindowLook::applyAutoWindowOpacity(const QUrl &url)
{
    QJsonObject settings = m_settings.values();
    if (!WallpaperOpacity::applyAutoWindowOpacity(settings, url, isDarkThemeActive()))
        return false;
    store(settings);
    return true;
}

void MainWindowLook::applyConstructionValues()
{
    QJsonObject settings = m_settings.values();
    MainAppearance::writeConstructionValues(settings);
    store(settings);
    // Must follow store(), because it takes a fresh copy and derives the strengths from the theme
    // and mode found there.
    applyMainAppearanceDefaults();
}

void MainWindowLook::applyMainAppearanceDefaults()
{
    QJsonObject settings = m_settings.values();
    MainAppearance::applyMainAppearanceDefaults(settings, MainAppearance::isDarkThemeActive(settings), resolver());
    store(settings);
}

void MainWindowLook::migrateMainAppearanceSettings()
{
    QJsonObject settings = m_settings.values();
    MainAppearance::migrateMainAppearanceSettings(settings, MainAppearance::isDarkThemeActive(settings), resolver());
    store(settings);
}

void MainWindowLook::applyThemePalette()
{
    if (m_palette)
        m_palette->applyThemePalette(m_settings.text(QStringLiteral("theme")));
}

void MainWindowLook::applyTheme()
{
    // The palette goes first: for "system" the defaults ask the toolkit for its theme type, which
    // could otherwise still reflect the previous theme. The palette change is not heard back, so
    // the defaults are applied here explicitly.
    applyThemePalette();
    applyMainAppearanceDefaults();
}

void MainWindowLook::refreshWallpaper()
{
    m_wallpaper->refreshWallpaper();
}

void MainWindowLook::setMainWindow(QWindow *window)
{
    m_wallpaper->setMainWindow(window);
}

void MainWindowLook::setMainWallpaperMode(const QString &mode)
{
    QJsonObject settings = m_settings.values();
    const QString stored
        = MainAppearance::setMainWallpaperMode(settings, mode, MainAppearance::isDarkThemeActive(settings), resolver());
    store(settings);
    commitAndRefresh();
    // Reports the mode that was stored, so a request for "custom" is counted as "system".
    m_usageEvents.report({QStringLiteral("main_wallpaper_mode_changed"),
                          UsageEventType::FeatureClick,
                          QStringLiteral("settings"),
                          {{QStringLiteral("mode"), stored}}});
}

QString MainWindowLook::chooseMainWindowWallpaper(FileChooser &chooser)
{
    QJsonObject settings = m_settings.values();
    const CustomWallpaper::Upload upload = CustomWallpaper::chooseMainWindowWallpaper(
        chooser, m_storageFolder, settings, MainAppearance::isDarkThemeActive(settings), resolver());
    // Without an update the edited copy is dropped: nothing is stored, committed or reported.
    if (!upload.updated)
        return upload.message;
    store(settings);
    commitAndRefresh();
    m_usageEvents.report(
        {QStringLiteral("custom_wallpaper_changed"), UsageEventType::FeatureClick, QStringLiteral("settings"), {}});
    return upload.message;
}

void MainWindowLook::resetMainWindowAppearanceDefaults()
{
    QJsonObject settings = m_settings.values();
    MainAppearance::resetMainWindowAppearanceDefaults(
        settings, MainAppearance::isDarkThemeActive(settings), resolver());
    store(settings);
    commitAndRefresh();
}

// Runs only while the theme setting is "system"; the strengths follow the desktop's new type and
// are committed at once.
void MainWindowLook::handlePaletteTypeChanged()
{
    applyMainAppearanceDefaults();
    m_settings.commit();
}

MainAppearance::WallpaperResolver MainWindowLook::resolver() const
{
    // Resolves the values it is handed, not the store's, so a mode just set in a working copy
    // already selects its picture. The function holds a bare pointer to this object and must not
    // outlive it.
    return [this](const QJsonObject &values) { return m_wallpaper->resolveMainWallpaperUrl(values); };
}

void MainWindowLook::store(const QJsonObject &updated)
{
    const QJsonObject &current = m_settings.values();
    for (auto it = updated.begin(); it != updated.end(); ++it) {
        // A key absent from the store reads as undefined and so gets written. A key absent from
        // the copy is not visited, so removing one from a copy has no effect on the store.
        if (current.value(it.key()) != it.value())
            m_settings.setValue(it.key(), it.value());
    }
}

void MainWindowLook::commitAndRefresh()
{
    // Set before the commit so that the folder is part of what is written; the refresh comes last
    // and works from the committed values.
    m_settings.setValue(StoragePathKey, m_storageFolder);
    m_settings.commit();
    m_wallpaper->refreshWallpaper();
}
