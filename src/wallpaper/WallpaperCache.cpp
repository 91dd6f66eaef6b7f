/*
 * Turns a wallpaper picture into a JPEG cropped to the screen's size and hands out its URL, so a
 * later request for the same picture and size skips decoding. The file name is a hash of what
 * identifies the request, so a changed picture simply misses its old entry. Surplus entries are
 * removed when a new one is written, least recently used first. When decoding, encoding or writing
 * fails, the original URL is returned instead.
 */
#include "WallpaperCache.h"

#include "WallpaperFiles.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>

namespace {

// The primary screen stands in when no usable geometry is given; without a screen the size is
// invalid and the caller skips caching.
QSize targetSize(const QRect &screenGeometry)
{
    if (screenGeometry.width() > 0 && screenGeometry.height() > 0)
        return screenGeometry.size();
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().size() : QSize();
}

std::optional<QByteArray> encodeJpeg(const QImage &image, QString *errorText)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(WallpaperCache::JpegQuality);
    if (!writer.write(image)) {
        *errorText = writer.errorString();
        return std::nullopt;
    }
    return bytes;
}

// Unbuffered, so that a full disk fails the write instead of committing a short file that
// would then be reused as a valid cache entry.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *errorText)
{
    QSaveFile file(path);
    // With the fallback, a folder that refuses the temporary file would have the target written in
    // place, where an interrupted write leaves a partial picture.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size()) {
        *errorText = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *errorText = file.errorString();
        return false;
    }
    return true;
}

// A reused copy counts as recently used, so pruning keeps it.
void markUsed(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
}

} // namespace

WallpaperCache::WallpaperCache(const QString &cacheFolder)
    : m_folder(QDir(cacheFolder).filePath(QStringLiteral("wallpapers")))
{ }

QString WallpaperCache::cacheFileName(const QFileInfo &source, const QSize &target)
{
    // A 2048-byte /a.png modified at 1000 ms gives "/a.png|1000|2048|1920x1080" for a 1920x1080
    // screen. Editing the picture or changing the resolution leads to another name.
    const QString key = QStringLiteral("%1|%2|%3|%4x%5")
                            .arg(source.filePath())
                            .arg(source.lastModified().toMSecsSinceEpoch())
                            .arg(source.size())
                            .arg(target.width())
                            .arg(target.height());
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex())
        + QStringLiteral(".jpg");
}

QUrl WallpaperCache::cachedWallpaperSource(const QUrl &source, const QRect &screenGeometry, const QUrl &inUse) const
{
    if (!source.isLocalFile())
        return source;
    const QString sourcePath = source.toLocalFile();
    const QFileInfo sourceInfo(sourcePath);
    if (!sourceInfo.exists() || sourceInfo.isDir())
        return source;
    // A missing file or a folder came back as its own URL above; a file of the wrong kind or size
    // yields an empty URL, so the caller has nothing to load.
    if (!WallpaperFiles::isRegularFile(sourcePath, WallpaperFiles::MaxPictureBytes)) {
        qWarning() << "Wallpaper is no regular file of a picture's size, not shown:" << sourcePath;
        return {};
    }
    const QSize target = targetSize(screenGeometry);
    if (target.width() <= 0 || target.height() <= 0)
        return source;

    const QString cachePath = QDir(m_folder).filePath(cacheFileName(sourceInfo, target));
    if (QFileInfo::exists(cachePath)) {
        markUsed(cachePath);
        return QUrl::fromLocalFile(cachePath);
    }

    QString errorText;
    QImage picture = decodeWallpaperCovering(sourcePath, target, &errorText);
    if (picture.isNull()) {
        qWarning() << "Failed to read wallpaper for cache:" << sourcePath << errorText;
        return source;
    }
    // A 4000x3000 picture covers a 1920x1080 screen at 1920x1440, and the crop takes 180 rows off
    // the top and the bottom. The decoder already aims for this size; a picture whose size was
    // unknown before decoding is scaled here.
    const QSize cover = picture.size().scaled(target, Qt::KeepAspectRatioByExpanding);
    if (picture.size() != cover)
        picture = picture.scaled(cover, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect centre((picture.width() - target.width()) / 2,
                       (picture.height() - target.height()) / 2,
                       target.width(),
                       target.height());
    // RGB888 drops an alpha channel, which JPEG cannot hold.
    const QImage cropped = picture.copy(centre).convertToFormat(QImage::Format_RGB888);

    QDir().mkpath(m_folder);
    const std::optional<QByteArray> jpeg = encodeJpeg(cropped, &errorText);
    if (!jpeg || !writeAtomically(cachePath, *jpeg, &errorText)) {
        qWarning() << "Failed to write wallpaper cache:" << cachePath << errorText;
        return source;
    }
    // Runs after the write, so the new file is counted among the newest.
    prune(inUse.isLocalFile() ? inUse.toLocalFile() : QString());
    return QUrl::fromLocalFile(cachePath);
}

void WallpaperCache::prune(const QString &inUsePath) const
{
    static const QRegularExpression cacheName(QStringLiteral("^[0-9a-f]{40}\\.jpg$"));
    const QString inUse = inUsePath.isEmpty() ? QString() : QFileInfo(inUsePath).absoluteFilePath();
    // Sorted newest first by modification time, which markUsed renews, so the order reflects last
    // use.
    const QFileInfoList files = QDir(m_folder).entryInfoList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Time);
    int kept = 0;
    for (const QFileInfo &file : files) {
        // Files not named like a cache entry are neither counted nor removed.
        if (!cacheName.match(file.fileName()).hasMatch())
            continue;
        if (kept < KeptFiles) {
            ++kept;
            continue;
        }
        // The file in use is spared even when it is older than the kept ones, so one more than
        // KeptFiles can remain.
        if (file.absoluteFilePath() != inUse)
            QFile::remove(file.absoluteFilePath());
    }
}

QString defaultWallpaperCacheFolder(const QString &storageFolder)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? QDir(storageFolder).filePath(QStringLiteral("cache")) : cache;
}

QImage decodeWallpaperCovering(const QString &path, const QSize &target, QString *errorText)
{
    QFile file(path);
    if (!WallpaperFiles::openRegularFile(file, WallpaperFiles::MaxPictureBytes, errorText))
        return {};
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid()) {
        // The stored size is before the turn that makes the picture upright.
        const bool quarterTurn = reader.transformation() & QImageIOHandler::TransformationRotate90;
        // A 4000x3000 picture stored sideways for a 1920x1080 target is scaled against 1080x1920
        // to 2560x1920 and turns into 1920x2560, which covers the target. Without the swap it
        // would be scaled to 1920x1440 and come out 1440 wide, too narrow.
        reader.setScaledSize(stored.scaled(quarterTurn ? target.transposed() : target, Qt::KeepAspectRatioByExpanding));
    }
    const QImage picture = reader.read();
    if (picture.isNull())
        *errorText = reader.errorString();
    return picture;
}
