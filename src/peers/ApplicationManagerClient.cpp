/*
 * Sends blocking calls to the application manager over the session bus and turns the replies into
 * optional text. Launch-type resolution first reads the property of guessed instance paths and
 * uses introspection of the root only when those fail.
 */
#include "ApplicationManagerClient.h"

#include "DBusReply.h"

#include <QDBusMessage>

namespace {

const QString Service = QStringLiteral("org.desktopspec.ApplicationManager1");
const QString InstanceInterface = QStringLiteral("org.desktopspec.ApplicationManager1.Instance");

} // namespace

const QString ApplicationManagerClient::RootPath = QStringLiteral("/org/desktopspec/ApplicationManager1");

ApplicationManagerClient::ApplicationManagerClient()
    : m_bus(QDBusConnection::sessionBus())
{ }

std::optional<QString> ApplicationManagerClient::launchType(const QString &instancePath, int timeoutMs) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        Service, instancePath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    // The standard property getter takes the interface first and then the property name.
    call << InstanceInterface << QStringLiteral("LaunchType");
    const std::optional<QVariant> value
        = DBusReply::propertyValue(m_bus.call(call, QDBus::Block, timeoutMs), Service, QStringLiteral("LaunchType"));
    if (!value)
        return std::nullopt;
    // A value without a text form becomes an empty string, which callers see as an answer and not
    // as a failure.
    return value->toString();
}

std::optional<QString> ApplicationManagerClient::introspectRoot(int timeoutMs) const
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        Service, RootPath, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    // The reply's first argument is the XML text, whose child nodes name the applications the
    // manager lists.
    const std::optional<QVariant> xml
        = DBusReply::firstArgument(m_bus.call(call, QDBus::Block, timeoutMs), Service, QStringLiteral("Introspect"));
    if (!xml)
        return std::nullopt;
    return xml->toString();
}
