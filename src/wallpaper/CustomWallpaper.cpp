#include "CustomWallpaper.h"

#include "WallpaperFiles.h"
#include "platform/FileChooser.h"
#include "store/StorageFolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

namespace CustomWallpaper {

namespace {

constexpr qint64 CopyChunk = 256 * 1024;
const QString UnusablePicture = QStringLiteral("所选文件不是可用的图片，主窗口背景未更改");

QString picturesFolder()
{
    // The location is empty when the system cannot determine it; the chooser then opens in the
    // home folder.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QDir::homePath() : pictures;
}

enum class CopyResult { Copied, CopyFailed, ReplaceFailed };

// Whether JPEG data reaches its end-of-image marker. Qt's decoder fills the missing rest of a
// truncated JPEG with grey and reports success.
bool jpegIsComplete(const QByteArray &data)
{
    const auto byteAt = [&data](qsizetype i) { return static_cast<uchar>(data.at(i)); };
    if (!data.startsWith("\xFF\xD8"))
        return false;
    // The header segments up to the first scan, each with its length (an embedded thumbnail
    // with its own end marker lies inside one of them).
    qsizetype i = 2;
    while (i + 4 <= data.size()) {
        if (byteAt(i) != 0xFF)
            return false;
        const uchar marker = byteAt(i + 1);
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        if (marker == 0xD9)
            return true;
        if (marker == 0xDA)
            break;
        i += 2 + ((byteAt(i + 2) << 8) | byteAt(i + 3));
    }
    // In the scans a 0xFF byte of the data is followed by 0x00, so the end marker cannot be
    // mistaken.
    for (i += 2; i + 1 < data.size(); ++i) {
        if (byteAt(i) == 0xFF && byteAt(i + 1) == 0xD9)
            return true;
    }
    return false;
}

// Whether the picture decodes whole; the copy would otherwise replace a working wallpaper with
// one the main window cannot show. Decoded small, which needs little memory.
bool decodes(QFile &source)
{
    QImageReader reader(&source);
    reader.setAutoTransform(true);
    QString failure;
    if (reader.format() == "jpeg") {
        const QByteArray data = source.readAll();
        if (!jpegIsComplete(data))
            failure = QStringLiteral("the JPEG data ends early");
        source.seek(0);
    }
    if (failure.isEmpty()) {
        const QSize stored = reader.size();
        if (stored.isValid())
            reader.setScaledSize(stored.scaled(64, 64, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        if (reader.read().isNull())
            failure = reader.errorString();
    }
    if (!failure.isEmpty()) {
        qWarning() << "Chosen wallpaper is no usable picture:" << source.fileName() << failure;
        return false;
    }
    return source.seek(0);
}

// Copies into a temporary file beside the target and renames it over the target only when the
// whole picture was written, so a failed copy keeps the previous upload.
CopyResult copyOver(QFile &source, const QString &targetPath)
{
    const bool targetExists = QFileInfo::exists(targetPath);
    QSaveFile target(targetPath);
    target.setDirectWriteFallback(false);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qWarning() << "Failed to create wallpaper copy:" << targetPath << target.errorString();
        return targetExists ? CopyResult::ReplaceFailed : CopyResult::CopyFailed;
    }
    // Like every file in the storage folder, the copy is the user's alone.
    if (::fchmod(target.handle(), S_IRUSR | S_IWUSR) != 0) {
        qWarning() << "Failed to make wallpaper copy private:" << targetPath << qt_error_string(errno);
        target.cancelWriting();
        return targetExists ? CopyResult::ReplaceFailed : CopyResult::CopyFailed;
    }
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(CopyChunk);
        if (chunk.isEmpty() || target.write(chunk) != chunk.size()) {
            qWarning() << "Failed to copy wallpaper:" << source.fileName() << "to" << targetPath
                       << (chunk.isEmpty() ? source.errorString() : target.errorString());
            target.cancelWriting();
            return CopyResult::CopyFailed;
        }
    }
    if (!target.commit()) {
        qWarning() << "Failed to replace wallpaper:" << targetPath << target.errorString();
        return targetExists ? CopyResult::ReplaceFailed : CopyResult::CopyFailed;
    }
    return CopyResult::Copied;
}

} // namespace

QString uploadFileName(const QString &sourcePath)
{
    const QString suffix = QFileInfo(sourcePath).suffix().toLower();
    // "Photo.PNG" gives "main-window-wallpaper.png", and a file named "photo" gives
    // "main-window-wallpaper.jpg".
    return QStringLiteral("main-window-wallpaper.") + (suffix.isEmpty() ? QStringLiteral("jpg") : suffix);
}

Upload chooseMainWindowWallpaper(FileChooser &chooser,
                                 const QString &storageFolder,
                                 QJsonObject &settings,
                                 bool darkTheme,
                                 const MainAppearance::WallpaperResolver &resolve)
{
    const QString chosen = chooser.openFileName(QStringLiteral("选择主窗口背景壁纸"),
                                                picturesFolder(),
                                                QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.webp *.bmp)"));
    if (chosen.isEmpty())
        return {QStringLiteral("已取消选择壁纸")};
    const QFileInfo chosenInfo(chosen);
    if (!chosenInfo.exists() || !chosenInfo.isFile())
        return {QStringLiteral("壁纸文件不存在")};
    // Read from one opened regular file: a FIFO put in its place meanwhile cannot block.
    QFile source(chosen);
    QString openError;
    if (!WallpaperFiles::openRegularFile(source, WallpaperFiles::MaxPictureBytes, &openError)) {
        qWarning() << "Failed to read chosen wallpaper:" << chosen << openError;
        return {UnusablePicture};
    }
    if (!decodes(source))
        return {UnusablePicture};

    const QDir folder(QDir(storageFolder).filePath(QStringLiteral("wallpapers")));
    StorageFolder::ensure(folder.path());
    const QString target = folder.filePath(uploadFileName(chosen));
    switch (copyOver(source, target)) {
    case CopyResult::ReplaceFailed:
        return {QStringLiteral("无法替换已有壁纸")};
    case CopyResult::CopyFailed:
        return {QStringLiteral("壁纸复制失败")};
    case CopyResult::Copied:
        break;
    }

    settings.insert(QStringLiteral("mainWallpaperMode"), QStringLiteral("custom"));
    settings.insert(QStringLiteral("mainCustomWallpaperPath"), target);
    settings.insert(QStringLiteral("mainWindowOpacityUserOverridden"), false);
    MainAppearance::applyMainAppearanceDefaults(settings, darkTheme, resolve);
    return {QStringLiteral("主窗口背景已更新"), true};
}

} // namespace CustomWallpaper
