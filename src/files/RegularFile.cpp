#include "RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

Content failed(Failure failure, int error = 0)
{
    Content content;
    content.failure = failure;
    if (error != 0)
        content.reason = qt_error_string(error);
    return content;
}

Content failedOpening(int error)
{
    return failed(error == ENOENT || error == ENOTDIR ? Failure::Missing : Failure::Unreadable, error);
}

class Descriptor final
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

Content read(const QString &path, qint64 limit)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before opening: opening some devices has effects of its own.
    struct stat status;
    if (::stat(name.constData(), &status) != 0)
        return failedOpening(errno);
    if (!S_ISREG(status.st_mode))
        return failed(Failure::NotRegular);

    // Non-blocking, so that a FIFO put in its place since the look above cannot hang the open;
    // what was opened is then checked again.
    const Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return failedOpening(errno);
    if (::fstat(fd.get(), &status) != 0)
        return failed(Failure::Unreadable, errno);
    if (!S_ISREG(status.st_mode))
        return failed(Failure::NotRegular);
    if (status.st_size > limit)
        return failed(Failure::TooLarge);

    // The file may grow while it is read: one byte more than the limit tells that it did.
    Content content;
    content.bytes.resize(qMin<qint64>(status.st_size, limit) + 1);
    qint64 filled = 0;
    while (true) {
        if (filled == content.bytes.size()) {
            if (filled > limit)
                return failed(Failure::TooLarge);
            content.bytes.resize(qMin<qint64>(filled * 2, limit + 1));
        }
        const ssize_t got = ::read(fd.get(), content.bytes.data() + filled, size_t(content.bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return failed(Failure::Unreadable, errno);
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > limit)
        return failed(Failure::TooLarge);
    content.bytes.truncate(filled);
    return content;
}

} // namespace RegularFile
