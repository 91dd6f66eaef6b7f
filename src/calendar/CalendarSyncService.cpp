#include "CalendarSyncService.h"

#include "CalendarEncoding.h"
#include "CalendarNames.h"
#include "records/NoteRecords.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QThread>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString BusService = u"org.freedesktop.DBus"_s;
const QString BusPath = u"/org/freedesktop/DBus"_s;

constexpr int ActivationAttempts = 6;
constexpr int TypeListAttempts = 5;
// The pause comes between attempts, not before the first: six activation attempts wait 5 x 200 ms
// = 1 s and five type list attempts 4 x 200 ms = 0.8 s, besides the time the calls take.
constexpr unsigned long RetryPauseMs = 200;
constexpr qsizetype ErrorTextLength = 24;

QDBusMessage busDaemonCall(const QString &method, const QString &name)
{
    QDBusMessage message = QDBusMessage::createMethodCall(BusService, BusPath, BusService, method);
    message << name;
    return message;
}

// An expired call can surface as either NoReply or Timeout, so both count. Other errors show that
// the bus or the server still answers, and later calls may go on.
bool isTimeout(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return false;
    const QDBusError::ErrorType type = QDBusError(reply).type();
    return type == QDBusError::NoReply || type == QDBusError::Timeout;
}

} // namespace

CalendarSyncService::CalendarSyncService(const QDBusConnection &bus, int callTimeoutMs)
    : m_bus(bus)
    , m_callTimeoutMs(callTimeoutMs)
{ }

