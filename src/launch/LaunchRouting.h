#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class RoutingBudget;

// Which windows a launch opens, decided from its arguments and, for the first launch, from how
// the desktop started the process. Returns decisions and log texts; the caller acts and logs.
namespace LaunchRouting {

// How many times the first launch looks up its launch type before falling back to timing.
inline constexpr int MaxLaunchTypeAttempts = 10;
// Pause between two launch-type lookups.
inline constexpr int RetryDelayMs = 100;

// The command-line flags, each recognised only as a whole, case-sensitive argument.
struct LaunchFlags
{
    bool autostart = false;
    bool showAll = false;
    bool list = false;
    bool effects = false;
    bool settings = false;

    // True when a flag names a window to open.
    bool requestsWindow() const { return showAll || list || effects || settings; }
};

// The flags present in `arguments` (the executable name and unknown arguments are ignored).
LaunchFlags parseFlags(const QStringList &arguments);

// What the first launch does next.
enum class InitialBranch {
    RestoreAutostartNotes, // on the next event-loop turn, bring back the last session's notes
    RouteAsExternalLaunch, // hand the arguments to the external launch routing at once
    RetryLater, // after RetryDelayMs, route again with the attempt number plus one
};

struct InitialRoute
{
    InitialBranch branch;
    // Info log lines, in order.
    QStringList logLines;
};

// Looks up the launch type: returns it (empty when unknown) and fills managed and instancePath.
using LaunchTypeLookup = std::function<QString(bool *managed, QString *instancePath)>;
// Tells from timing whether this is a login autostart; fills a description of what it found.
using AutostartTimingCheck = std::function<bool(QString *description)>;

// Routes the first launch. The lookups run only when the arguments leave the decision open.
// `budget` is the one of the whole decision, started by the first attempt: once it is spent, a
// launch whose type is still unknown is an ordinary start, without retries or timing check.
InitialRoute routeInitialLaunch(const QStringList &arguments,
                                int attempt,
                                const RoutingBudget &budget,
                                const LaunchTypeLookup &lookUpLaunchType,
                                const AutostartTimingCheck &checkAutostartTiming);

// One step of an external launch.
enum class LaunchAction {
    RestoreAutostartNotes,
    OpenLatestNoteOrCreate,
    ShowListWindow,
    ShowSettingsWindow,
    ShowEffectsTestWindow,
};

struct ExternalRoute
{
    // Info log line written when the routing runs; empty when there is none.
    QString logLine;
    // The steps, in order.
    QList<LaunchAction> actions;
};

// The info log line written as soon as a launch is forwarded.
QString externalLaunchLogLine(const QStringList &arguments);
// The steps of a forwarded launch (and of a first launch that is not an autostart).
ExternalRoute routeExternalLaunch(const QStringList &arguments);

struct AutostartRestore
{
    // Ids of the notes whose windows come back, in store order; empty: open the latest note instead.
    QStringList noteIds;
    // Info log line.
    QString logLine;
};

// Which note windows an autostart brings back: every note with an id that was visible.
AutostartRestore restoreAutostartNotes(const QJsonArray &notes);

} // namespace LaunchRouting
