#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QUrl>

#include <optional>

class QWindow;

// Finds the picture the main window shows for its wallpaper mode: the built-in picture, the
// uploaded one, or the desktop's own wallpaper from deepin's appearance configuration or, after
// that, from the desktop settings database. Nothing is remembered; every call asks again.
namespace WallpaperDiscovery {

// The built-in picture of the "default" mode.
QUrl defaultWallpaperUrl();

// The picture for the settings' "mainWallpaperMode"; empty when none was found. The uploaded
// picture counts only as a regular file. `screenName` names the screen the main window is on
// (see wallpaperScreenName).
QUrl resolveMainWallpaperUrl(const QJsonObject &settings, const QString &screenName);
// The desktop wallpaper for the current workspace and `screenName` according to the appearance
// configuration file, or empty.
QUrl ddeAppearanceWallpaperUrl(const QString &screenName);
// The home folder joined with ".config/dde-appearance/config.json".
QString ddeAppearanceConfigPath();
// A usable picture URL from a configured text (URL or plain path), or empty: a local file that is
// missing or regular (not a FIFO, a device or too large), or a resource; remote URLs are not used.
QUrl wallpaperUrlFromText(const QString &text);

// The name of the main window's screen, else of the primary screen, else empty.
QString wallpaperScreenName(const QWindow *mainWindow);
// The geometry of the main window's screen, else of the primary screen, else a null rectangle.
QRect currentWallpaperScreenGeometry(const QWindow *mainWindow);

// The screens array of the appearance configuration; nullopt when the text is no JSON array.
std::optional<QJsonArray> parseAppearanceConfig(const QByteArray &content);
// The entry of the configuration for `workspace` on `screenName`: the exact match, else one of the
// workspace on any screen, else one of the screen on any workspace, else the first usable one.
QUrl pickAppearanceWallpaper(const QJsonArray &screens, qint64 workspace, const QString &screenName);
// The workspace number counted from 1 in the output of `xprop -root _NET_CURRENT_DESKTOP`; 1 when
// the output holds no number.
qint64 workspaceNumberFromXprop(const QByteArray &output);
// The value in the output of `gsettings get`, trimmed and without enclosing quotes.
QString gsettingsValueFromOutput(const QByteArray &output);

} // namespace WallpaperDiscovery
