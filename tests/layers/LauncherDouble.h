#pragma once

// Stands in for the desktop launcher on the session bus: the name, path and interface of
// org.deepin.dde.Launcher1 with its Visible property and VisibleChanged signal.

#include <QDBusConnection>
#include <QObject>

class LauncherDouble final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.deepin.dde.Launcher1")
    Q_PROPERTY(bool Visible READ visible)

public:
    explicit LauncherDouble(bool visible)
        : m_visible(visible)
    { }
    ~LauncherDouble() override { stop(); }

    // Takes the launcher's name and object on the session bus.
    bool start()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        return bus.registerObject(
                   path(), this, QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSignals)
            && bus.registerService(service());
    }
    // Leaves the bus, as a launcher that quits.
    void stop()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(service());
        bus.unregisterObject(path());
    }

    bool visible() const { return m_visible; }
    // Changes the visibility and announces it, also when it is unchanged.
    void setVisible(bool visible)
    {
        m_visible = visible;
        Q_EMIT VisibleChanged(visible);
    }

    static QString service() { return QStringLiteral("org.deepin.dde.Launcher1"); }
    static QString path() { return QStringLiteral("/org/deepin/dde/Launcher1"); }

Q_SIGNALS:
    void VisibleChanged(bool visible);

private:
    bool m_visible;
};
