#pragma once

#include "CalendarNoteSync.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class NotesStore;
class QThread;
class UsageEventHook;

// The app's calendar syncs. The calendar may take seconds for each todo, so every sync runs on
// a thread of its own with a bus connection of its own, and the app never waits for it: the
// calendar keys are written back and the message is announced when it ends. One sync per note
// at a time.
class CalendarSyncRuns final : public QObject
{
    Q_OBJECT
public:
    // Writes the calendar keys into `notes` and reports each sync as "calendar_sync".
    CalendarSyncRuns(NotesStore &notes, UsageEventHook &usageEvents, QObject *parent = nullptr);
    ~CalendarSyncRuns() override;

    // Starts syncing the note's open todos on the day named by `dateText` ("yyyy-MM-dd"; empty:
    // the note's own day). Returns the message when the request is turned down at once (no such
    // note, an invalid date, a sync of this note still running), else empty: finished() follows.
    QString start(const QString &noteId, const QString &dateText);
    // The notes being synced now.
    QStringList runningNoteIds() const { return m_runs.keys(); }
    // Ends every sync after the call it is making and writes back what was sent; on quit.
    void stopAll();

Q_SIGNALS:
    void runningNoteIdsChanged();
    // The sync of the note ended with `message` for the user.
    void finished(const QString &noteId, const QString &message);

private:
    struct Run
    {
        QThread *thread = nullptr;
        std::shared_ptr<std::atomic_bool> stop;
        std::shared_ptr<CalendarNoteSync::Outcome> outcome;
    };

    // Takes the ended run of the note and writes back its outcome; returns its message.
    QString collect(const QString &noteId);

    NotesStore &m_notes;
    UsageEventHook &m_usageEvents;
    QHash<QString, Run> m_runs;
};
