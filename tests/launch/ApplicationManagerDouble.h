#pragma once

#include "BusDouble.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

// Stands in for the desktop's application manager ("org.desktopspec.ApplicationManager1"): it
// answers Properties.Get for the LaunchType of the instances it knows, "no such object" for
// every other path, and lists the application nodes when its root object is introspected.
class ApplicationManagerDouble final
{
public:
    static const QString RootPath;

    // `launchTypes` maps instance object paths to their launch type; `applicationNodes` are the
    // child node names of the root object.
    ApplicationManagerDouble(const QHash<QString, QString> &launchTypes, const QStringList &applicationNodes);

    // True once the double is on the bus.
    bool isServing() const { return m_bus.isServing(); }
    // The object paths whose LaunchType was asked for, in order.
    QStringList requestedPaths() const;

private:
    class Service;
    Service *m_service;
    BusDouble m_bus;
};
