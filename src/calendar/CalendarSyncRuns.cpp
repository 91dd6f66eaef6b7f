/*
 * Runs each calendar sync on a thread of its own and brings its outcome back to the thread this
 * object lives in. start() copies the note and the request into the thread's function, which
 * touches only those copies, a stop flag and an outcome, not the store. The thread's finished
 * signal, or stopAll(), leads to collect(), which takes the run out of m_runs, then writes the
 * calendar keys and reports usage. Being in m_runs is what marks a run as not yet handled, so none
 * is collected twice.
 */
#include "CalendarSyncRuns.h"

#include "store/NotesStore.h"
#include "telemetry/UsageEvents.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QJsonArray>
#include <QThread>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString RunningMessage = u"正在同步到系统日历，请稍候"_s;

QString connectionName()
{
    // Atomic because several sync threads can ask at once. Qt hands back the existing connection
    // for a name in use, so equal names would make two syncs share one.
    static std::atomic_int runs = 0;
    return u"quillet-calendar-sync-%1"_s.arg(++runs);
}

} // namespace

CalendarSyncRuns::CalendarSyncRuns(NotesStore &notes, UsageEventHook &usageEvents, QObject *parent)
    : QObject(parent)
    , m_notes(notes)
    , m_usageEvents(usageEvents)
{ }

CalendarSyncRuns::~CalendarSyncRuns()
{
    // The store may be gone by now: what the threads sent is only waited for, not written.
    for (const Run &run : std::as_const(m_runs)) {
        run.stop->store(true);
        run.thread->wait();
        delete run.thread;
    }
}

QString CalendarSyncRuns::start(const QString &noteId, const QString &dateText)
{
    const QJsonObject note = m_notes.noteById(noteId);
    const QString refusal = CalendarNoteSync::refusal(note, dateText);
    if (!refusal.isEmpty())
        return refusal;
    if (m_runs.contains(noteId))
        return RunningMessage;

    Run run {nullptr, std::make_shared<std::atomic_bool>(false), std::make_shared<CalendarNoteSync::Outcome>()};
    const QDateTime now = QDateTime::currentDateTime();
    run.thread = QThread::create([note, dateText, now, stop = run.stop, outcome = run.outcome] {
        // A connection of the thread's own: a call that hangs holds up nothing else on the bus.
        const QString name = connectionName();
        {
            CalendarSyncService service(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name));
            service.setStopFlag(stop.get());
            *outcome = CalendarNoteSync::syncOnDate(service, note, dateText, now);
        }
        QDBusConnection::disconnectFromBus(name);
    });
    // Connected before start(), so that even a very short sync is heard. A finished signal already
    // queued can still arrive after collect() disconnects, hence the check of the thread and not
    // just the note id.
    connect(run.thread, &QThread::finished, this, [this, noteId, thread = run.thread] {
        // Already taken by stopAll().
        if (m_runs.value(noteId).thread != thread)
            return;
        const QString message = collect(noteId);
        Q_EMIT runningNoteIdsChanged();
        Q_EMIT finished(noteId, message);
    });
    m_runs.insert(noteId, run);
    run.thread->start();
    Q_EMIT runningNoteIdsChanged();
    return {};
}

void CalendarSyncRuns::stopAll()
{
    if (m_runs.isEmpty())
        return;
    // All flags are set before the first wait, so the syncs wind down side by side.
    for (const Run &run : std::as_const(m_runs))
        run.stop->store(true);
    // keys() returns a copy, which lets collect() remove entries during the loop.
    for (const QString &noteId : m_runs.keys())
        collect(noteId);
    Q_EMIT runningNoteIdsChanged();
}

QString CalendarSyncRuns::collect(const QString &noteId)
{
    const Run run = m_runs.take(noteId);
    if (!run.thread)
        return {};
    run.thread->disconnect(this);
    // The outcome may be read only after this wait, as the thread writes it without a lock.
    run.thread->wait();
    run.thread->deleteLater();
    const CalendarNoteSync::Outcome &outcome = *run.outcome;
    if (outcome.result) {
        // The calendar keys are bookkeeping, not an edit: "updatedDate" stays.
        const QJsonObject note = m_notes.noteById(noteId);
        if (outcome.result->todosChanged && !note.isEmpty()) {
            const QJsonArray todos
                = CalendarNoteSync::withCalendarKeys(note.value("todos"_L1).toArray(), outcome.result->todos);
            m_notes.patch(noteId, {{u"todos"_s, todos}}, NotesStore::Stamp::Keep);
        }
        m_usageEvents.report(
            {u"calendar_sync"_s, UsageEventType::FeatureClick, u"calendar"_s, outcome.usageProperties, 0});
    }
    return outcome.message;
}
