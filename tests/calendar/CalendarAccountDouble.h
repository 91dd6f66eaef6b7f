#pragma once

#include <QDBusVirtualObject>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

// Stands in for the local account of the deepin calendar data server
// ("com.deepin.dataserver.Calendar" at "/com/deepin/dataserver/Calendar/account_local",
// interface "com.deepin.dataserver.Calendar.Account"). Like the real server it lists its types
// as {"scheduleType":[…]} sorted by privilege, with the hidden festival type (privilege 0)
// first, gives every created event a new UUID in place of the UID sent, and updates events
// found by their UID. Modes reproduce its failures. Thread-safe: the object answers on the
// double's thread while a test configures and inspects it.
class CalendarAccountDouble final : public QDBusVirtualObject
{
public:
    enum class Language { Chinese, English };

    // Ids of the built-in types, fixed in the real server.
    static const QString WorkTypeId;
    static const QString LifeTypeId;
    static const QString OtherTypeId;
    static const QString FestivalTypeId;
    static const QString ObjectPath;

    struct Call
    {
        QString method;
        QString argument; // empty for calls without one
    };

    // One stored event, as read back from the iCalendar text sent.
    struct Event
    {
        QString uid;
        QString type;
        QString summary; // unescaped
        QString description; // unescaped
        QString start; // DTSTART value
        QString end; // DTEND value
        QString request; // the whole request text of the last create or update
    };

    explicit CalendarAccountDouble(Language language = Language::Chinese);

    // Replaces the type list text the server answers with.
    void setTypeListReply(const QString &text);
    // The next `count` type list calls get the empty text, as while the server starts.
    void setEmptyTypeListReplies(int count);
    // Like the real server for callers it does not serve: "" and false to everything.
    void setRefusingEveryCall(bool refusing);
    // Creates and updates of events with these summaries are refused ("" and false).
    void setRefusedSummaries(const QStringList &summaries);
    // These methods answer with an error reply.
    void setFailingMethods(const QStringList &methods);
    // These methods answer with a 32-bit integer instead of their declared type.
    void setWronglyTypedMethods(const QStringList &methods);
    // These methods never answer.
    void setHangingMethods(const QStringList &methods);
    // Creates and updates are answered only after `ms` milliseconds, as by a busy server.
    void setScheduleReplyDelay(int ms);
    // Stores an event as if created earlier.
    void addEvent(const Event &event);

    QList<Call> calls() const;
    int callCount(const QString &method) const;
    QList<Event> events() const;
    // The stored event with this UID; an empty event when there is none.
    Event event(const QString &uid) const;

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    QString typeListText(Language language) const;
    QDBusMessage answer(const QDBusMessage &message, const QString &method, const QString &argument);
    QString createSchedule(const QString &argument);
    bool updateSchedule(const QString &argument);
    bool isKnownType(const QString &typeId) const;

    mutable QMutex m_mutex;
    QString m_typeList;
    int m_emptyTypeListReplies = 0;
    bool m_refusing = false;
    QSet<QString> m_refusedSummaries;
    QSet<QString> m_failing;
    QSet<QString> m_wronglyTyped;
    QSet<QString> m_hanging;
    int m_scheduleReplyDelayMs = 0;
    QList<Call> m_calls;
    QList<Event> m_events;
};
