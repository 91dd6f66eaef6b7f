#pragma once

#include <QDBusConnection>
#include <QString>

#include <optional>

// The desktop's application manager on the session bus, which records how each application
// instance was launched. Calls block with the bus's default time-out.
class ApplicationManagerClient final
{
public:
    // Object under which applications, and below them their instances, are listed.
    static const QString RootPath;

    // Talks to the manager on the session bus.
    ApplicationManagerClient();

    // The "LaunchType" property of the instance at `instancePath`; nullopt when it could not be read.
    std::optional<QString> launchType(const QString &instancePath) const;
    // The introspection XML of the root object; nullopt when introspection failed.
    std::optional<QString> introspectRoot() const;

private:
    QDBusConnection m_bus;
};
