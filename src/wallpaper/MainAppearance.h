#pragma once

#include <DGuiApplicationHelper>

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <functional>

// The rules behind the main window's look, over the settings object: the theme in effect, the
// default strengths for each theme and wallpaper mode, the protection of a window opacity the
// user chose, and the repair of older settings files. Callers save and announce the settings.
namespace MainAppearance {

// The picture the given settings resolve to (see WallpaperDiscovery::resolveMainWallpaperUrl);
// asked only when the window opacity follows the wallpaper.
using WallpaperResolver = std::function<QUrl(const QJsonObject &settings)>;

// The version stored once the dark defaults have been applied.
inline constexpr int DarkAppearanceVersion = 4;

// Writes the appearance values of a new settings object; applyMainAppearanceDefaults follows.
void writeConstructionValues(QJsonObject &settings);

// "dark" and "light" decide; any other theme follows the toolkit's theme type (dark unless light).
bool isDarkThemeActive(const QString &theme, Dtk::Gui::DGuiApplicationHelper::ColorType themeType);
// False in tools that drive the store without a GUI application: they have no desktop theme and
// no toolkit palette.
bool hasDesktopTheme();
// The same for the settings' "theme" and the toolkit's current theme type (unknown without one).
bool isDarkThemeActive(const QJsonObject &settings);

// Writes the default strengths for the theme in effect and the wallpaper mode; the window opacity
// only while the user has not set it. The dark theme also stores the appearance version.
void applyMainAppearanceDefaults(QJsonObject &settings, bool darkTheme, const WallpaperResolver &resolve);
// Repairs two known bad stored strength sets and applies the dark defaults once to settings from
// before the appearance version. Run after stored settings are merged in.
void migrateMainAppearanceSettings(QJsonObject &settings, bool darkTheme, const WallpaperResolver &resolve);

// The user set "mainWindowOpacity" by hand: automatic opacity and the defaults leave it alone.
void markWindowOpacityOverridden(QJsonObject &settings);
// Stores "default" for "default" and "system" for anything else, clears the override and applies
// the defaults; returns the stored mode.
QString
setMainWallpaperMode(QJsonObject &settings, const QString &mode, bool darkTheme, const WallpaperResolver &resolve);
// Clears the override and applies the defaults; the todo alphas stay as they are.
void resetMainWindowAppearanceDefaults(QJsonObject &settings, bool darkTheme, const WallpaperResolver &resolve);

} // namespace MainAppearance
