#include "TelemetryQueueFile.h"

#include "files/JsonFile.h"
#include "files/RegularFile.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <sys/stat.h>

TelemetryQueueFile::TelemetryQueueFile(QString path)
    : m_path(std::move(path))
{ }

bool TelemetryQueueFile::Stamp::operator==(const Stamp &other) const
{
    return device == other.device && inode == other.inode && size == other.size
        && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
        && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

std::optional<TelemetryQueueFile::Stamp> TelemetryQueueFile::currentStamp() const
{
    struct stat status;
    if (::stat(QFile::encodeName(m_path).constData(), &status) != 0)
        return std::nullopt;
    return Stamp {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

const QList<QByteArray> &TelemetryQueueFile::records()
{
    const std::optional<Stamp> stamp = currentStamp();
    if (stamp && stamp == m_stamp)
        return m_records;

    m_records.clear();
    // A FIFO or a device in its place must not block or fill the memory.
    const RegularFile::Content content = RegularFile::read(m_path);
    if (content.failure == RegularFile::Failure::None) {
        const QJsonArray queue = QJsonDocument::fromJson(content.bytes).array();
        m_records.reserve(queue.size());
        for (const QJsonValue &record : queue)
            m_records.append(QJsonDocument(record.toObject()).toJson(QJsonDocument::Compact));
    }
    m_stamp = stamp;
    return m_records;
}

qsizetype TelemetryQueueFile::append(const QJsonObject &record, qsizetype limit)
{
    records();
    m_records.append(QJsonDocument(record).toJson(QJsonDocument::Compact));
    const qsizetype dropped = qMax<qsizetype>(0, m_records.size() - limit);
    m_records.remove(0, dropped);
    write();
    return dropped;
}

void TelemetryQueueFile::removeFirst(qsizetype count)
{
    records();
    m_records.remove(0, qMin(count, m_records.size()));
    write();
}

QByteArray TelemetryQueueFile::batchBody(qsizetype count)
{
    return "{\"events\":[" + records().mid(0, count).join(',') + "]}";
}

void TelemetryQueueFile::write()
{
    // Compact JSON of an array is its items' compact JSON between brackets, comma-separated.
    // The buffer is reused: filling fresh memory of this size costs more than the copying.
    qsizetype size = 2 + m_records.size();
    for (const QByteArray &record : std::as_const(m_records))
        size += record.size();
    m_content.resize(0);
    m_content.reserve(size);
    m_content += '[';
    for (const QByteArray &record : std::as_const(m_records)) {
        if (m_content.size() > 1)
            m_content += ',';
        m_content += record;
    }
    m_content += ']';
    // Rewritten for every event on the UI thread: a sync to disk would cost more than all the rest.
    const bool written = writePrivateFile(m_path, m_content, WriteSync::ToSystem);
    m_stamp = written ? currentStamp() : std::nullopt;
}

bool writePrivateFile(const QString &path, const QByteArray &data, WriteSync sync)
{
    // The files hold the device id, feedback texts and contacts: only the user may read them,
    // which every atomic write ensures.
    return writeFileAtomically(path, data, nullptr, sync, FileAccess::OwnerOnly);
}
