/*
 * Checks and reads files under a size limit. One check looks at a path by name only; the other
 * works on an already opened descriptor, and reading builds on that one, so the file that was
 * checked is the file that is read.
 */
#include "WallpaperFiles.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WallpaperFiles {

namespace {

QString sizeLimitText(qint64 maxBytes)
{
    return QStringLiteral("larger than %1 bytes").arg(maxBytes);
}

} // namespace

// The answer describes the moment of the call; the path may name something else afterwards, so
// code that reads the content goes through openRegularFile.
bool isRegularFile(const QString &path, qint64 maxBytes)
{
    struct stat info
    { };
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)
        && info.st_size <= maxBytes;
}

bool openRegularFile(QFile &file, qint64 maxBytes, QString *errorText)
{
    const auto fail = [errorText](const QString &reason) {
        if (errorText)
            *errorText = reason;
        return false;
    };
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(qt_error_string(errno));
    struct stat info
    { };
    QString reason;
    // The error text is taken before the descriptor is closed, because closing may change errno.
    if (::fstat(fd, &info) != 0)
        reason = qt_error_string(errno);
    else if (!S_ISREG(info.st_mode))
        reason = QStringLiteral("not a regular file");
    else if (info.st_size > maxBytes)
        reason = sizeLimitText(maxBytes);
    if (!reason.isEmpty()) {
        ::close(fd);
        return fail(reason);
    }
    // From a successful open on, the QFile owns the descriptor and closes it; until then each
    // failing branch must close it itself.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    return true;
}

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!openRegularFile(file, maxBytes))
        return std::nullopt;
    // A file that grew past the limit since it was opened is refused too.
    QByteArray content = file.read(maxBytes + 1);
    // One byte more than the limit was asked for, so exactly `maxBytes` bytes pass and a longer
    // file shows itself.
    if (content.size() > maxBytes)
        return std::nullopt;
    return content;
}

} // namespace WallpaperFiles
