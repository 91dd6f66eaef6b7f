#pragma once

#include <QDBusConnection>
#include <QString>

#include <optional>

// The user's systemd manager on the session bus. Calls block with the bus's default time-out.
class SystemdUserManagerClient final
{
public:
    // Talks to the user's manager on the session bus.
    SystemdUserManagerClient();

    // The object path of the loaded unit `unitName`; nullopt when the manager did not give one.
    std::optional<QString> unitPath(const QString &unitName) const;
    // When the unit at `unitPath` last became active, in µs of the monotonic clock (0: never);
    // nullopt when it could not be read.
    std::optional<quint64> activeEnterTimestampMonotonic(const QString &unitPath) const;

private:
    QDBusConnection m_bus;
};
