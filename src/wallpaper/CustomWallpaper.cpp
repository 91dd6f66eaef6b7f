#include "CustomWallpaper.h"

#include "shell/FileChooser.h"
#include "store/StorageFolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

namespace CustomWallpaper {

namespace {

constexpr qint64 CopyChunk = 256 * 1024;

QString picturesFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QDir::homePath() : pictures;
}

enum class CopyResult { Copied, CopyFailed, ReplaceFailed };

// Copies into a temporary file beside the target and renames it over the target only when the
// whole picture was written, so a failed copy keeps the previous upload.
CopyResult copyOver(const QString &sourcePath, const QString &targetPath)
{
    const bool targetExists = QFileInfo::exists(targetPath);
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        qWarning() << "Failed to read chosen wallpaper:" << sourcePath << source.errorString();
        return CopyResult::CopyFailed;
    }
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
            qWarning() << "Failed to copy wallpaper:" << sourcePath << "to" << targetPath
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

    const QDir folder(QDir(storageFolder).filePath(QStringLiteral("wallpapers")));
    StorageFolder::ensure(folder.path());
    const QString target = folder.filePath(uploadFileName(chosen));
    switch (copyOver(chosen, target)) {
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