// Checks the connection, the stop flag and an earlier timeout before sending. A stop is no failure
// and is not logged; the other two are.
std::optional<QVariant>
CalendarSyncService::typedCall(const QString &method, const QString &argument, QMetaType::Type expected)
{
    const char *failure
        = expected == QMetaType::Bool ? "Calendar DBus bool call failed" : "Calendar DBus string call failed";
    if (!m_bus.isConnected()) {
        qWarning().noquote() << "Calendar DBus interface invalid" << m_bus.lastError().message();
        return std::nullopt;
    }
    if (stopped())
        return std::nullopt;
    if (m_timedOut) {
        qWarning().noquote() << failure << method << "on" << CalendarNames::Service
                             << "not sent: an earlier call timed out";
        return std::nullopt;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(
        CalendarNames::Service, CalendarNames::AccountPath, CalendarNames::AccountInterface, method);
    // A boolean call carries its argument even when that is null. For a string call a null text
    // means no parameter at all, as scheduleTypes() needs, while an empty but non-null text is
    // still sent.
    if (expected == QMetaType::Bool || !argument.isNull())
        message << argument;
    const QDBusMessage reply = m_bus.call(message, QDBus::Block, m_callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        // Once true this stays true, because the check above returns before another call can reach
        // this line.
        m_timedOut = isTimeout(reply);
        qWarning().noquote() << failure << method << "on" << CalendarNames::Service << reply.errorName()
                             << reply.errorMessage();
        return std::nullopt;
    }
    const QList<QVariant> values = reply.arguments();
    // The type must match exactly and nothing is converted: a number in answer to a boolean call
    // counts as a failure.
    if (values.isEmpty() || values.constFirst().metaType().id() != expected) {
        qWarning().noquote() << failure << method << "on" << CalendarNames::Service << "reply of signature"
                             << reply.signature();
        return std::nullopt;
    }
    return values.constFirst();
}

QString CalendarSyncService::callStringMethod(const QString &method, const QString &argument, bool *ok)
{
    const std::optional<QVariant> value = typedCall(method, argument, QMetaType::QString);
    if (ok)
        *ok = value.has_value();
    return value ? value->toString() : QString();
}

bool CalendarSyncService::callBoolMethod(const QString &method, const QString &argument, bool *ok)
{
    const std::optional<QVariant> value = typedCall(method, argument, QMetaType::Bool);
    if (ok)
        *ok = value.has_value();
    return value && value->toBool();
}

// Calls the bus directly and not through typedCall(), so a timeout here does not set m_timedOut.
bool CalendarSyncService::ensureCalendarService(QString *error)
{
    if (!m_bus.isConnected()) {
        if (error)
            *error = u"DBus session bus 未连接"_s;
        return false;
    }
    // The server is D-Bus activated and exits a few seconds after its last call.
    QDBusMessage start = busDaemonCall(u"StartServiceByName"_s, CalendarNames::Service);
    // The bus method takes a string and an unsigned 32-bit flags value; a signed zero would give
    // the message the wrong signature.
    start << 0u;
    // An error here does not end the attempt: the loop below still looks for an owner of the name,
    // and the error text is kept only as the reason to give if none appears.
    const QDBusMessage started = m_bus.call(start, QDBus::Block, m_callTimeoutMs);
    QString reason = started.type() == QDBusMessage::ErrorMessage ? started.errorMessage() : QString();
    for (int attempt = 0; attempt < ActivationAttempts && !stopped(); ++attempt) {
        if (attempt > 0)
            QThread::msleep(RetryPauseMs);
        const QDBusMessage owner
            = m_bus.call(busDaemonCall(u"GetNameOwner"_s, CalendarNames::Service), QDBus::Block, m_callTimeoutMs);
        if (owner.type() == QDBusMessage::ReplyMessage)
            return true;
        // Why activation failed says more than "no owner", so that reason is kept.
        if (reason.isEmpty())
            reason = owner.errorMessage();
    }
    if (error)
        *error = reason.isEmpty() ? m_bus.lastError().message() : reason;
    return false;
}

QList<CalendarSyncService::ScheduleType> CalendarSyncService::scheduleTypes()
{
    // The server answers with an empty text while it is not ready or does not serve the caller.
    QString reply;
    // Only an empty text is asked for again; a list without entries, such as "[]", ends the loop.
    // After a timeout, further tries would be turned down unsent, so the loop ends then too.
    for (int attempt = 0; attempt < TypeListAttempts && reply.isEmpty() && !m_timedOut && !stopped(); ++attempt) {
        if (attempt > 0)
            QThread::msleep(RetryPauseMs);
        reply = callStringMethod(CalendarNames::GetScheduleTypeList, QString());
    }
    if (reply.isEmpty())
        return {};
    QString parseError;
    const QList<ScheduleType> types = ScheduleTypeList::read(reply.toUtf8(), &parseError);
    if (!parseError.isEmpty())
        qWarning().noquote() << "Failed to parse deepin calendar schedule types" << parseError;
    return types;
}

QString CalendarSyncService::preferredScheduleTypeId()
{
    return ScheduleTypeList::preferredTypeId(scheduleTypes());
}

QString CalendarSyncService::sendTodo(const QString &storedId,
                                      const QString &typeId,
                                      const QString &summary,
                                      const QString &description,
                                      QDate date,
                                      const QDateTime &now)
{
    if (!storedId.isEmpty()) {
        const QString ics = CalendarEncoding::buildScheduleIcs(storedId, summary, description, date, now);
        bool ok = false;
        const bool updated = callBoolMethod(
            CalendarNames::UpdateSchedule, CalendarEncoding::scheduleRequest(ics, storedId, typeId), &ok);
        if (ok && updated)
            return storedId;
    }
    // The server gives every new event an id of its own, so the one sent only fills the UID line.
    const QString newId = CalendarEncoding::newScheduleId();
    const QString ics = CalendarEncoding::buildScheduleIcs(newId, summary, description, date, now);
    // An empty answer is how the server refuses or fails: no event exists then.
    return callStringMethod(CalendarNames::CreateSchedule, CalendarEncoding::scheduleRequest(ics, newId, typeId))
        .trimmed();
}

CalendarSyncService::SyncResult
CalendarSyncService::syncNoteTodos(const QJsonObject &note, QDate date, const QDateTime &now)
{
    SyncResult result;
    // Filled before anything can fail, so that the early returns also hand back the complete list.
    result.todos = note.value("todos"_L1).toArray();

    QString error;
    if (!ensureCalendarService(&error)) {
        result.message = u"系统日历服务不可用"_s;
        if (!error.isEmpty())
            result.errors.append(error);
        return result;
    }
    const QString typeId = preferredScheduleTypeId();
    if (typeId.isEmpty()) {
        result.message = u"系统日历服务不可用"_s;
        result.errors.append(u"未获取到可用日历分类"_s);
        return result;
    }

    const QString noteId = NoteRecords::fieldText(note.value("id"_L1));
    const QJsonValue title = note.value("title"_L1);
    const QString description = u"来自Quillet待办：%1"_s.arg(title.isString() ? title.toString() : u"无标题"_s);
    const QDateTime localNow = now.toLocalTime();
    const QDate syncDate = date.isValid() ? date : CalendarEncoding::noteSyncDate(note, localNow.date());

    int pending = 0;
    for (qsizetype index = 0; index < result.todos.size() && !stopped(); ++index) {
        QJsonObject todo = result.todos.at(index).toObject();
        const QString text = NoteRecords::fieldText(todo.value("text"_L1)).trimmed();
        if (text.isEmpty() || todo.value("completed"_L1).toBool())
            continue;
        ++pending;

        const QString todoId = NoteRecords::fieldText(todo.value("id"_L1));
        const QString hash = CalendarEncoding::todoSyncHash(noteId, todoId, text, syncDate);
        const QString storedId = todo.value("calendarScheduleId"_L1).toString();
        if (!storedId.isEmpty() && todo.value("calendarSyncHash"_L1).toString() == hash) {
            ++result.unchangedCount;
            ++result.syncedCount;
            continue;
        }

        const QString eventId = sendTodo(storedId, typeId, text, description, syncDate, now);
        if (eventId.isEmpty()) {
            ++result.failedCount;
            result.errors.append(u"同步失败：%1"_s.arg(text.left(ErrorTextLength)));
            qWarning().noquote() << "Calendar sync failed for todo" << noteId << todoId;
            continue;
        }
        todo.insert("calendarScheduleId"_L1, eventId);
        todo.insert("calendarSyncedAt"_L1, localNow.toString(Qt::ISODate));
        todo.insert("calendarSyncHash"_L1, hash);
        result.todos.replace(index, todo);
        ++result.syncedCount;
        result.todosChanged = true;
        // Judged by the id held before sending: an update that fell back to a new event still
        // counts as updated.
        if (storedId.isEmpty())
            ++result.createdCount;
        else
            ++result.updatedCount;
    }

    if (pending == 0)
        result.message = u"没有可同步的未完成待办"_s;
    else if (result.failedCount == 0)
        result.message = u"已同步 %1 条到系统日历"_s.arg(result.syncedCount);
    else
        result.message = u"已同步 %1 条，%2 条失败"_s.arg(result.syncedCount).arg(result.failedCount);
    return result;
}
