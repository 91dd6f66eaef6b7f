// Starting the app in its private world, waiting for its windows and stopping it again.
#pragma once

#include "bench_process_fixture.h"
#include "bench_process_sampling.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace ProcessBench {

class WindowWatcher;

// Start-up counts as settled this long after the windows are painted: memory is read then, and
// the idle measurement starts then unless --idle-after says otherwise.
constexpr double SettleMs = 3000;

// The app process, started at construction with stdout dropped and stderr in a log file.
class AppProcess final
{
public:
    // Forks and execs `program`; pid() stays -1 when the log file cannot be opened.
    AppProcess(const std::string &program,
               const std::vector<std::string> &arguments,
               const std::vector<std::string> &environment,
               const std::string &logPath);
    ~AppProcess();
    AppProcess(const AppProcess &) = delete;
    AppProcess &operator=(const AppProcess &) = delete;

    // The process id; 0 once it has ended, -1 when it was never started.
    pid_t pid() const { return m_pid; }
    // The monotonic time of the fork, in ms.
    double startMs() const { return m_startMs; }
    // Whether the process is still there; reaps it when it has ended.
    bool isRunning();
    // Asks the app to quit, and kills it when it has not within 10 s.
    void stop();
    // Waits up to `timeoutMs` for the process to end; whether it did.
    bool waitForExit(double timeoutMs);

private:
    pid_t m_pid = -1;
    double m_startMs = 0;
};

struct LaunchResult
{
    bool ok = false;
    // From the fork, in ms.
    double firstMapMs = 0, lastMapMs = 0, firstPaintMs = 0, lastPaintMs = 0;
    double shownAtMs = 0; // monotonic time the last window was both mapped and painted
    double startMs = 0; // monotonic time of the fork
    // From the start of the forwarded launch until it ended and until the app logged its
    // routing, in ms; -1 when that did not happen within 10 s.
    double forwardExitMs = -1, forwardRoutedMs = -1;
    // From SIGTERM until the app had ended, in ms.
    double stopMs = 0;
    std::optional<Memory> memory;
    std::string log;
};

struct LaunchOptions
{
    int notes = 1;
    // The whole notes.json instead of `notes` generated notes, when not empty.
    std::string storeJson;
    std::vector<std::string> arguments;
    // A second launch with these arguments once the windows are shown (none when empty); it
    // is timed until it ends and until the app logs a line holding `forwardLogLine`.
    std::vector<std::string> forwardArguments;
    std::string forwardLogLine;
    size_t windows = 1;
    bool coldCache = false;
    bool measureMemory = false;
    std::string loggingRules;
    // Runs while the app is still up, after the windows are mapped and painted; it gets the
    // app's environment, for launches of its own beside the app.
    std::function<void(AppProcess &, double shownAtMs, const std::vector<std::string> &environment)> whileRunning;
};

// Launches `program` again and again, each time in fresh folders under `root`, sharing one
// cache folder between the launches.
class Bench final
{
public:
    Bench(std::string program, std::string root);
    ~Bench();
    Bench(const Bench &) = delete;
    Bench &operator=(const Bench &) = delete;

    // Whether the shared cache folder and the X display are there.
    bool isReady() const;
    // One launch: waits for the windows, measures what `options` asks for, then stops the app.
    LaunchResult launch(const LaunchOptions &options);

private:
    std::string m_program;
    std::string m_root;
    TempFolder m_sharedCache;
    std::unique_ptr<WindowWatcher> m_watcher;
};

// Tells on stderr that a launch of `what` failed, with the app's stderr.
void reportFailure(const char *what, const LaunchResult &result);

} // namespace ProcessBench
