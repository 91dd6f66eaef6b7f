#include "StoreLock.h"

#include "files/JsonFile.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace {

const QString LockFileName = QStringLiteral(".quillet-todo.lock");
const QString AddressFileName = QStringLiteral(".quillet-todo.address");
// A lock file is written at once after it is created; one still without its owner's details
// after this long was left by a process killed in between.
constexpr qint64 UnfinishedLockAgeMs = 2000;

bool isUnfinishedLeftover(const QLockFile &lock, const QString &path)
{
    qint64 pid = 0;
    QString hostName;
    QString appName;
    if (lock.getLockInfo(&pid, &hostName, &appName))
        return false;
    const QDateTime modified = QFileInfo(path).lastModified();
    return modified.isValid() && modified.msecsTo(QDateTime::currentDateTime()) > UnfinishedLockAgeMs;
}

// QLockFile never counts a lock file without details as stale, so one such leftover would
// lock the user out for good. The removal itself is guarded, as Qt guards its own, so that
// two launches cannot both remove and one of them the other's fresh lock.
bool removeUnfinishedLock(const QString &path)
{
    QLockFile lock(path);
    if (!isUnfinishedLeftover(lock, path))
        return false;
    QLockFile removal(path + QStringLiteral(".rmlock"));
    if (!removal.tryLock(0) || !isUnfinishedLeftover(lock, path))
        return false;
    qWarning().noquote() << "Removing the lock file" << path << "left unfinished by a process that was ended";
    return QFile::remove(path);
}

} // namespace

StoreLock::StoreLock(const QString &folder)
    : m_folder(folder)
    , m_lock(folder + QLatin1Char('/') + LockFileName)
{
    // Held for the whole life of the instance; only a lock of a process gone is stale.
    m_lock.setStaleLockTime(0);
}

StoreLock::~StoreLock()
{
    if (isHeld())
        QFile::remove(m_folder + QLatin1Char('/') + AddressFileName);
}

StoreLock::Result StoreLock::tryLock()
{
    const QString path = m_folder + QLatin1Char('/') + LockFileName;
    if (!QDir().mkpath(m_folder)) {
        const int error = errno;
        qWarning().noquote() << "Cannot lock the storage folder: creating" << m_folder
                             << "failed:" << qt_error_string(error);
        return Result::Unavailable;
    }
    if (m_lock.tryLock(0))
        return Result::Taken;
    if (m_lock.error() == QLockFile::LockFailedError) {
        if (!removeUnfinishedLock(path))
            return Result::HeldByOther;
        if (m_lock.tryLock(0))
            return Result::Taken;
        if (m_lock.error() == QLockFile::LockFailedError)
            return Result::HeldByOther;
    }
    // QLockFile tells only "permission denied" or "unknown"; the folder itself says why.
    const int error = ::access(QFile::encodeName(m_folder).constData(), W_OK) != 0 ? errno : 0;
    qWarning().noquote() << "Cannot lock the storage folder: creating" << path
                         << "failed:" << (error != 0 ? qt_error_string(error) : QStringLiteral("unknown error"));
    return Result::Unavailable;
}

void StoreLock::recordAddress(const QString &address) const
{
    writeFileAtomically(m_folder + QLatin1Char('/') + AddressFileName, QFile::encodeName(address));
}

QString StoreLock::ownerAddress() const
{
    QFile file(m_folder + QLatin1Char('/') + AddressFileName);
    return file.open(QIODevice::ReadOnly) ? QFile::decodeName(file.readAll()) : QString();
}
