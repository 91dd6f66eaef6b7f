/*
 * Plays the calendar account's D-Bus object for tests, answering type list, create and update
 * calls from an in-memory list of events. A message enters through handleMessage(), which rejects
 * malformed calls, records the accepted ones and, after an optional delay, sends what answer()
 * builds. Tests steer the replies through the setters and inspect the outcome through the recorded
 * calls and stored events. That state is shared between the caller's thread and the one that
 * serves D-Bus, so each public setter and getter takes m_mutex.
 */
#include "CalendarAccountDouble.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

// These strings are built during static initialization and the constructor reads the type ids, so
// a double with static storage in another source file could be constructed before they exist.
const QString CalendarAccountDouble::WorkTypeId = u"107c369e-b13a-4d45-9ff3-de4eb3c0475b"_s;
const QString CalendarAccountDouble::LifeTypeId = u"24cf3ae3-541d-487f-83df-f068416b56b6"_s;
const QString CalendarAccountDouble::OtherTypeId = u"403bf009-2005-4679-9c76-e73d9f83a8b4"_s;
const QString CalendarAccountDouble::FestivalTypeId = u"9a2c3a1e-5b0e-4d4c-8f3e-2f6d1f0c7b11"_s;
const QString CalendarAccountDouble::ObjectPath = u"/com/deepin/dataserver/Calendar/account_local"_s;

namespace {

const QString Interface = u"com.deepin.dataserver.Calendar.Account"_s;

// One entry of the type list. The colour id is freshly generated on each call, so two lists built
// for the same language are not textually equal. Only privilege 0 yields showState 0; the festival
// type is the one built that way.
QJsonObject scheduleType(const QString &typeId,
                         const QString &typeName,
                         const QString &displayName,
                         int privilege,
                         const QString &colour,
                         const QString &created)
{
    return {
        {u"accountID"_s, u"0000000000000000000000000000000000000000"_s},
        {u"typeID"_s, typeId},
        {u"typeName"_s, typeName},
        {u"displayName"_s, displayName},
        {u"typePath"_s, QString()},
        {u"description"_s, QString()},
        {u"TypeColor"_s,
         QJsonObject {{u"colorID"_s, QUuid::createUuid().toString(QUuid::WithoutBraces)},
                      {u"colorCode"_s, colour},
                      {u"privilege"_s, 1}}},
        {u"privilege"_s, privilege},
        {u"dtCreate"_s, created},
        {u"dtDelete"_s, QString()},
        {u"dtUpdate"_s, created},
        {u"showState"_s, privilege == 0 ? 0 : 1},
        {u"isDeleted"_s, 0},
    };
}

// Every "typeID" text anywhere in the list.
void collectTypeIds(const QJsonValue &value, QStringList &ids)
{
    // Walks arrays and objects to any depth, so a test may supply a type list of another shape and
    // its ids still count. For example {"scheduleType":[{"typeID":"a"},{"typeID":7}]} yields "a"
    // and "7", the number as decimal text.
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            collectTypeIds(element, ids);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        const QJsonValue id = object.value("typeID"_L1);
        if (id.isString())
            ids.append(id.toString());
        else if (id.isDouble())
            ids.append(QString::number(id.toInteger()));
        for (const QJsonValue &member : object)
            collectTypeIds(member, ids);
    }
}

QString unescapeText(const QString &value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash drops out and the character after it is kept, except that n or N becomes a
        // line break: "a\,b\nc" gives "a,b", a line break and "c". A lone backslash at the very
        // end has nothing to escape and is kept as it is.
        if (value.at(i) == u'\\' && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            text += next == u'n' || next == u'N' ? QChar(u'\n') : next;
        } else {
            text += value.at(i);
        }
    }
    return text;
}

