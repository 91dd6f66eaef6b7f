#pragma once

// A really full filesystem, for tests of writes that fail for lack of space: a small tmpfs
// mounted in a mount namespace private to the test process, then filled until the kernel
// answers ENOSPC. Nothing is mounted where the rest of the machine could see it, and the
// mounts vanish with the process, even when it crashes. Also a folder that refuses every
// write, root's included.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FullFilesystem {

namespace Detail {

inline bool writeProcFile(const char *path, const QByteArray &content)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    ::close(fd);
    return written;
}

} // namespace Detail

// Gives the process a mount namespace of its own; without root, inside a user namespace where
// this user is root, as `unshare --user --map-root-user --mount` does. Must be called before
// the process starts any thread. Returns why it failed, or an empty text.
inline QString enterPrivateMountNamespace()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("cannot create a mount namespace: ") + qt_error_string(errno);
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return QStringLiteral("cannot create a user and mount namespace: ") + qt_error_string(errno);
        if (!Detail::writeProcFile("/proc/self/setgroups", "deny")
            || !Detail::writeProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
            || !Detail::writeProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return QStringLiteral("cannot map this user to root: ") + qt_error_string(errno);
    }
    // Keep every mount made from here on out of the parent namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("cannot make the mounts private: ") + qt_error_string(errno);
    return {};
}

// A tmpfs of a few pages on a fresh temporary folder; unmounted when destroyed.
class Tmpfs final
{
public:
    explicit Tmpfs(int sizeKiB = 64)
    {
        const QByteArray options = "size=" + QByteArray::number(sizeKiB) + "k,mode=0700";
        if (!m_dir.isValid())
            m_error = QStringLiteral("cannot create a mount point: ") + m_dir.errorString();
        else if (::mount("tmpfs", mountPoint().constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0)
            m_error = QStringLiteral("cannot mount a tmpfs: ") + qt_error_string(errno);
        else
            m_mounted = true;
    }
    ~Tmpfs()
    {
        if (m_mounted)
            ::umount2(mountPoint().constData(), MNT_DETACH);
    }
    Tmpfs(const Tmpfs &) = delete;
    Tmpfs &operator=(const Tmpfs &) = delete;

    bool isValid() const { return m_mounted; }
    const QString &errorString() const { return m_error; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Takes every free byte with a filler file. True once a write failed with ENOSPC.
    bool fill()
    {
        const int fd = ::open(QFile::encodeName(filePath(QStringLiteral("filler"))).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                              0600);
        if (fd < 0)
            return false;
        const QByteArray chunk(4096, 'x');
        ssize_t written = 0;
        do
            written = ::write(fd, chunk.constData(), size_t(chunk.size()));
        while (written > 0);
        const bool full = written < 0 && errno == ENOSPC;
        ::close(fd);
        return full;
    }

private:
    QByteArray mountPoint() const { return QFile::encodeName(m_dir.path()); }

    QTemporaryDir m_dir;
    QString m_error;
    bool m_mounted = false;
};

// Makes an existing folder refuse writes while alive: with private mounts, a read-only bind
// mount of the folder onto itself, which holds for root too; without, mode 0555, which holds
// for anyone but root.
class ReadOnlyFolder final
{
public:
    ReadOnlyFolder(const QString &folder, bool privateMounts)
        : m_path(QFile::encodeName(folder))
    {
        if (privateMounts) {
            if (::mount(m_path.constData(), m_path.constData(), nullptr, MS_BIND, nullptr) != 0) {
                m_error = QStringLiteral("cannot bind the folder: ") + qt_error_string(errno);
                return;
            }
            m_mounted = true;
            if (::mount(nullptr, m_path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                m_error = QStringLiteral("cannot make the folder read-only: ") + qt_error_string(errno);
        } else if (::geteuid() == 0) {
            m_error = QStringLiteral("root writes into any folder whatever its mode");
        } else if (::chmod(m_path.constData(), 0555) != 0) {
            m_error = QStringLiteral("cannot change the folder's mode: ") + qt_error_string(errno);
        } else {
            m_modeChanged = true;
        }
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
        if (m_modeChanged)
            ::chmod(m_path.constData(), 0700);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool isValid() const { return m_error.isEmpty(); }
    const QString &errorString() const { return m_error; }

private:
    QByteArray m_path;
    QString m_error;
    bool m_mounted = false;
    bool m_modeChanged = false;
};

} // namespace FullFilesystem
