/*
 * Asks the desktop's launcher over D-Bus whether it is visible, and subscribes a receiver to its
 * change signal. Both methods check the bus connection first and report failure through their
 * result: false from connectVisibleChanged(), nullopt from readVisible(). A missing bus or
 * launcher is logged as a debug message, other failures as warnings.
 */
#include "LauncherClient.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDebug>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Service = u"org.deepin.dde.Launcher1"_s;
const QString Path = u"/org/deepin/dde/Launcher1"_s;
const QString Interface = u"org.deepin.dde.Launcher1"_s;

// A desktop without the launcher is normal: there is nothing to warn about then.
bool launcherAbsent(const QDBusMessage &reply)
{
    // The bus answers with these names when nobody owns the service name, so they are no error of
    // the launcher itself.
    const QString error = reply.errorName();
    return error == u"org.freedesktop.DBus.Error.ServiceUnknown"_s
        || error == u"org.freedesktop.DBus.Error.NameHasNoOwner"_s;
}

} // namespace

LauncherClient::LauncherClient(const QDBusConnection &bus)
    : m_bus(bus)
{ }

bool LauncherClient::connectVisibleChanged(QObject *receiver, const char *slot) const
{
    if (!m_bus.isConnected()) {
        qDebug() << "No session bus; not watching the launcher";
        return false;
    }
    // A handle to the same connection: connecting changes the connection, not this client.
    QDBusConnection bus = m_bus;
    // `slot` must be in the form the SLOT() macro gives, with parameters that fit the signal's.
    if (!bus.connect(Service, Path, Interface, u"VisibleChanged"_s, receiver, slot)) {
        qWarning().noquote() << "Failed to connect to" << Service << "VisibleChanged:" << bus.lastError().message();
        return false;
    }
    return true;
}

std::optional<bool> LauncherClient::readVisible() const
{
    if (!m_bus.isConnected()) {
        qDebug() << "No session bus; the launcher counts as hidden";
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    call << Interface << u"Visible"_s;
    // A launcher that is not running is not visible: asking must not start one.
    call.setAutoStartService(false);
    // Blocks until the reply or the D-Bus timeout; a timeout arrives as an error reply and ends in
    // the warning below.
    const QDBusMessage reply = m_bus.call(call);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const QVariant value = reply.arguments().constFirst();
        // Properties.Get wraps the value in a D-Bus variant. Without unwrapping, toBool() would
        // give false even for a visible launcher.
        if (value.userType() == qMetaTypeId<QDBusVariant>())
            return value.value<QDBusVariant>().variant().toBool();
        return value.toBool();
    }
    if (launcherAbsent(reply)) {
        qDebug() << "The launcher is not running; it counts as hidden";
        return std::nullopt;
    }
    qWarning().noquote() << "Failed to read" << Service << "Visible:" << reply.errorName() << reply.errorMessage();
    return std::nullopt;
}
