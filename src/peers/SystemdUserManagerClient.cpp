/*
 * Asks the user's systemd manager over D-Bus where a unit's object lives and when that unit last
 * became active. The two queries form a chain: the path returned by the first is the object on
 * which the second reads its property. Each blocks the calling thread up to its own time-out, so a
 * caller that makes both can wait for the sum of the two.
 */
#include "SystemdUserManagerClient.h"

#include "DBusReply.h"

#include <QDBusMessage>
#include <QDBusObjectPath>

namespace {

const QString Service = QStringLiteral("org.freedesktop.systemd1");

} // namespace

SystemdUserManagerClient::SystemdUserManagerClient()
    : m_bus(QDBusConnection::sessionBus())
{ }

std::optional<QString> SystemdUserManagerClient::unitPath(const QString &unitName, int timeoutMs) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service,
                                                       QStringLiteral("/org/freedesktop/systemd1"),
                                                       QStringLiteral("org.freedesktop.systemd1.Manager"),
                                                       QStringLiteral("GetUnit"));
    call << unitName;
    // GetUnit answers NoSuchUnit for a unit that is not loaded, a normal result here, so it is
    // logged at debug level only; the caller still gets nullopt.
    const std::optional<QVariant> reply
        = DBusReply::firstArgument(m_bus.call(call, QDBus::Block, timeoutMs),
                                   Service,
                                   QStringLiteral("GetUnit"),
                                   {QStringLiteral("org.freedesktop.systemd1.NoSuchUnit")});
    if (!reply)
        return std::nullopt;
    const QString path = reply->value<QDBusObjectPath>().path();
    // An argument of another type converts to a default path, which is empty, so this check covers
    // a reply of the wrong type too.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<quint64> SystemdUserManagerClient::activeEnterTimestampMonotonic(const QString &unitPath,
                                                                               int timeoutMs) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        Service, unitPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.systemd1.Unit") << QStringLiteral("ActiveEnterTimestampMonotonic");
    const std::optional<QVariant> value = DBusReply::propertyValue(
        m_bus.call(call, QDBus::Block, timeoutMs), Service, QStringLiteral("ActiveEnterTimestampMonotonic"));
    if (!value)
        return std::nullopt;
    return value->toULongLong();
}
