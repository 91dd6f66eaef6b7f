#pragma once

#include "BusDouble.h"

#include <optional>

// Stands in for the user's systemd manager ("org.freedesktop.systemd1"): GetUnit knows at most
// "dde-autostart.service", whose ActiveEnterTimestampMonotonic it serves when one is given.
class SystemdDouble final
{
public:
    // The path GetUnit returns for dde-autostart.service.
    static const QString UnitPath;

    enum class Unit { NotLoaded, Loaded };

    SystemdDouble(Unit unit, std::optional<quint64> activeEnterTimestampUs);

    // True once the double is on the bus.
    bool isServing() const { return m_bus.isServing(); }

private:
    BusDouble m_bus;
};
