#pragma once

#include "CalendarNames.h"
#include "ScheduleTypeList.h"

#include <QDBusConnection>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <optional>

// The deepin calendar data server ("com.deepin.dataserver.Calendar", local account) and the
// sync of a note's open todos into it. Calls block the calling thread for at most 5 s each, so
// the app syncs on a thread of its own (CalendarSyncRuns); create one service per sync, since a
// call that timed out stops every later call.
class CalendarSyncService final
{
public:
    using ScheduleType = CalendarScheduleType;

    // The outcome of one sync of a note's todos.
    struct SyncResult
    {
        int syncedCount = 0; // todos in the calendar after the sync (created, updated or unchanged)
        int createdCount = 0; // sent without a previous "calendarScheduleId"
        int updatedCount = 0; // sent again with a previous "calendarScheduleId"
        int unchangedCount = 0; // skipped because their fingerprint matched
        int failedCount = 0; // could be neither updated nor created
        bool todosChanged = false; // at least one todo got new calendar keys
        QString message; // for the user
        QStringList errors; // for the log
        QJsonArray todos; // the note's todos with the calendar keys of every sent todo updated
    };

    // Talks to the calendar server on `bus` (the session bus in the app), giving each call
    // `callTimeoutMs` to answer.
    explicit CalendarSyncService(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                 int callTimeoutMs = CalendarNames::CallTimeoutMs);

    // Once `stop` (which outlives the service) is set, no further call is made and a sync ends
    // after the call it is making, keeping what was sent.
    void setStopFlag(const std::atomic_bool *stop) { m_stop = stop; }

    // Calls a string method of the account, with `argument` as its one parameter unless it is
    // a null string. Empty on any failure; `ok` tells a failed call from an empty answer.
    QString callStringMethod(const QString &method, const QString &argument, bool *ok = nullptr);
    // Calls a boolean method of the account. False on any failure; `ok` as above.
    bool callBoolMethod(const QString &method, const QString &argument, bool *ok = nullptr);

    // Has the bus start the server if needed and waits up to about 1 s for it; the reason in
    // `error` when it cannot be reached.
    bool ensureCalendarService(QString *error = nullptr);
    // The server's types in list order; empty when it gave none after five tries.
    QList<ScheduleType> scheduleTypes();
    // The type new events go into; empty when there is none.
    QString preferredScheduleTypeId();

    // Sends the note's open todos as all-day events on `date` (the note's own date when invalid),
    // skipping those already sent unchanged. `now` stamps the events and the todos.
    SyncResult syncNoteTodos(const QJsonObject &note, QDate date, const QDateTime &now);

private:
    // The reply's first value when it has the type `expected`; the failure logged otherwise.
    std::optional<QVariant> typedCall(const QString &method, const QString &argument, QMetaType::Type expected);
    // The id of the event the todo's content went to; empty when it could not be sent.
    QString sendTodo(const QString &storedId,
                     const QString &typeId,
                     const QString &summary,
                     const QString &description,
                     QDate date,
                     const QDateTime &now);

    bool stopped() const { return m_stop && m_stop->load(); }

    QDBusConnection m_bus;
    int m_callTimeoutMs;
    bool m_timedOut = false;
    const std::atomic_bool *m_stop = nullptr;
};
