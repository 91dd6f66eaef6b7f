#pragma once

#include <QDBusConnection>
#include <QString>

#include <optional>

// The user's systemd manager on the session bus. Each call blocks for at most the
// time-out it is given.
class SystemdUserManagerClient final
{
public:
    // Talks to the user's manager on the session bus.
    SystemdUserManagerClient();

    // The object path of the loaded unit `unitName`; nullopt when the manager did not give one
    // within `timeoutMs`.
    std::optional<QString> unitPath(const QString &unitName, int timeoutMs) const;
    // When the unit at `unitPath` last became active, in µs of the monotonic clock (0: never);
    // nullopt when it could not be read within `timeoutMs`.
    std::optional<quint64> activeEnterTimestampMonotonic(const QString &unitPath, int timeoutMs) const;

private:
    QDBusConnection m_bus;
};
