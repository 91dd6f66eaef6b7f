#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>

#include <optional>

class QFileInfo;

// Screen-sized JPEG copies of local wallpaper pictures, so that the main window loads a small
// picture instead of a possibly huge one, and decodes each picture version once per screen size.
class WallpaperCache final
{
public:
    // Cache files kept after a new one is written, most recently used first.
    static constexpr int KeptFiles = 16;
    static constexpr int JpegQuality = 88;

    // Pictures go to the "wallpapers" folder inside `cacheFolder`.
    explicit WallpaperCache(const QString &cacheFolder);

    // The folder holding the cached pictures.
    const QString &folder() const { return m_folder; }

    // The cached copy of a local picture, cropped to the size of `screenGeometry` (of the primary
    // screen when that is empty); `source` itself for other URLs and when no copy can be made.
    // A local file that is no regular file of a picture's size (a FIFO, a device) gives an empty
    // URL: the scene must not read it either.
    // After a new copy is written, older copies beyond the most recent ones are deleted, except
    // the one `inUse` points to.
    QUrl cachedWallpaperSource(const QUrl &source, const QRect &screenGeometry, const QUrl &inUse = {}) const;

    // The cache file name of a picture version for a target size: the SHA-1 of
    // "path|modified ms|size|WxH" in hex, with ".jpg".
    static QString cacheFileName(const QFileInfo &source, const QSize &target);

private:
    void prune(const QString &inUsePath) const;

    QString m_folder;
};

// The application's cache folder, or "cache" in the storage folder when the platform has none.
QString defaultWallpaperCacheFolder(const QString &storageFolder);

// Decodes the picture at `path`, turned upright, at the smallest size covering `target` with its
// aspect ratio kept; the reader scales while decoding when the format allows it. Only a regular
// file is read. A null image on failure, with the reason in `errorText`.
QImage decodeWallpaperCovering(const QString &path, const QSize &target, QString *errorText);
