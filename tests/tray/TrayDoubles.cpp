/*
 * Answers D-Bus calls in place of a tray watcher and a notification server, and records what the
 * app under test sends to them. Each double creates a log, gives it to a virtual object that
 * serves the bus, and keeps a shared pointer to the same log. A call arrives in handleMessage,
 * which picks a branch by interface or member name, appends to the log if there is something to
 * record, and replies. The handlers write on the double's thread while a test reads copies through
 * the accessors, so both sides take the log's mutex.
 */
#include "TrayDoubles.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutexLocker>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString WatcherInterface = u"org.kde.StatusNotifierWatcher"_s;
const QString PropertiesInterface = u"org.freedesktop.DBus.Properties"_s;
const QString IntrospectableInterface = u"org.freedesktop.DBus.Introspectable"_s;
const QString NotificationsInterface = u"org.freedesktop.Notifications"_s;

// An empty argument list still sends a reply, which is what ends the caller's wait for a method
// without results.
void replyWith(const QDBusConnection &connection, const QDBusMessage &message, const QVariantList &arguments)
{
    connection.send(message.createReply(arguments));
}

// Runs on the double's own thread.
class WatcherService final : public QDBusVirtualObject
{
public:
    explicit WatcherService(std::shared_ptr<StatusNotifierWatcherDouble::Log> log)
        : m_log(std::move(log))
    { }

    // Qt reads the host property through introspection: it must be declared here.
    QString introspect(const QString &) const override
    {
        return u"<interface name=\"org.kde.StatusNotifierWatcher\">"
               u"<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" "
               u"direction=\"in\"/></method>"
               u"<method name=\"RegisterStatusNotifierHost\"><arg name=\"service\" type=\"s\" "
               u"direction=\"in\"/></method>"
               u"<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
               u"<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
               u"<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
               u"<signal name=\"StatusNotifierItemRegistered\"><arg type=\"s\"/></signal>"
               u"<signal name=\"StatusNotifierHostRegistered\"/>"
               u"</interface>"_s;
    }

    // Returning true tells Qt that the message has been dealt with, so each branch has to send a
    // reply or an error first. Returning false hands the message back to Qt.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Qt answers introspection itself from introspect().
        if (message.type() != QDBusMessage::MethodCallMessage || message.interface() == IntrospectableInterface)
            return false;
        const QString member = message.member();
        if (message.interface() == WatcherInterface && member == u"RegisterStatusNotifierItem"_s) {
            // An item may name its service or only its object path.
            QString item = message.arguments().value(0).toString();
            // The service of an incoming message is its sender's bus name. A bare
            // "/StatusNotifierItem" from ":1.42" is therefore stored as
            // ":1.42/StatusNotifierItem", while text without a leading slash is stored as it came.
            if (item.startsWith(u'/'))
                item = message.service() + item;
            {
                // The inner scope releases the mutex before the reply goes out, and the item is
                // already in the log when the caller hears back.
                const QMutexLocker locker(&m_log->mutex);
                m_log->items.append(item);
            }
            replyWith(connection, message, {});
        } else if (message.interface() == WatcherInterface && member == u"RegisterStatusNotifierHost"_s) {
            replyWith(connection, message, {});
        } else if (message.interface() == PropertiesInterface && member == u"Get"_s) {
            // Get carries the interface name and then the property name, hence index 1. Its result
            // has the D-Bus type variant, so the value needs the QDBusVariant wrapper to match
            // that signature.
            replyWith(connection,
                      message,
                      {QVariant::fromValue(QDBusVariant(property(message.arguments().value(1).toString())))});
        } else if (message.interface() == PropertiesInterface && member == u"GetAll"_s) {
            // A QVariantMap is marshalled as a{sv}, the type GetAll returns, so the values need no
            // wrapper of their own here.
            QVariantMap all;
            for (const QString &name :
                 {u"RegisteredStatusNotifierItems"_s, u"IsStatusNotifierHostRegistered"_s, u"ProtocolVersion"_s})
                all.insert(name, property(name));
            replyWith(connection, message, {all});
        } else {
            // An error reply lets the caller fail at once instead of waiting for its timeout. A
            // Set on the properties interface ends here too.
            connection.send(
                message.createErrorReply(u"org.freedesktop.DBus.Error.UnknownMethod"_s, u"Unknown method"_s));
        }
        return true;
    }

