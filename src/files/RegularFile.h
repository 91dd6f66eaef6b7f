#pragma once

#include <QByteArray>
#include <QString>

// Reading a file the app did not write itself (a store file, a data package) without trusting
// what the path names: a FIFO would block the UI thread and a device such as /dev/zero would
// fill the memory, so only regular files (or links to one) are read, and only up to a limit.
namespace RegularFile {

// The largest file read: 5 KiB of indented JSON for each of 100,000 notes, room for ten long
// todos with their calendar keys on every note. Parsing that much takes a few seconds and about
// 2.5 GB of memory, which bounds what a wrong file can cost.
constexpr qint64 SizeLimit = qint64(512) * 1024 * 1024;

enum class Failure {
    None,
    Missing, // nothing at the path (a dangling link too)
    NotRegular, // a folder, FIFO, socket or device
    TooLarge, // above the limit
    Unreadable, // the system refused to open or read it; see the reason
};

struct Content
{
    QByteArray bytes;
    Failure failure = Failure::None;
    // The system's text for an unreadable file.
    QString reason;
};

// The whole content of the regular file at `path`, when it holds at most `limit` bytes.
Content read(const QString &path, qint64 limit = SizeLimit);

} // namespace RegularFile
