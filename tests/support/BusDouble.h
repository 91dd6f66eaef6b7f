#pragma once

#include <QString>
#include <QThread>

class QDBusVirtualObject;

// Serves a stand-in for a desktop service on the session bus while it lives. The stand-in gets
// its own bus connection and thread, so that the code under test can reach it with blocking calls
// from the test's thread. The service name is released again on destruction.
class BusDouble final
{
public:
    // Serves `object` (taking ownership) at `rootPath` and every path below it under `service`.
    BusDouble(const QString &service, const QString &rootPath, QDBusVirtualObject *object);
    ~BusDouble();
    BusDouble(const BusDouble &) = delete;
    BusDouble &operator=(const BusDouble &) = delete;

    // True when the object is registered and the service name was claimed.
    bool isServing() const { return m_serving; }

private:
    QString m_service;
    QString m_rootPath;
    QString m_connectionName;
    QThread m_thread;
    bool m_serving = false;
};