// The VEVENT of a VCALENDAR text whose lines end with CRLF; nullopt when it has none.
std::optional<CalendarAccountDouble::Event> parseEvent(const QString &ics)
{
    if (!ics.startsWith("BEGIN:VCALENDAR\r\n"_L1) || !ics.endsWith("END:VCALENDAR\r\n"_L1))
        return std::nullopt;
    QString unfolded = ics;
    // Joins folded lines before splitting: a line break followed by one space continues the
    // previous line. Without this, the tail of a long summary would look like a separate line and
    // be lost.
    unfolded.replace(u"\r\n "_s, QString());
    bool inEvent = false;
    CalendarAccountDouble::Event event;
    for (const QString &line : unfolded.split(u"\r\n"_s, Qt::SkipEmptyParts)) {
        if (line == "BEGIN:VEVENT"_L1) {
            inEvent = true;
            continue;
        }
        // Stops at the end of the first event, so later ones in the same text are ignored.
        if (line == "END:VEVENT"_L1)
            break;
        const qsizetype colon = line.indexOf(u':');
        if (!inEvent || colon < 0)
            continue;
        // Parameters are cut from the name and the value starts after the first colon:
        // "DTSTART;VALUE=DATE:20240105" gives the name "DTSTART" and the value "20240105".
        const QString name = line.left(colon).section(u';', 0, 0);
        const QString value = line.mid(colon + 1);
        if (name == "UID"_L1)
            event.uid = value;
        else if (name == "SUMMARY"_L1)
            event.summary = unescapeText(value);
        else if (name == "DESCRIPTION"_L1)
            event.description = unescapeText(value);
        else if (name == "DTSTART"_L1)
            event.start = value;
        else if (name == "DTEND"_L1)
            event.end = value;
    }
    // Only the start is required; a missing UID, summary, description or end stays empty in the
    // result.
    if (!inEvent || event.start.isEmpty())
        return std::nullopt;
    return event;
}

} // namespace

CalendarAccountDouble::CalendarAccountDouble(Language language)
    : m_typeList(typeListText(language))
{ }

QString CalendarAccountDouble::typeListText(Language language) const
{
    const bool chinese = language == Language::Chinese;
    // Sorted by privilege, then creation time, as the server sorts them.
    const QJsonArray types = {
        scheduleType(FestivalTypeId,
                     u"festival"_s,
                     chinese ? u"节假日"_s : u"Festival"_s,
                     0,
                     u"#FF9436"_s,
                     u"2023-01-01T00:00:00+08:00"_s),
        scheduleType(
            WorkTypeId, u"Work"_s, chinese ? u"工作"_s : u"Work"_s, 1, u"#ff5e97"_s, u"2023-01-01T00:00:01+08:00"_s),
        scheduleType(
            LifeTypeId, u"Life"_s, chinese ? u"生活"_s : u"Life"_s, 1, u"#5d51ff"_s, u"2023-01-01T00:00:02+08:00"_s),
        scheduleType(
            OtherTypeId, u"Other"_s, chinese ? u"其他"_s : u"Other"_s, 1, u"#5bdd80"_s, u"2023-01-01T00:00:03+08:00"_s),
    };
    return QString::fromUtf8(QJsonDocument(QJsonObject {{u"scheduleType"_s, types}}).toJson(QJsonDocument::Compact));
}

void CalendarAccountDouble::setTypeListReply(const QString &text)
{
    const QMutexLocker locker(&m_mutex);
    m_typeList = text;
}

// The next `count` type list calls get an empty text, then the normal list returns: with 2, the
// third call is the first to see it. Creating and updating are unaffected, since they check types
// against the stored list.
void CalendarAccountDouble::setEmptyTypeListReplies(int count)
{
    const QMutexLocker locker(&m_mutex);
    m_emptyTypeListReplies = count;
}

void CalendarAccountDouble::setRefusingEveryCall(bool refusing)
{
    const QMutexLocker locker(&m_mutex);
    m_refusing = refusing;
}

