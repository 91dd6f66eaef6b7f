#pragma once

#include <QString>

#include <functional>
#include <optional>

class RoutingBudget;

// Tells a login autostart by timing when the launch type is unknown: a start shortly after the
// desktop's autostart service became active, with our autostart entry enabled.
namespace AutostartTiming {

// Starts at most this long after dde-autostart.service became active count as autostart.
inline constexpr quint64 WindowUs = 45'000'000;

// Reads the monotonic clock in µs; nullopt when it cannot be read.
using MonotonicClock = std::function<std::optional<quint64>()>;

// CLOCK_MONOTONIC, the clock systemd stamps ActiveEnterTimestampMonotonic with.
std::optional<quint64> systemMonotonicClock();
// The user's autostart entry: "autostart/quillet-todo.desktop" in the configuration folder.
QString defaultEntryPath();

// True when this start counts as an autostart; `description` receives what was found, for the log.
// Each call to the systemd manager waits as long as `budget` allows; none is made once it is
// spent, and what it would have told counts as unavailable.
bool checkDdeAutostartTiming(QString *description,
                             const RoutingBudget &budget,
                             const QString &entryPath = defaultEntryPath(),
                             const MonotonicClock &clock = systemMonotonicClock);

} // namespace AutostartTiming
