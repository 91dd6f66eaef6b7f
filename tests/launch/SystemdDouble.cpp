/*
 * Plays the part of systemd on the bus for one unit, with its state fixed at construction. A
 * client first calls GetUnit on the manager path, gets the unit's object path back and then reads
 * a property there with Properties.Get. Each of these steps can be made to fail: an unloaded unit
 * stops the first, a missing timestamp the second.
 */
#include "SystemdDouble.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>

// Bytes outside letters and digits appear as an underscore and two hex digits: "-" is _2d and "."
// is _2e, so "dde-autostart.service" ends up as the last element here.
const QString SystemdDouble::UnitPath = QStringLiteral("/org/freedesktop/systemd1/unit/dde_2dautostart_2eservice");

namespace {

const QString ManagerPath = QStringLiteral("/org/freedesktop/systemd1");

// Runs on the double's own thread.
class SystemdService final : public QDBusVirtualObject
{
public:
    SystemdService(bool unitLoaded, std::optional<quint64> activeEnterTimestampUs)
        : m_unitLoaded(unitLoaded)
        , m_activeEnterTimestampUs(activeEnterTimestampUs)
    { }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.path() == ManagerPath && message.interface() == QLatin1String("org.freedesktop.systemd1.Manager")
            && message.member() == QLatin1String("GetUnit")) {
            connection.send(answerGetUnit(message));
        } else if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")
                   && message.member() == QLatin1String("Get")) {
            connection.send(answerGet(message));
        } else {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("Unknown method")));
        }
        return true;
    }

private:
    QDBusMessage answerGetUnit(const QDBusMessage &message) const
    {
        const QList<QVariant> arguments = message.arguments();
        // An unloaded unit and a wrong name get the same error, so a client cannot tell them
        // apart.
        if (!m_unitLoaded || arguments.size() != 1
            || arguments.constFirst().toString() != QLatin1String("dde-autostart.service")) {
            return message.createErrorReply(QStringLiteral("org.freedesktop.systemd1.NoSuchUnit"),
                                            QStringLiteral("Unit not loaded."));
        }
        // GetUnit returns an object path, D-Bus type "o"; a plain QString would be sent as "s".
        return message.createReply(QVariant::fromValue(QDBusObjectPath(SystemdDouble::UnitPath)));
    }

    QDBusMessage answerGet(const QDBusMessage &message) const
    {
        // This check comes first, so with an unloaded unit even the right path is an unknown
        // object.
        if (!m_unitLoaded || message.path() != SystemdDouble::UnitPath)
            return message.createErrorReply(QDBusError::UnknownObject, QStringLiteral("No such object"));
        const QList<QVariant> arguments = message.arguments();
        // Only an empty optional makes the property unknown. A timestamp of 0 is a value and is
        // sent as 0.
        if (!m_activeEnterTimestampUs || arguments.size() != 2
            || arguments.at(0).toString() != QLatin1String("org.freedesktop.systemd1.Unit")
            || arguments.at(1).toString() != QLatin1String("ActiveEnterTimestampMonotonic")) {
            return message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("Unknown property"));
        }
        // Two layers: the inner QVariant keeps the number a 64-bit unsigned integer, "t" on the
        // bus, and the QDBusVariant makes the reply the "v" that Get returns.
        return message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(*m_activeEnterTimestampUs))));
    }

    const bool m_unitLoaded;
    const std::optional<quint64> m_activeEnterTimestampUs;
};

} // namespace

SystemdDouble::SystemdDouble(Unit unit, std::optional<quint64> activeEnterTimestampUs)
    : m_bus(QStringLiteral("org.freedesktop.systemd1"),
            ManagerPath,
            new SystemdService(unit == Unit::Loaded, activeEnterTimestampUs))
{ }
