#pragma once

#include <QDBusMessage>
#include <QVariant>

#include <optional>

namespace DBusReply {

// The first argument of a normal reply; nullopt for error replies and replies without arguments.
inline std::optional<QVariant> firstArgument(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst();
}

} // namespace DBusReply