void CalendarAccountDouble::setRefusedSummaries(const QStringList &summaries)
{
    const QMutexLocker locker(&m_mutex);
    m_refusedSummaries = QSet<QString>(summaries.cbegin(), summaries.cend());
}

void CalendarAccountDouble::setFailingMethods(const QStringList &methods)
{
    const QMutexLocker locker(&m_mutex);
    m_failing = QSet<QString>(methods.cbegin(), methods.cend());
}

void CalendarAccountDouble::setWronglyTypedMethods(const QStringList &methods)
{
    const QMutexLocker locker(&m_mutex);
    m_wronglyTyped = QSet<QString>(methods.cbegin(), methods.cend());
}

void CalendarAccountDouble::setHangingMethods(const QStringList &methods)
{
    const QMutexLocker locker(&m_mutex);
    m_hanging = QSet<QString>(methods.cbegin(), methods.cend());
}

void CalendarAccountDouble::setScheduleReplyDelay(int ms)
{
    const QMutexLocker locker(&m_mutex);
    m_scheduleReplyDelayMs = ms;
}

// Stores the event exactly as given, with no type check and no generated uid, so a test can choose
// the uid that a later update has to match.
void CalendarAccountDouble::addEvent(const Event &event)
{
    const QMutexLocker locker(&m_mutex);
    m_events.append(event);
}

QList<CalendarAccountDouble::Call> CalendarAccountDouble::calls() const
{
    const QMutexLocker locker(&m_mutex);
    return m_calls;
}

int CalendarAccountDouble::callCount(const QString &method) const
{
    const QMutexLocker locker(&m_mutex);
    return int(
        std::count_if(m_calls.cbegin(), m_calls.cend(), [&method](const Call &call) { return call.method == method; }));
}

QList<CalendarAccountDouble::Event> CalendarAccountDouble::events() const
{
    const QMutexLocker locker(&m_mutex);
    return m_events;
}

// The first event with this uid, or a default-constructed one when there is none.
CalendarAccountDouble::Event CalendarAccountDouble::event(const QString &uid) const
{
    const QMutexLocker locker(&m_mutex);
    for (const Event &stored : m_events) {
        if (stored.uid == uid)
            return stored;
    }
    return {};
}

QString CalendarAccountDouble::introspect(const QString &path) const
{
    if (path != ObjectPath)
        return {};
    return u"<interface name=\"com.deepin.dataserver.Calendar.Account\">"
           u"<method name=\"getScheduleTypeList\"><arg type=\"s\" direction=\"out\"/></method>"
           u"<method name=\"createSchedule\"><arg name=\"scheduleInfo\" type=\"s\" direction=\"in\"/>"
           u"<arg type=\"s\" direction=\"out\"/></method>"
           u"<method name=\"updateSchedule\"><arg name=\"scheduleInfo\" type=\"s\" direction=\"in\"/>"
           u"<arg type=\"b\" direction=\"out\"/></method>"
           u"</interface>"_s;
}

// Returns false only for messages that are not method calls. The checks run before the call is
// recorded, so a call with a wrong path, interface, method or signature gets an error reply and
// never shows up in calls().
bool CalendarAccountDouble::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    if (message.path() != ObjectPath) {
        connection.send(message.createErrorReply(QDBusError::UnknownObject, u"No such object path"_s));
        return true;
    }
    const QString method = message.member();
    const QList<QVariant> arguments = message.arguments();
    const bool takesArgument = method == "createSchedule"_L1 || method == "updateSchedule"_L1;
    const bool known = takesArgument || method == "getScheduleTypeList"_L1;
    if (message.interface() != Interface || !known) {
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, u"No such method"_s));
        return true;
    }
    if (message.signature() != (takesArgument ? "s"_L1 : ""_L1)) {
        connection.send(message.createErrorReply(QDBusError::InvalidArgs, u"Invalid signature"_s));
        return true;
    }
    // The signature check above guarantees one string argument here, which constFirst() relies on.
    const QString argument = takesArgument ? arguments.constFirst().toString() : QString();
    int delayMs = 0;
    {
        const QMutexLocker locker(&m_mutex);
        m_calls.append({method, argument});
        // A hanging call is recorded but gets no reply, so the client waits until its own timeout.
        // Returning true marks the message as handled; false would disown it.
        if (m_hanging.contains(method))
            return true;
        // Only create and update calls are delayed. The lock is released before the sleep, so
        // tests can go on reading and changing the double meanwhile.
        if (takesArgument)
            delayMs = m_scheduleReplyDelayMs;
    }
    // The double's own thread waits; the calls of one client come one after the other anyway.
    QThread::msleep(static_cast<unsigned long>(delayMs));
    connection.send(answer(message, method, argument));
    return true;
}

