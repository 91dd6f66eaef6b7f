#pragma once

#include <QJsonObject>
#include <QUrl>

// How bright the wallpaper is and the window tint that keeps the main window readable over it,
// applied while the user has not chosen a tint of their own.
namespace WallpaperOpacity {

// Mean luminance 0..1 of the local picture's visible pixels, measured on a copy of at most 64 × 64;
// −1 when it cannot be measured (not a local file, unreadable, fully transparent).
double analyzeWallpaperBrightness(const QUrl &url);

// The window tint for a measured brightness: 0.7 over a bright picture, 0.4 over a darker one;
// when unmeasured (below 0) 0.7 in the dark theme and 0.3 in the light one.
double wallpaperWindowOpacity(double brightness, bool darkTheme);
double wallpaperWindowOpacity(const QUrl &url, bool darkTheme);

// True in the "system" and "custom" modes while "mainWindowOpacityUserOverridden" is not true.
bool autoWindowOpacityEnabled(const QJsonObject &settings);
// Stores the tint for the picture under "mainWindowOpacity" when automatic opacity is on and the
// value really changes; returns whether the settings changed.
bool applyAutoWindowOpacity(QJsonObject &settings, const QUrl &url, bool darkTheme);

} // namespace WallpaperOpacity
