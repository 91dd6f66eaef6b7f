#pragma once

#include "files/JsonFile.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <ctime>
#include <optional>
#include <sys/types.h>

// The telemetry queue file: a compact JSON array of event records, oldest first, rewritten
// whole on every change and readable by the user only. The records stay in memory as their
// compact JSON, so a change costs no parsing and no serialising of the others; the file is
// read again whenever it is no longer the one written last.
class TelemetryQueueFile final
{
public:
    explicit TelemetryQueueFile(QString path);

    const QString &path() const { return m_path; }

    // The queued records, each as compact JSON. A missing or unreadable file, or one that does
    // not hold a JSON array, reads as an empty queue.
    const QList<QByteArray> &records();
    // Appends `record`, drops the oldest beyond `limit` and writes the file; returns how many
    // were dropped.
    qsizetype append(const QJsonObject &record, qsizetype limit);
    // Drops up to `count` records from the front and writes the file.
    void removeFirst(qsizetype count);
    // The upload body of the first `count` records: {"events":[...]}, compact.
    QByteArray batchBody(qsizetype count);

private:
    struct Stamp
    {
        dev_t device;
        ino_t inode;
        off_t size;
        timespec modified;
        timespec changed;
        bool operator==(const Stamp &other) const;
    };
    std::optional<Stamp> currentStamp() const;
    void write();

    QString m_path;
    QList<QByteArray> m_records;
    QByteArray m_content;
    // The file as this object last read or wrote it; none when the records must be read again.
    std::optional<Stamp> m_stamp;
};

// Writes `data` to `path` atomically with mode 0600. Logs failures.
bool writePrivateFile(const QString &path, const QByteArray &data, WriteSync sync = WriteSync::ToDisk);