// Takes the lock again after the delay, so a failure or refusal set while a call was waiting still
// applies to it. An error reply wins over a wrongly typed one, and both win over refusal.
QDBusMessage CalendarAccountDouble::answer(const QDBusMessage &message, const QString &method, const QString &argument)
{
    const QMutexLocker locker(&m_mutex);
    if (m_failing.contains(method))
        return message.createErrorReply(QDBusError::Failed, u"Calendar double failure"_s);
    // An integer where the interface declares a string or a boolean, so the client has to cope
    // with an unexpected reply type.
    if (m_wronglyTyped.contains(method))
        return message.createReply(QVariant::fromValue(qint32(1)));
    if (method == "getScheduleTypeList"_L1) {
        if (m_refusing || m_emptyTypeListReplies > 0) {
            m_emptyTypeListReplies = std::max(0, m_emptyTypeListReplies - 1);
            return message.createReply(QString());
        }
        return message.createReply(m_typeList);
    }
    // Refusal is an ordinary reply, not a D-Bus error: an empty id for a create, false for an
    // update.
    if (method == "createSchedule"_L1)
        return message.createReply(m_refusing ? QString() : createSchedule(argument));
    return message.createReply(!m_refusing && updateSchedule(argument));
}

// Runs under the lock that answer() holds, as do createSchedule() and updateSchedule(). Text that
// is not JSON yields no ids, so after such a setTypeListReply() every create and update is
// refused.
bool CalendarAccountDouble::isKnownType(const QString &typeId) const
{
    const QJsonDocument list = QJsonDocument::fromJson(m_typeList.toUtf8());
    QStringList ids;
    collectTypeIds(list.isArray() ? QJsonValue(list.array()) : QJsonValue(list.object()), ids);
    return !typeId.isEmpty() && ids.contains(typeId);
}

QString CalendarAccountDouble::createSchedule(const QString &argument)
{
    const QJsonObject request = QJsonDocument::fromJson(argument.toUtf8()).object();
    const QString type = request.value("type"_L1).toString();
    std::optional<Event> event = parseEvent(request.value("schedule"_L1).toString());
    // Malformed JSON also ends here: it becomes an empty object, whose missing schedule text does
    // not parse as an event.
    if (!event || !isKnownType(type) || m_refusedSummaries.contains(event->summary))
        return {};
    // The new id replaces any UID the client sent; later updates must carry the returned one.
    event->uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    event->type = type;
    event->request = argument;
    m_events.append(*event);
    return event->uid;
}

bool CalendarAccountDouble::updateSchedule(const QString &argument)
{
    const QJsonObject request = QJsonDocument::fromJson(argument.toUtf8()).object();
    const QString type = request.value("type"_L1).toString();
    std::optional<Event> event = parseEvent(request.value("schedule"_L1).toString());
    if (!event || !isKnownType(type) || m_refusedSummaries.contains(event->summary))
        return false;
    for (Event &stored : m_events) {
        if (stored.uid == event->uid) {
            event->type = type;
            event->request = argument;
            // Replaces the whole event rather than merging, so a property absent from the new
            // text, such as the description, becomes empty.
            stored = *event;
            return true;
        }
    }
    return false;
}
