/*
 * Serves a small fake of one D-Bus service from fixed tables and remembers what it was asked. The
 * constructor hands a virtual object to the bus double, and incoming calls reach its
 * handleMessage, which sends the reply itself: a launch type, the root's node list or an error.
 * The tables are const after construction, so they need no lock. The list of asked paths is
 * written while calls are answered and read by the test, so a mutex guards both sides.
 */
#include "ApplicationManagerDouble.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutexLocker>

const QString ApplicationManagerDouble::RootPath = QStringLiteral("/org/desktopspec/ApplicationManager1");

// Runs on the double's own thread; the test thread only reads the recorded paths.
class ApplicationManagerDouble::Service final : public QDBusVirtualObject
{
public:
    Service(const QHash<QString, QString> &launchTypes, const QStringList &applicationNodes)
        : m_launchTypes(launchTypes)
        , m_applicationNodes(applicationNodes)
    { }

    // Returns a copy made under the lock, so calls answered later do not change the caller's list.
    QStringList requestedPaths() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_requestedPaths;
    }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")
            && message.member() == QLatin1String("Get")) {
            connection.send(answerGet(message));
        } else if (message.interface() == QLatin1String("org.freedesktop.DBus.Introspectable")
                   && message.member() == QLatin1String("Introspect") && message.path() == RootPath) {
            connection.send(message.createReply(rootIntrospection()));
        } else {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("Unknown method")));
        }
        // True tells QtDBus that the message is dealt with. That holds for unknown methods too,
        // since an error reply has already been sent for them.
        return true;
    }

private:
    QDBusMessage answerGet(const QDBusMessage &message)
    {
        {
            // The path is recorded before any check, so lookups that end in an error show up as
            // well. The inner scope releases the lock before the reply is built.
            const QMutexLocker locker(&m_mutex);
            m_requestedPaths << message.path();
        }
        if (!m_launchTypes.contains(message.path()))
            return message.createErrorReply(QDBusError::UnknownObject, QStringLiteral("No such object"));
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() != 2
            || arguments.at(0).toString() != QLatin1String("org.desktopspec.ApplicationManager1.Instance")
            || arguments.at(1).toString() != QLatin1String("LaunchType")) {
            return message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("No such property"));
        }
        // Properties.Get returns the D-Bus type "v", so the string is wrapped in a QDBusVariant; a
        // bare string would change the reply's signature to "s".
        return message.createReply(QVariant::fromValue(QDBusVariant(m_launchTypes.value(message.path()))));
    }

    QString rootIntrospection() const
    {
        QString xml = QStringLiteral(
            "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
            "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n"
            "<node>\n"
            "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
            "    <method name=\"Introspect\"><arg name=\"xml_data\" type=\"s\" direction=\"out\"/></method>\n"
            "  </interface>\n");
        // Names go into the XML unescaped, so they must hold no markup characters.
        for (const QString &node : m_applicationNodes)
            xml += QStringLiteral("  <node name=\"%1\"/>\n").arg(node);
        return xml + QStringLiteral("</node>\n");
    }

    const QHash<QString, QString> m_launchTypes;
    const QStringList m_applicationNodes;
    mutable QMutex m_mutex;
    QStringList m_requestedPaths;
};

ApplicationManagerDouble::ApplicationManagerDouble(const QHash<QString, QString> &launchTypes,
                                                   const QStringList &applicationNodes)
    : m_service(new Service(launchTypes, applicationNodes))
    , m_bus(QStringLiteral("org.desktopspec.ApplicationManager1"), RootPath, m_service)
{ }

QStringList ApplicationManagerDouble::requestedPaths() const
{
    return m_service->requestedPaths();
}
