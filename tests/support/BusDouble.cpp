/*
 * Publishes an object on a uniquely named bus connection, runs it on a worker thread, and
 * withdraws it before that thread ends.
 */
#include "BusDouble.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QUuid>

BusDouble::BusDouble(const QString &service, const QString &rootPath, QDBusVirtualObject *object)
    : m_service(service)
    , m_rootPath(rootPath)
    , m_connectionName(QStringLiteral("double-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // Registering gives the object a helper child, so it moves to its thread only afterwards.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
    const bool registered
        = bus.isConnected() && bus.registerVirtualObject(m_rootPath, object, QDBusConnection::SubPath);
    object->moveToThread(&m_thread);
    // The object has no parent to delete it; its deferred deletion runs as the thread finishes, so
    // it is gone once wait() returns.
    QObject::connect(&m_thread, &QThread::finished, object, &QObject::deleteLater);
    m_thread.start();
    // Claimed last, so a client that sees the name finds the object registered; a failed
    // registration leaves the name unclaimed.
    m_serving = registered && bus.registerService(m_service);
}

BusDouble::~BusDouble()
{
    {
        // The inner scope drops this handle before the connection is closed by name.
        QDBusConnection bus(m_connectionName);
        bus.unregisterService(m_service);
        bus.unregisterObject(m_rootPath, QDBusConnection::UnregisterTree);
    }
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_thread.quit();
    m_thread.wait();
}
