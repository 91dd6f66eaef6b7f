#include "StorageFolder.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <sys/stat.h>

namespace StorageFolder {

namespace {

// Clears the group and other bits of `path`, which must not be a link (chmod follows links).
void restrict(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (::lstat(name.constData(), &status) != 0 || !(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)))
        return;
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return;
    // On a read-only file system nothing is written either, which every save reports.
    if (::chmod(name.constData(), status.st_mode & S_IRWXU) != 0 && errno != EROFS)
        qWarning().noquote() << "Failed to make" << path << "private:" << qt_error_string(errno);
}

} // namespace

QString filePath(const QString &folder, const QString &fileName)
{
    return folder + QLatin1Char('/') + fileName;
}

bool ensure(const QString &folder)
{
    // The folder itself is made with its final mode, so that it is never open to others.
    const QFileInfo info(folder);
    if (!info.isDir()
        && !(QDir().mkpath(info.absolutePath())
             && QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        && !QFileInfo(folder).isDir()) {
        qWarning().noquote() << "Failed to create the storage folder" << folder;
        return false;
    }
    restrict(folder);
    return true;
}

void restrictContents(const QString &folder)
{
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        restrict(it.next());
}

QString openInFileManager(const QString &folder)
{
    ensure(folder);
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        return QStringLiteral("已打开存储路径");
    return QStringLiteral("无法打开存储路径");
}

} // namespace StorageFolder