private:
    QVariant property(const QString &name) const
    {
        if (name == u"IsStatusNotifierHostRegistered"_s)
            return true;
        if (name == u"ProtocolVersion"_s)
            return 0;
        // Whatever name was not matched above yields the item list, so a further property needs
        // its own test before this point. The list is copied into the result while the lock is
        // still held.
        const QMutexLocker locker(&m_log->mutex);
        return m_log->items;
    }

    std::shared_ptr<StatusNotifierWatcherDouble::Log> m_log;
};

class NotificationsService final : public QDBusVirtualObject
{
public:
    explicit NotificationsService(std::shared_ptr<NotificationsDouble::Log> log)
        : m_log(std::move(log))
    { }

    QString introspect(const QString &) const override
    {
        // Notify declares eight input arguments, the number handleMessage insists on, and one
        // unsigned output, which is why the id is sent back as a uint.
        return u"<interface name=\"org.freedesktop.Notifications\">"
               u"<method name=\"Notify\"><arg type=\"s\" direction=\"in\"/><arg type=\"u\" direction=\"in\"/>"
               u"<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
               u"<arg type=\"as\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/><arg type=\"i\" "
               u"direction=\"in\"/>"
               u"<arg type=\"u\" direction=\"out\"/></method>"
               u"<method name=\"CloseNotification\"><arg type=\"u\" direction=\"in\"/></method>"
               u"<method name=\"GetCapabilities\"><arg type=\"as\" direction=\"out\"/></method>"
               u"<method name=\"GetServerInformation\"><arg type=\"s\" direction=\"out\"/><arg type=\"s\" "
               u"direction=\"out\"/>"
               u"<arg type=\"s\" direction=\"out\"/><arg type=\"s\" direction=\"out\"/></method>"
               u"</interface>"_s;
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Qt answers introspection itself from introspect().
        if (message.type() != QDBusMessage::MethodCallMessage || message.interface() == IntrospectableInterface)
            return false;
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        // The size check protects the fixed positions read below: 3 is the summary, 4 the body and
        // 7 the timeout. A Notify with another number of arguments gets the unknown-method error.
        if (member == u"Notify"_s && arguments.size() == 8) {
            uint id = 0;
            {
                const QMutexLocker locker(&m_log->mutex);
                m_log->notifications.append(
                    {arguments.at(3).toString(), arguments.at(4).toString(), arguments.at(7).toInt()});
                // The id is the log's size after the append, so the first notification gets 1 and
                // the second 2, and 0 is not handed out. A notification that asks to replace an
                // earlier one is still logged as a new entry.
                id = static_cast<uint>(m_log->notifications.size());
            }
            replyWith(connection, message, {id});
        } else if (member == u"GetCapabilities"_s) {
            replyWith(connection, message, {QStringList {u"body"_s}});
        } else if (member == u"GetServerInformation"_s) {
            replyWith(connection, message, {u"notifications-double"_s, u"quillet"_s, u"1"_s, u"1.2"_s});
        } else if (member == u"CloseNotification"_s) {
            // Closing leaves the log as it is, so a closed notification still counts in what a
            // test reads.
            replyWith(connection, message, {});
        } else {
            connection.send(
                message.createErrorReply(u"org.freedesktop.DBus.Error.UnknownMethod"_s, u"Unknown method"_s));
        }
        return true;
    }

private:
    std::shared_ptr<NotificationsDouble::Log> m_log;
};

} // namespace

// The header declares m_log before m_bus, so the log exists by the time the service takes its
// share of it.
StatusNotifierWatcherDouble::StatusNotifierWatcherDouble()
    : m_log(std::make_shared<Log>())
    , m_bus(WatcherInterface, u"/StatusNotifierWatcher"_s, new WatcherService(m_log))
{ }

// Returns a copy in order of registration; an item that registers twice appears twice.
QStringList StatusNotifierWatcherDouble::registeredItems() const
{
    const QMutexLocker locker(&m_log->mutex);
    return m_log->items;
}

NotificationsDouble::NotificationsDouble()
    : m_log(std::make_shared<Log>())
    , m_bus(NotificationsInterface, u"/org/freedesktop/Notifications"_s, new NotificationsService(m_log))
{ }

QList<NotificationsDouble::Notification> NotificationsDouble::notifications() const
{
    const QMutexLocker locker(&m_log->mutex);
    return m_log->notifications;
}
