#pragma once

#include "BusDouble.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

// Stands in for the dock's tray host: org.kde.StatusNotifierWatcher at /StatusNotifierWatcher,
// with a host registered, so that Qt shows its tray icon as a StatusNotifierItem. It records the
// services of the items that register.
class StatusNotifierWatcherDouble final
{
public:
    StatusNotifierWatcherDouble();

    bool isServing() const { return m_bus.isServing(); }
    QStringList registeredItems() const;

    struct Log
    {
        mutable QMutex mutex;
        QStringList items;
    };

private:
    std::shared_ptr<Log> m_log;
    BusDouble m_bus;
};

// Stands in for the notification server (org.freedesktop.Notifications); records each Notify.
class NotificationsDouble final
{
public:
    struct Notification
    {
        QString summary;
        QString body;
        int timeoutMs = 0;
    };

    NotificationsDouble();

    bool isServing() const { return m_bus.isServing(); }
    QList<Notification> notifications() const;

    struct Log
    {
        mutable QMutex mutex;
        QList<Notification> notifications;
    };

private:
    std::shared_ptr<Log> m_log;
    BusDouble m_bus;
};
