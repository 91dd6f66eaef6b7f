#include "JsonFile.h"

#include "RegularFile.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why the temporary file could not be made. For an existing file Qt only says that it is not
// writable; the system says why.
QString openFailure(const QString &path, const QSaveFile &file)
{
    if (::access(QFile::encodeName(path).constData(), W_OK) != 0 && errno != ENOENT)
        return qt_error_string(errno);
    return file.errorString();
}

} // namespace

JsonFile::JsonFile(QString path, Shape shape)
    : m_path(std::move(path))
    , m_shape(shape)
{ }

QJsonDocument JsonFile::emptyDocument() const
{
    return m_shape == Shape::Array ? QJsonDocument(QJsonArray()) : QJsonDocument(QJsonObject());
}

QJsonDocument JsonFile::load()
{
    m_keptAsidePath.clear();
    m_writeBlocked.clear();
    const RegularFile::Content content = RegularFile::read(m_path);
    switch (content.failure) {
    case RegularFile::Failure::None:
        break;
    case RegularFile::Failure::Missing:
        return emptyDocument();
    case RegularFile::Failure::NotRegular:
        keepAside(QStringLiteral("is not a regular file"));
        return emptyDocument();
    case RegularFile::Failure::TooLarge:
        keepAside(QStringLiteral("is larger than %1 bytes").arg(RegularFile::SizeLimit));
        return emptyDocument();
    case RegularFile::Failure::Unreadable:
        keepAside(QStringLiteral("cannot be read: ") + content.reason);
        return emptyDocument();
    }
    const QByteArray &bytes = content.bytes;
    // An empty file holds nothing worth keeping.
    if (bytes.trimmed().isEmpty())
        return emptyDocument();

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        keepAside(QStringLiteral("is not valid JSON: ") + error.errorString());
        return emptyDocument();
    }
    const bool shapeMatches = m_shape == Shape::Array ? document.isArray() : document.isObject();
    if (!shapeMatches) {
        keepAside(m_shape == Shape::Array ? QStringLiteral("does not hold a JSON array")
                                          : QStringLiteral("does not hold a JSON object"));
        return emptyDocument();
    }
    return document;
}

void JsonFile::keepAside(const QString &reason)
{
    const QFileInfo info(m_path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString stem = info.dir().filePath(info.completeBaseName() + QStringLiteral(".unreadable-") + stamp);
    QString target = stem + QStringLiteral(".json");
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".json");

    // A rename needs neither read access nor free space, so it works for any bad file.
    QFile file(m_path);
    if (file.rename(target)) {
        m_keptAsidePath = target;
        qWarning().noquote() << "Store file" << m_path << reason << "- kept aside as" << target;
        if (m_observer)
            m_observer->keptAside(m_path, target);
    } else {
        m_writeBlocked = file.errorString();
        qWarning().noquote() << "Store file" << m_path << reason
                             << QStringLiteral("- could not keep it aside as %1: %2; it will not be overwritten")
                                    .arg(target, file.errorString());
    }
}

bool JsonFile::save(const QJsonDocument &document) const
{
    QString error = m_writeBlocked;
    if (!error.isEmpty())
        qWarning().noquote() << "Not writing" << m_path << "- it holds unreadable data that could not be kept aside";
    else
        writeFileAtomically(m_path, document.toJson(QJsonDocument::Indented), &error);
    if (m_observer)
        m_observer->saved(m_path, document, error);
    return error.isEmpty();
}

bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error, WriteSync sync, FileAccess access)
{
    const auto fail = [&](const QString &step, const QString &reason) {
        qWarning().noquote() << "Failed to write" << path << "-" << step << reason;
        if (error)
            *error = reason;
        return false;
    };
    // The rename would replace what a link points to: never a device or a FIFO (as root, a
    // link to /dev/zero would turn the device into a file).
    struct stat target;
    if (::stat(QFile::encodeName(path).constData(), &target) == 0 && !S_ISREG(target.st_mode))
        return fail(QStringLiteral("refusing to replace:"), QStringLiteral("not a regular file"));
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    // WORKAROUND: a buffered QSaveFile (Qt 6.4) loses the error of its final flush on a full
    // disk and commits the empty temporary file; unbuffered, every write reports its own error.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(QStringLiteral("cannot create a temporary file:"), openFailure(path, file));
    // The temporary file takes the mode of the file it replaces, or the umask's: set it before
    // any data is in it.
    if (access == FileAccess::OwnerOnly && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        const QString reason = qt_error_string(errno);
        file.cancelWriting();
        return fail(QStringLiteral("restricting the temporary file to its owner failed:"), reason);
    }
    // Cancelling replaces the file's error text, so the reason is taken first.
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(QStringLiteral("writing the temporary file failed:"), reason);
    }
    // The data must be on disk before the rename makes it the file's content.
    if (sync == WriteSync::ToDisk && ::fsync(file.handle()) != 0) {
        const QString reason = qt_error_string(errno);
        file.cancelWriting();
        return fail(QStringLiteral("syncing the temporary file failed:"), reason);
    }
    if (!file.commit())
        return fail(QStringLiteral("replacing the file failed:"), file.errorString());
    return true;
}
