#pragma once

#include "MainAppearance.h"

#include <QJsonObject>
#include <QString>

class FileChooser;

// The picture the user uploads for the main window: copied into the storage folder's
// "wallpapers" folder and selected as the "custom" wallpaper mode.
namespace CustomWallpaper {

struct Upload
{
    // The message for the user.
    QString message;
    // True when the settings now select the new picture; the caller saves and announces them.
    bool updated = false;
};

// "main-window-wallpaper." with the source's extension in lower case, or "jpg" without one.
QString uploadFileName(const QString &sourcePath);

// Lets the user pick a picture, copies it over the previous upload and selects it, clearing the
// window opacity override and applying the defaults. A file that is no regular file of a picture's
// size or does not decode as a picture is refused. The previous picture is replaced only by a
// complete copy; on any failure the settings are left as they were.
Upload chooseMainWindowWallpaper(FileChooser &chooser,
                                 const QString &storageFolder,
                                 QJsonObject &settings,
                                 bool darkTheme,
                                 const MainAppearance::WallpaperResolver &resolve);

} // namespace CustomWallpaper
