/*
 * Runs the app as a child process and times it from outside. Bench::launch prepares private
 * folders, starts the app, waits for its windows through the watcher, takes the measurements the
 * options ask for, then stops the app and reads its log. AppProcess owns the child: it forks,
 * polls for the exit and ends the process at destruction. Times are absolute readings of nowMs()
 * until a start time is subtracted from them.
 */
#include "bench_process_launch.h"

#include "bench_process_timing.h"
#include "bench_process_windows.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ProcessBench {

namespace {

// Starts the forwarded launch of `options` beside the running app and times it until it has
// ended and until the app's log holds the expected line, looking every millisecond for 10 s.
void timeForwardedLaunch(const std::string &program,
                         const LaunchOptions &options,
                         const std::vector<std::string> &environment,
                         const LaunchFolders &folders,
                         LaunchResult &result)
{
    // The search starts at the log's present length, so a matching line from before this launch
    // does not count.
    const size_t logBefore = readText(folders.logPath()).size();
    AppProcess forwarded(program, options.forwardArguments, environment, folders.home.path() + "/forward-stderr.log");
    const double start = forwarded.startMs();
    // A negative time means not seen yet. The two events may come in either order, and one that
    // misses the 10 s limit keeps its negative value.
    while (nowMs() < start + 10000 && (result.forwardExitMs < 0 || result.forwardRoutedMs < 0)) {
        if (result.forwardExitMs < 0 && !forwarded.isRunning())
            result.forwardExitMs = nowMs() - start;
        if (result.forwardRoutedMs < 0
            && readText(folders.logPath()).find(options.forwardLogLine, logBefore) != std::string::npos)
            result.forwardRoutedMs = nowMs() - start;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

AppProcess::AppProcess(const std::string &program,
                       const std::vector<std::string> &arguments,
                       const std::vector<std::string> &environment,
                       const std::string &logPath)
{
    // Everything exec needs is built before the fork, so the child does no allocation.
    std::vector<std::string> argumentList = {program};
    argumentList.insert(argumentList.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &argument : argumentList)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environmentCopy = environment;
    std::vector<char *> envp;
    for (std::string &variable : environmentCopy)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const int logFd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int nullFd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (logFd < 0 || nullFd < 0) {
        std::fprintf(stderr, "cannot open %s: %s\n", logPath.c_str(), std::strerror(errno));
        if (logFd >= 0)
            close(logFd);
        if (nullFd >= 0)
            close(nullFd);
        return;
    }

    // Read before the fork, so the cost of fork and exec is part of the figures.
    m_startMs = nowMs();
    m_pid = fork();
    if (m_pid == 0) {
        // dup2 clears close-on-exec on the copies, so stdout and stderr survive the exec while the
        // two original descriptors close.
        dup2(nullFd, STDOUT_FILENO);
        dup2(logFd, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and stdio buffers
        // inherited from the parent, which could otherwise print pending output twice.
        _exit(127);
    }
    close(logFd);
    close(nullFd);
}

AppProcess::~AppProcess()
{
    stop();
}

bool AppProcess::isRunning()
{
    if (m_pid <= 0)
        return false;
    // This also reaps the child once it has ended. The pid is then cleared, because the system may
    // give it to another process that a later kill would hit.
    if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
        m_pid = 0;
    return m_pid > 0;
}

bool AppProcess::waitForExit(double timeoutMs)
{
    const double deadline = nowMs() + timeoutMs;
    while (isRunning()) {
        // The exit is checked before the deadline, so even a timeout of 0 notices a process that
        // has already ended.
        if (nowMs() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// SIGTERM makes the app quit cleanly (it writes its store on the way out).
void AppProcess::stop()
{
    if (!isRunning())
        return;
    kill(m_pid, SIGTERM);
    if (waitForExit(10000))
        return;
    // SIGKILL cannot be ignored, so this wait may block without a time limit. Clearing the pid
    // turns the later stop() from the destructor into a no-op.
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = 0;
}

// m_sharedCache is built from the member m_root, since the parameter has been moved from. Members
// are initialised in the order of their declaration, so m_root must be declared before it.
Bench::Bench(std::string program, std::string root)
    : m_program(std::move(program))
    , m_root(std::move(root))
    , m_sharedCache(m_root, "cache-")
    , m_watcher(std::make_unique<WindowWatcher>())
{ }

Bench::~Bench() = default;

bool Bench::isReady() const
{
    return m_watcher->isValid() && m_sharedCache.isValid();
}

LaunchResult Bench::launch(const LaunchOptions &options)
{
    LaunchResult result;
    // Declared before `app`, so the folders are destroyed after it and the process never loses its
    // home while it runs.
    LaunchFolders folders(m_root);
    TempFolder coldCache(m_root, "cold-cache-");
    // A non-empty storeJson takes precedence over the number of notes.
    if (!folders.home.isValid() || !folders.runtime.isValid() || !coldCache.isValid()
        || !(options.storeJson.empty() ? writeStore(folders.home.path(), options.notes)
                                       : writeStore(folders.home.path(), options.storeJson))) {
        result.log = "cannot set up the private folders under " + m_root;
        return result;
    }
    // The shared cache lasts as long as this Bench, so later launches find what earlier ones left
    // there; a cold launch gets an empty folder of its own.
    const std::string cache = options.coldCache ? coldCache.path() : m_sharedCache.path();
    const std::vector<std::string> environment = appEnvironment(folders, cache, options.loggingRules);
    AppProcess app(m_program, options.arguments, environment, folders.logPath());
    const WindowTimes windows = m_watcher->waitForWindows(app, options.windows);
    result.startMs = app.startMs();
    if (!windows.mapped.empty()) {
        result.ok = true;
        result.firstMapMs = windows.mapped.front() - app.startMs();
        result.lastMapMs = windows.mapped.back() - app.startMs();
        result.firstPaintMs = windows.painted.front() - app.startMs();
        result.lastPaintMs = windows.painted.back() - app.startMs();
        // An absolute time, unlike the four above. With the last map at 5200 and the last paint at
        // 5350 it is 5350.
        result.shownAtMs = std::max(windows.mapped.back(), windows.painted.back());
        if (options.measureMemory) {
            // Memory is read before the callback and the forwarded launch, so neither of them can
            // change the figure.
            sleepUntil(result.shownAtMs + SettleMs);
            result.memory = readMemory(app.pid());
        }
        if (options.whileRunning)
            options.whileRunning(app, result.shownAtMs, environment);
        if (!options.forwardArguments.empty())
            timeForwardedLaunch(m_program, options, environment, folders, result);
    }
    // Above 10000 ms the app ignored SIGTERM for the whole wait and had to be killed; an app that
    // had already ended gives a time near 0.
    const double stopStart = nowMs();
    app.stop();
    result.stopMs = nowMs() - stopStart;
    // Read after the exit to include what the app logs while quitting, and before the return,
    // which deletes the folder holding the log.
    result.log = readText(folders.logPath());
    return result;
}

void reportFailure(const char *what, const LaunchResult &result)
{
    std::fprintf(stderr, "%s: the windows did not appear; the app's stderr:\n%s\n", what, result.log.c_str());
}

} // namespace ProcessBench
