#pragma once

#include "BusDouble.h"

#include <QString>

#include <atomic>
#include <memory>

// Stands in for a desktop service that hangs: it owns its name on the bus and takes every call
// to its objects, but never answers one.
class SilentDouble final
{
public:
    // Takes `service` and every call to `rootPath` and the paths below it.
    SilentDouble(const QString &service, const QString &rootPath);

    // True once the double is on the bus.
    bool isServing() const { return m_bus.isServing(); }
    // How many calls it has taken so far.
    int callCount() const { return m_calls->load(); }

private:
    // Counted on the double's own thread.
    std::shared_ptr<std::atomic_int> m_calls;
    BusDouble m_bus;
};
