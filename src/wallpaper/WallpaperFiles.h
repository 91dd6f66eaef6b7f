#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

// Reading the files a wallpaper comes from: the desktop's appearance configuration and the
// pictures it, the desktop settings or the user name. Only regular files up to a size limit are
// read, so that a path naming a FIFO, a device or a link to one neither blocks the UI nor fills
// the memory.
namespace WallpaperFiles {

// The appearance configuration lists a few entries per screen.
inline constexpr qint64 MaxConfigBytes = 4 * 1024 * 1024;
// Far above any wallpaper photograph.
inline constexpr qint64 MaxPictureBytes = 256 * 1024 * 1024;

// Whether `path` names (through links) a regular file of at most `maxBytes`.
bool isRegularFile(const QString &path, qint64 maxBytes);

// Opens `file`, whose name is set, for reading when it is a regular file of at most `maxBytes`.
// The check is made on the opened file, and opening never waits for a writer. On failure the
// reason is in `errorText` when given.
bool openRegularFile(QFile &file, qint64 maxBytes, QString *errorText = nullptr);

// The content of the regular file at `path` of at most `maxBytes`; nullopt for anything else.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes);

} // namespace WallpaperFiles
