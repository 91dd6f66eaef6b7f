/*
 * Turns a D-Bus reply into its first value or nullopt and picks the log level by the kind of
 * failure. propertyValue builds on firstArgument and only adds the unwrapping of the variant.
 */
#include "DBusReply.h"

#include <QDBusVariant>
#include <QDebug>

namespace DBusReply {

namespace {

bool peerAbsent(const QString &errorName)
{
    // A service the bus could not start is as absent as one it does not know.
    return errorName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || errorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
        || errorName == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
        || errorName.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn."));
}

} // namespace

std::optional<QVariant>
firstArgument(const QDBusMessage &reply, const QString &peer, const QString &method, const QStringList &expectedErrors)
{
    if (reply.type() == QDBusMessage::ReplyMessage) {
        // A normal reply can still be empty, as from a method that returns nothing; that is logged
        // as a warning.
        if (!reply.arguments().isEmpty())
            return reply.arguments().constFirst();
        qWarning().noquote() << "D-Bus call" << method << "of" << peer << "returned no value";
        return std::nullopt;
    }
    // Only the log level differs between the two failure branches; the caller gets nullopt either
    // way.
    if (peerAbsent(reply.errorName()) || expectedErrors.contains(reply.errorName())) {
        qDebug().noquote() << "D-Bus call" << method << "of" << peer << "answered" << reply.errorName()
                           << reply.errorMessage();
        return std::nullopt;
    }
    qWarning().noquote() << "D-Bus call" << method << "of" << peer << "failed:" << reply.errorName()
                         << reply.errorMessage();
    return std::nullopt;
}

std::optional<QVariant> propertyValue(const QDBusMessage &reply, const QString &peer, const QString &property)
{
    // The prefix makes the log name the property, as in "D-Bus call Get Visible of ...".
    const std::optional<QVariant> value = firstArgument(reply, peer, QStringLiteral("Get ") + property);
    if (!value)
        return std::nullopt;
    // Get declares its result as a variant, which Qt delivers as a QDBusVariant. Without
    // unwrapping, toString() or toBool() on the result would not see the value inside.
    if (value->userType() == qMetaTypeId<QDBusVariant>())
        return value->value<QDBusVariant>().variant();
    return value;
}

} // namespace DBusReply
