#include "LauncherClient.h"

#include "DBusReply.h"

#include <QDBusMessage>
#include <QDebug>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Service = u"org.deepin.dde.Launcher1"_s;
const QString Path = u"/org/deepin/dde/Launcher1"_s;
const QString Interface = u"org.deepin.dde.Launcher1"_s;
// Asked at start-up, before the first windows: a launcher that hangs must not hold them back.
constexpr int VisibleTimeoutMs = 300;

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
    // The bus matches the signal by service, path, interface and name; the slot string is resolved
    // at run time, so a wrong signature shows up only as a false result here.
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
    const std::optional<QVariant> value
        = DBusReply::propertyValue(m_bus.call(call, QDBus::Block, VisibleTimeoutMs), Service, u"Visible"_s);
    if (!value)
        return std::nullopt;
    return value->toBool();
}
