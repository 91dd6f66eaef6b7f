/*
 * Times how a second "--list" launch brings up the main window beside a running note, and reads
 * what that window adds to the app's memory. reportMainWindow hands bench.launch a callback; while
 * the app is up, measureMainWindow runs in it and fills the MainWindowRun its caller owns. The
 * opening is measured before the raise, because a raise needs the main window to be showing
 * already. A figure still at -1 afterwards belongs to a step that was not reached or did not
 * succeed.
 */
#include "bench_process_mainwindow.h"

#include "bench_process_launch.h"
#include "bench_process_sampling.h"
#include "bench_process_timing.h"
#include "bench_process_windows.h"

#include <algorithm>
#include <cstdio>

namespace ProcessBench {

namespace {

constexpr double ActiveTimeoutMs = 10000;

struct MainWindowRun
{
    double openMs = -1;
    double raiseMs = -1;
    double pssBeforeMiB = -1;
    double pssAfterMiB = -1;
};

// The second launch's stderr goes beside the first one's, in the launch's home.
AppProcess launchList(const std::vector<std::string> &environment)
{
    std::string home;
    for (const std::string &variable : environment) {
        // Matches at position 0 alone, so a variable whose name merely ends in HOME is passed
        // over; "HOME=/tmp/a" puts the log at /tmp/a/list-stderr.log.
        if (variable.rfind("HOME=", 0) == 0)
            home = variable.substr(5);
    }
    return AppProcess(QUILLET_APP_PATH, {"--list"}, environment, home + "/list-stderr.log");
}

void measureMainWindow(AppProcess &app,
                       double shownAtMs,
                       const std::vector<std::string> &environment,
                       MainWindowRun &run)
{
    WindowWatcher watcher;
    sleepUntil(shownAtMs + SettleMs);
    // Taken before the second launch, so that the main window can be told apart later as the
    // window missing from this list.
    const std::vector<Window> notes = watcher.windowsOf(app);
    if (const std::optional<Memory> memory = readMemory(app.pid()))
        run.pssBeforeMiB = memory->pssMiB;

    AppProcess opening = launchList(environment);
    const WindowTimes opened = watcher.waitForWindows(app, 1, notes);
    opening.waitForExit(ActiveTimeoutMs);
    if (opened.painted.empty())
        return;
    // The later of the two events counts: a fork at 5000, mapped at 5180 and painted at 5230 gives
    // 230 ms.
    run.openMs = std::max(opened.mapped.back(), opened.painted.back()) - opening.startMs();
    sleepUntil(nowMs() + SettleMs);
    if (const std::optional<Memory> memory = readMemory(app.pid()))
        run.pssAfterMiB = memory->pssMiB;

    std::vector<Window> shown = watcher.windowsOf(app);
    const auto main = std::find_if(shown.begin(), shown.end(), [&](Window window) {
        return std::find(notes.begin(), notes.end(), window) == notes.end();
    });
    if (main == shown.end() || notes.empty())
        return;
    // A note has to become active first: with the main window still active from its opening, there
    // would be no raise to time.
    watcher.activate(notes.front());
    if (watcher.waitUntilActive(notes.front(), ActiveTimeoutMs) < 0)
        return;
    AppProcess raising = launchList(environment);
    const double activeMs = watcher.waitUntilActive(*main, ActiveTimeoutMs);
    raising.waitForExit(ActiveTimeoutMs);
    if (activeMs >= 0)
        run.raiseMs = activeMs - raising.startMs();
}

} // namespace

void reportMainWindow(Bench &bench, int runs)
{
    std::vector<double> opens, raises, added;
    for (int i = 0; i < runs; ++i) {
        MainWindowRun run;
        LaunchOptions options;
        options.notes = 1;
        options.arguments = {"--autostart"};
        options.whileRunning = [&](AppProcess &app, double shownAtMs, const std::vector<std::string> &environment) {
            measureMainWindow(app, shownAtMs, environment, run);
        };
        const LaunchResult result = bench.launch(options);
        // A launch that went well is still dropped when the main window did not open. A missing
        // raise or memory figure is milder: it just leaves its own column shorter than the others.
        if (!result.ok || run.openMs < 0) {
            reportFailure("main window", result);
            continue;
        }
        std::printf("  main window, run %d: open %.1f ms, raise %.1f ms, PSS %.1f -> %.1f MiB\n",
                    i + 1,
                    run.openMs,
                    run.raiseMs,
                    run.pssBeforeMiB,
                    run.pssAfterMiB);
        opens.push_back(run.openMs);
        if (run.raiseMs >= 0)
            raises.push_back(run.raiseMs);
        if (run.pssBeforeMiB >= 0 && run.pssAfterMiB >= 0)
            added.push_back(run.pssAfterMiB - run.pssBeforeMiB);
    }
    std::printf("\n");
    printSummaryHeader("second \"--list\" launch: fork -> main window, ms");
    printSummaryRow("first open: window mapped and painted", opens);
    printSummaryRow("raise while it shows: window active", raises);
    std::printf("\n");
    printSummaryHeader("memory the main window adds, MiB");
    printSummaryRow("PSS after - PSS before (each settled 3 s)", added);
}

} // namespace ProcessBench
