#pragma once

#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// Reading the replies of the desktop's D-Bus services. Every failed call is logged with the
// peer, the method and the error, so a peer that fails never fails without a word.
namespace DBusReply {

// The first argument of a normal reply to `method` of `peer`; nullopt (and a log line) for an
// error reply or a reply without arguments. A peer or object that is simply not there, and the
// errors named in `expectedErrors` (answers the caller knows as normal), are logged at debug
// level: a desktop without that service is normal.
std::optional<QVariant> firstArgument(const QDBusMessage &reply,
                                      const QString &peer,
                                      const QString &method,
                                      const QStringList &expectedErrors = {});

// The same for a property read through org.freedesktop.DBus.Properties.Get: the property's value
// unwrapped from its variant.
std::optional<QVariant> propertyValue(const QDBusMessage &reply, const QString &peer, const QString &property);

} // namespace DBusReply
