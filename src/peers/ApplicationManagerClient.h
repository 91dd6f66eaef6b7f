#pragma once

#include <QDBusConnection>
#include <QString>

#include <optional>

// The desktop's application manager on the session bus, which records how each application
// instance was launched. Each call blocks for at most the time-out it is given.
class ApplicationManagerClient final
{
public:
    // Object under which applications, and below them their instances, are listed.
    static const QString RootPath;

    // Talks to the manager on the session bus.
    ApplicationManagerClient();

    // The "LaunchType" property of the instance at `instancePath`; nullopt when it could not be
    // read within `timeoutMs`.
    std::optional<QString> launchType(const QString &instancePath, int timeoutMs) const;
    // The introspection XML of the root object; nullopt when introspection failed or took longer
    // than `timeoutMs`.
    std::optional<QString> introspectRoot(int timeoutMs) const;

private:
    QDBusConnection m_bus;
};
