#pragma once

#include <QDBusConnection>

#include <optional>

class QObject;

// The desktop launcher (org.deepin.dde.Launcher1) on the session bus. Note windows that float
// on top step back while it is open.
class LauncherClient final
{
public:
    // Talks to the launcher over `bus`.
    explicit LauncherClient(const QDBusConnection &bus = QDBusConnection::sessionBus());

    // Delivers the launcher's VisibleChanged(bool) to `slot` (as written by SLOT(), taking one
    // bool) of `receiver`, also once a launcher starts later. False when it cannot be connected.
    bool connectVisibleChanged(QObject *receiver, const char *slot) const;

    // The launcher's Visible property, read with a blocking call of at most 300 ms; nullopt when
    // there is no launcher or it does not answer in time.
    std::optional<bool> readVisible() const;

private:
    QDBusConnection m_bus;
};
