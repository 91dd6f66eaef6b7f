#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class RoutingBudget;

// Finds how the desktop launched this process: the application manager runs each application
// instance as a systemd unit named in /proc/self/cgroup and records the instance's launch type.
namespace LaunchTypeResolver {

// The application id under which the desktop may know the packaged application.
inline constexpr QLatin1String PackagedApplicationId("org.quillet.todo");

// The application manager's instance this process runs in, as named by its cgroup.
struct CgroupInstance
{
    // 32 lower-case hex digits.
    QString instanceId;
    // The application id of the unit name, escaped as an object path element; empty when not found.
    QString unitAppId;
};

// The instance named in the text of a cgroup file; nullopt when the process is not managed.
std::optional<CgroupInstance> findInstance(const QString &cgroupText);
// Application path elements to look the instance up under, in order, without blanks or repeats.
QStringList candidateElements(const QString &unitAppId);
// The names of the child nodes in an introspection XML text (names holding "/" are skipped).
QStringList childNodeNames(const QString &introspectionXml);
// Escapes text for one object path element: ASCII letters and digits stay, every other UTF-8
// byte becomes "_" and two lower-case hex digits.
QString escapeObjectPathElement(const QString &text);

// The launch type recorded by the application manager; empty when it could not be read.
// `managed` tells whether the process runs in an application-manager instance unit;
// `instancePath` receives the object path that answered (empty when none did). Each call to the
// application manager waits as long as `budget` allows; none is made once it is spent.
QString resolveLaunchType(bool *managed,
                          QString *instancePath,
                          const RoutingBudget &budget,
                          const QString &cgroupPath = QStringLiteral("/proc/self/cgroup"));

} // namespace LaunchTypeResolver
