#pragma once

#include <QLockFile>
#include <QString>

// One process at a time owns a storage folder: it holds a lock file there for as long as it
// runs, and records beside it where its instance socket listens, so that a launch that finds
// the folder taken can hand over to the owner wherever that one listens.
class StoreLock final
{
public:
    enum class Result {
        Taken, // this process owns the folder now
        HeldByOther, // another running process owns it
        Unavailable, // no lock can be made there (an unwritable folder); logged
    };

    explicit StoreLock(const QString &folder);
    // Releases the lock and removes the recorded address, when held.
    ~StoreLock();
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;

    const QString &folder() const { return m_folder; }

    // Takes the lock without waiting, creating the folder when missing. A lock left by a
    // process that no longer runs is taken over.
    Result tryLock();
    // True while this process owns the folder.
    bool isHeld() const { return m_lock.isLocked(); }

    // The owner records the address of its instance socket; logs a failure.
    void recordAddress(const QString &address) const;
    // The address the owner recorded; empty when there is none.
    QString ownerAddress() const;

private:
    QString m_folder;
    QLockFile m_lock;
};
