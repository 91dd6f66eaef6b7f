#pragma once

#include "MainAppearance.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QUrl>

class FileChooser;
class QWindow;
class SettingsStore;
class ThemePalette;
class UsageEventHook;
class WallpaperState;

// The main window's look as one unit over the application's settings: the wallpaper it paints
// (kept by WallpaperState), the theme handed to the toolkit, the default strengths for each theme
// and wallpaper mode, and the three appearance operations of the settings window. Nothing here
// asks the desktop until a wallpaper is resolved, so constructing it is cheap.
class MainWindowLook final : public QObject
{
    Q_OBJECT

public:
    // Cached wallpaper pictures go under `cacheFolder`; uploads into the storage folder's "wallpapers".
    MainWindowLook(SettingsStore &settings,
                   UsageEventHook &usageEvents,
                   const QString &storageFolder,
                   const QString &cacheFolder,
                   QObject *parent = nullptr);

    QUrl wallpaperSource() const;
    QRect wallpaperScreenGeometry() const;
    double backdropProtection() const;

    // The theme in effect: the "theme" setting, or the toolkit's theme type for "system".
    bool isDarkThemeActive() const;
    // Brightness 0..1 of a local picture, −1 when it cannot be measured.
    double analyzeWallpaperBrightness(const QUrl &url) const;
    // The window tint that keeps the main window readable over the picture.
    double wallpaperWindowOpacity(const QUrl &url) const;
    bool autoWindowOpacityEnabled() const;
    // Stores the tint for the picture in memory when automatic opacity is on; true when it changed.
    bool applyAutoWindowOpacity(const QUrl &url);

    // A new application's appearance values, then the defaults for the theme in effect.
    void applyConstructionValues();
    // The default strengths for the theme in effect and the wallpaper mode, in memory.
    void applyMainAppearanceDefaults();
    // The settings load's repair of older appearance settings; writes nothing.
    void migrateMainAppearanceSettings();
    // Hands the "theme" setting to the toolkit as its palette type.
    void applyThemePalette();
    // After "theme" was stored: the palette, then the defaults, in memory; the caller saves.
    void applyTheme();

    void refreshWallpaper();
    // The main window whose screen decides the wallpaper; it refreshes when the window shows or
    // moves to another screen.
    void setMainWindow(QWindow *window);
    // Switches between "default" and "system" (any other text); saves, announces and refreshes.
    void setMainWallpaperMode(const QString &mode);
    // Lets the user pick a picture for the "custom" mode; returns the message to show.
    QString chooseMainWindowWallpaper(FileChooser &chooser);
    // Forgets the user's window opacity and applies the defaults again.
    void resetMainWindowAppearanceDefaults();

Q_SIGNALS:
    void wallpaperChanged();
    void backdropProtectionChanged();
    // The look changed settings that were saved without going through the settings store's commit.
    void settingsChanged();

private:
    void handlePaletteTypeChanged();
    // The picture the given settings select, for the screen of the main window.
    MainAppearance::WallpaperResolver resolver() const;
    // Copies what `updated` changed into the settings store, in memory.
    void store(const QJsonObject &updated);
    // Mirrors the storage folder, writes settings.json, announces it and refreshes the wallpaper.
    void commitAndRefresh();

    SettingsStore &m_settings;
    UsageEventHook &m_usageEvents;
    const QString m_storageFolder;
    WallpaperState *m_wallpaper;
    ThemePalette *m_palette = nullptr; // null without a desktop theme
};
