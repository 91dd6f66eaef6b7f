/*
 * Decides in two stages what a launch does, without opening windows or keeping state between
 * calls. The first launch is judged by its flags, then by the desktop's launch type, then by
 * timing; the attempt number and the budget come from the caller, which has to pass both again on
 * a retry. A first launch that turns out not to be an autostart is handed to the external routing,
 * so both kinds of launch share one table of windows. An autostart ends instead in the selection
 * of notes that were visible.
 */
#include "LaunchRouting.h"

#include "RoutingBudget.h"
#include "records/NoteRecords.h"

#include <QJsonObject>
#include <QJsonValue>

#include <initializer_list>

namespace LaunchRouting {

namespace {

// This literal answer opens the timing check just as an empty type does, but it is an answer, so
// it is not retried.
const QString UnknownLaunchType = QStringLiteral("unknown");

// Spaces the pieces as the log stream does: an empty last piece still leaves its separator.
QString logText(std::initializer_list<QString> pieces)
{
    return QStringList(pieces).join(QLatin1Char(' '));
}

// Arguments are not quoted, so in the log one argument "a b" looks the same as the two arguments
// "a" and "b".
QString joined(const QStringList &arguments)
{
    return arguments.join(QLatin1Char(' '));
}

} // namespace

LaunchFlags parseFlags(const QStringList &arguments)
{
    // The whole list is searched for exact matches, so the order and repetition of flags do not
    // matter, and "--list=1" sets nothing.
    LaunchFlags flags;
    flags.autostart = arguments.contains(QStringLiteral("--autostart"));
    flags.showAll = arguments.contains(QStringLiteral("--show-all"));
    flags.list = arguments.contains(QStringLiteral("--list"));
    flags.effects = arguments.contains(QStringLiteral("--effects"));
    flags.settings = arguments.contains(QStringLiteral("--settings"));
    return flags;
}

InitialRoute routeInitialLaunch(const QStringList &arguments,
                                int attempt,
                                const RoutingBudget &budget,
                                const LaunchTypeLookup &lookUpLaunchType,
                                const AutostartTimingCheck &checkAutostartTiming)
{
    // The branch starts as the hand-over to external routing, so a return below that does not set
    // it means "not an autostart".
    InitialRoute route {InitialBranch::RouteAsExternalLaunch, {}};
    // Retries come through here again with a higher attempt number; logging the arguments only on
    // attempt 0 keeps them from being repeated.
    if (attempt == 0)
        route.logLines << logText({QStringLiteral("Startup routing: arguments ="), joined(arguments)});

    const LaunchFlags flags = parseFlags(arguments);
    // Autostart wins over the window flags: "--autostart --list" restores the notes and leaves the
    // list closed.
    if (flags.autostart) {
        route.logLines << QStringLiteral("Startup routing: mode = autostart (explicit argument)");
        route.branch = InitialBranch::RestoreAutostartNotes;
        return route;
    }
    // This comes before the lookup so that an explicit request never waits for the desktop's
    // answer.
    if (flags.requestsWindow()) {
        route.logLines << QStringLiteral("Startup routing: mode = explicit window request");
        return route;
    }

    bool managed = false;
    QString instancePath;
    const QString launchType = lookUpLaunchType(&managed, &instancePath);
    // A part of the text in either letter case is enough, so "Autostart" matches as well as a
    // longer type containing it.
    if (launchType.contains(QStringLiteral("autostart"), Qt::CaseInsensitive)) {
        route.logLines << logText({QStringLiteral("Startup routing: mode = autostart, launchType ="),
                                   launchType,
                                   QStringLiteral(", instance ="),
                                   instancePath});
        route.branch = InitialBranch::RestoreAutostartNotes;
        return route;
    }

    QString autostartFallback;
    const bool typeUnknown = launchType.isEmpty() || launchType == UnknownLaunchType;
    // Tested before the retry branch, otherwise an empty type could be retried after the time is
    // up. The route then continues to the normal-start line below, so this case logs both lines. A
    // launch that is not managed skips both branches, since no later registration is expected for
    // it.
    if (managed && typeUnknown && budget.isSpent()) {
        route.logLines << QStringLiteral(
                              "Startup routing: the desktop did not tell how it started this launch within %1 ms")
                              .arg(RoutingBudget::TotalMs);
    } else if (managed) {
        // The application manager may register the instance only after the process started.
        if (launchType.isEmpty() && attempt < MaxLaunchTypeAttempts) {
            // Attempts 0 to 9 come back here while the type is empty; attempt 10 goes on to the
            // timing check. The ten pauses of 100 ms take 1000 of the 1500 ms, which leaves about
            // 500 ms for the lookups themselves. On attempt 0 the route already carries the
            // arguments line, so log lines matter on this branch too.
            route.branch = InitialBranch::RetryLater;
            return route;
        }
        if (typeUnknown) {
            // The description is kept even when the check says no, and then ends up in the
            // normal-start line as the evidence that was rejected.
            if (checkAutostartTiming(&autostartFallback)) {
                route.logLines << logText(
                    {QStringLiteral("Startup routing: mode = autostart (DDE timing fallback),"), autostartFallback});
                route.branch = InitialBranch::RestoreAutostartNotes;
                return route;
            }
        }
    }

    // The placeholders make an empty type or path visible in the log. The branch is still the
    // default, so the caller goes on to external routing.
    route.logLines << logText({QStringLiteral("Startup routing: mode = normal, managed ="),
                               managed ? QStringLiteral("true") : QStringLiteral("false"),
                               QStringLiteral(", launchType ="),
                               launchType.isEmpty() ? QStringLiteral("<empty>") : launchType,
                               QStringLiteral(", instance ="),
                               instancePath.isEmpty() ? QStringLiteral("<unresolved>") : instancePath,
                               QStringLiteral(", autostartFallback ="),
                               autostartFallback});
    return route;
}

QString externalLaunchLogLine(const QStringList &arguments)
{
    return logText({QStringLiteral("External launch routing: arguments ="), joined(arguments)});
}

ExternalRoute routeExternalLaunch(const QStringList &arguments)
{
    const LaunchFlags flags = parseFlags(arguments);
    // Checked first, as for the first launch, so window flags given along with it have no effect.
    if (flags.autostart)
        return {QStringLiteral("External launch routing: mode = autostart"), {LaunchAction::RestoreAutostartNotes}};
    // Returns before the single flags are read, so "--show-all --effects" does not open the
    // effects window. The empty log line means nothing is logged for this route.
    if (flags.showAll) {
        return {{},
                {LaunchAction::OpenLatestNoteOrCreate, LaunchAction::ShowListWindow, LaunchAction::ShowSettingsWindow}};
    }
    if (flags.requestsWindow()) {
        ExternalRoute route;
        // The steps follow this fixed order, not that of the command line: "--settings --list"
        // shows the list first and the settings last.
        if (flags.list)
            route.actions << LaunchAction::ShowListWindow;
        if (flags.effects)
            route.actions << LaunchAction::ShowEffectsTestWindow;
        if (flags.settings)
            route.actions << LaunchAction::ShowSettingsWindow;
        return route;
    }
    return {QStringLiteral("External launch routing: mode = normal"),
            {LaunchAction::OpenLatestNoteOrCreate, LaunchAction::ShowListWindow}};
}

AutostartRestore restoreAutostartNotes(const QJsonArray &notes)
{
    AutostartRestore restore;
    for (const QJsonValue &value : notes) {
        // An entry that is not an object turns into an empty one, whose missing "visible" reads as
        // false, so it is skipped. The same goes for a "visible" that is not a JSON boolean, such
        // as 1 or "true".
        const QJsonObject note = value.toObject();
        const QString id = NoteRecords::fieldText(note.value(QStringLiteral("id")));
        if (!id.isEmpty() && note.value(QStringLiteral("visible")).toBool())
            restore.noteIds << id;
    }
    if (restore.noteIds.isEmpty()) {
        restore.logLine = QStringLiteral("Autostart restore: no visible notes, opening the latest created note only");
    } else {
        restore.logLine = logText({QStringLiteral("Autostart restore: opening"),
                                   QString::number(restore.noteIds.size()),
                                   QStringLiteral("previously visible note window(s)")});
    }
    return restore;
}

} // namespace LaunchRouting
