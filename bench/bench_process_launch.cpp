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

// Start-up counts as settled this long after the windows are painted: memory is read then, and
// the idle measurement starts then unless --idle-after says otherwise.
constexpr double SettleMs = 3000;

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

    m_startMs = nowMs();
    m_pid = fork();
    if (m_pid == 0) {
        dup2(nullFd, STDOUT_FILENO);
        dup2(logFd, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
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
    if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
        m_pid = 0;
    return m_pid > 0;
}

// SIGTERM makes the app quit cleanly (it writes its store on the way out).
void AppProcess::stop()
{
    if (!isRunning())
        return;
    kill(m_pid, SIGTERM);
    const double deadline = nowMs() + 10000;
    while (nowMs() < deadline) {
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = 0;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = 0;
}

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
    LaunchFolders folders(m_root);
    TempFolder coldCache(m_root, "cold-cache-");
    if (!folders.home.isValid() || !folders.runtime.isValid() || !coldCache.isValid()
        || !writeStore(folders.home.path(), options.notes)) {
        result.log = "cannot set up the private folders under " + m_root;
        return result;
    }
    const std::string cache = options.coldCache ? coldCache.path() : m_sharedCache.path();
    AppProcess app(
        m_program, options.arguments, appEnvironment(folders, cache, options.loggingRules), folders.logPath());
    const WindowTimes windows = m_watcher->waitForWindows(app, options.windows);
    result.startMs = app.startMs();
    if (!windows.mapped.empty()) {
        result.ok = true;
        result.firstMapMs = windows.mapped.front() - app.startMs();
        result.lastMapMs = windows.mapped.back() - app.startMs();
        result.firstPaintMs = windows.painted.front() - app.startMs();
        result.lastPaintMs = windows.painted.back() - app.startMs();
        result.shownAtMs = std::max(windows.mapped.back(), windows.painted.back());
        if (options.measureMemory) {
            sleepUntil(result.shownAtMs + SettleMs);
            result.memory = readMemory(app.pid());
        }
        if (options.whileRunning)
            options.whileRunning(app, result.shownAtMs);
    }
    app.stop();
    result.log = readText(folders.logPath());
    return result;
}

void reportFailure(const char *what, const LaunchResult &result)
{
    std::fprintf(stderr, "%s: the windows did not appear; the app's stderr:\n%s\n", what, result.log.c_str());
}

} // namespace ProcessBench
