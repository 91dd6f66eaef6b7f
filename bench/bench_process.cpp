// Measures the real app process from outside: the time from exec to mapped and painted note
// windows, its memory once started, its CPU use and wakeups while idle, and where the start-up
// time goes.
//
// Usage: bench_process [--runs N] [--idle-runs N] [--idle-seconds S] [--idle-after S]
//                      [--phase-runs N] [--sections startup,cold,idle,phases]
// Needs an X display with a window manager: run it under scripts/test-session.sh. The whole
// environment reaches the app, so `QT_QUICK_BACKEND=software bench_process` measures that
// scene graph backend.
//
// Deliberately free of Qt: a benchmark sharing the Qt libraries with the app would lower the
// app's proportional memory (PSS) figures.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

extern char **environ;

namespace {

// Time allowed for windows to appear: a cold start on a busy machine takes a few seconds.
constexpr double MapTimeoutMs = 30000;
// Start-up counts as settled this long after the windows are painted: memory is read then, and
// the idle measurement starts then unless --idle-after says otherwise.
constexpr double SettleMs = 3000;
constexpr int ManyNotes = 20;

// CLOCK_MONOTONIC, the clock behind the "%{time boot}" stamps of the app's log lines, so the
// app's own log lines can be placed on the same time axis as the fork.
double nowMs()
{
    timespec time = {};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

void sleepUntil(double deadlineMs)
{
    const double left = deadlineMs - nowMs();
    if (left > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(long(left * 1000)));
}

std::string readText(const std::string &path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string loadAverage()
{
    std::string text = readText("/proc/loadavg");
    const size_t third = text.find(' ', text.find(' ', text.find(' ') + 1) + 1);
    return text.substr(0, third);
}

double quantile(const std::vector<double> &sorted, double q)
{
    const double position = q * double(sorted.size() - 1);
    const size_t below = size_t(std::floor(position));
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (position - double(below));
}

struct Summary
{
    size_t count = 0;
    double median = 0, min = 0, max = 0, q1 = 0, q3 = 0;
};

Summary summarize(std::vector<double> values)
{
    Summary summary;
    if (values.empty())
        return summary;
    std::sort(values.begin(), values.end());
    summary.count = values.size();
    summary.median = quantile(values, 0.5);
    summary.min = values.front();
    summary.max = values.back();
    summary.q1 = quantile(values, 0.25);
    summary.q3 = quantile(values, 0.75);
    return summary;
}

void printSummaryHeader(const std::string &what)
{
    std::printf("\n| %-52s | runs |     median |        min |        max | IQR (q1-q3)        |\n", what.c_str());
    std::printf("|%s|------|------------|------------|------------|--------------------|\n",
                std::string(54, '-').c_str());
}

void printSummaryRow(const std::string &label, const std::vector<double> &values)
{
    const Summary s = summarize(values);
    std::printf("| %-52s | %4zu | %10.1f | %10.1f | %10.1f | %6.1f (%.1f-%.1f) |\n",
                label.c_str(),
                s.count,
                s.median,
                s.min,
                s.max,
                s.q3 - s.q1,
                s.q1,
                s.q3);
}

class TempFolder
{
public:
    TempFolder(const std::string &parent, const std::string &prefix)
    {
        std::string pattern = parent + "/" + prefix + "XXXXXX";
        // mkdtemp makes the folder 0700, as logind makes XDG_RUNTIME_DIR.
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    bool isValid() const { return !m_path.empty(); }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

// `count` visible notes of three todos each, laid out over a 1920x1080 screen; the last one is
// the newest, the one a plain launch opens.
std::string notesJson(int count)
{
    static const char *const Texts[]
        = {"回复张经理关于第三季度预算的邮件", "买牛奶、鸡蛋和全麦面包", "Fix login timeout bug #4821"};
    static const char *const Priorities[] = {"red", "blue", "gray"};
    const long long baseId = 1767225600000LL; // 2026-01-01
    std::string json = "[\n";
    for (int i = 0; i < count; ++i) {
        const long long id = baseId + i * 1000LL;
        char date[32];
        std::snprintf(date, sizeof date, "2026-01-01T09:%02d:%02d", i / 60, i % 60);
        json += "    {\n        \"id\": \"" + std::to_string(id) + "\",\n";
        json += "        \"title\": \"便签 " + std::to_string(i + 1) + "\",\n        \"todos\": [\n";
        for (int t = 0; t < 3; ++t) {
            json += "            {\"id\": \"" + std::to_string(id + t + 1) + "\", \"text\": \"" + Texts[t]
                + "\", \"completed\": " + (t == 2 ? "true" : "false") + ", \"priority\": \"" + Priorities[t] + "\"}"
                + (t < 2 ? ",\n" : "\n");
        }
        json += "        ],\n";
        json += "        \"position\": {\"x\": " + std::to_string(30 + (i % 7) * 270)
            + ", \"y\": " + std::to_string(30 + (i / 7) * 330) + "},\n";
        json += "        \"size\": {\"width\": 280, \"height\": 400},\n";
        json += "        \"visible\": true,\n        \"windowLayer\": \"normal\",\n";
        json += std::string("        \"createdDate\": \"") + date + "\",\n";
        json += std::string("        \"updatedDate\": \"") + date + "\"\n    }" + (i + 1 < count ? ",\n" : "\n");
    }
    return json + "]\n";
}

// One launch's private world: home with the store, runtime folder and log file.
struct LaunchFolders
{
    explicit LaunchFolders(const std::string &root)
        : home(root, "home-")
        , runtime(root, "runtime-")
    { }
    TempFolder home;
    TempFolder runtime;
    std::string logPath() const { return home.path() + "/app-stderr.log"; }
};

bool writeStore(const std::string &home, int noteCount)
{
    const std::string folder = home + "/Documents/Quillet待办";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::ofstream file(folder + "/notes.json");
    file << notesJson(noteCount);
    return bool(file);
}

// The benchmark's own environment with the private folders on top (as the process tests set
// them up), plus log stamps on the monotonic clock.
std::vector<std::string>
appEnvironment(const LaunchFolders &folders, const std::string &cacheHome, const std::string &loggingRules)
{
    const std::string home = folders.home.path();
    std::map<std::string, std::string> overrides = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/.config"},
        {"XDG_DATA_HOME", home + "/.local/share"},
        {"XDG_CACHE_HOME", cacheHome},
        {"XDG_STATE_HOME", home + "/.local/state"},
        {"XDG_RUNTIME_DIR", folders.runtime.path()},
        {"USER", "quillet-bench"},
        {"LC_ALL", "C.UTF-8"},
        {"QT_MESSAGE_PATTERN", "%{time boot} %{category} %{type}: %{message}"},
    };
    if (!loggingRules.empty()) {
        const char *userRules = std::getenv("QT_LOGGING_RULES");
        overrides["QT_LOGGING_RULES"] = userRules ? std::string(userRules) + ";" + loggingRules : loggingRules;
    }
    std::vector<std::string> environment;
    for (char **entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        if (!overrides.count(variable.substr(0, variable.find('='))))
            environment.push_back(variable);
    }
    for (const auto &[name, value] : overrides)
        environment.push_back(name + "=" + value);
    return environment;
}

class AppProcess
{
public:
    AppProcess(const std::string &program,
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
    ~AppProcess() { stop(); }
    AppProcess(const AppProcess &) = delete;
    AppProcess &operator=(const AppProcess &) = delete;

    pid_t pid() const { return m_pid; }
    double startMs() const { return m_startMs; }

    bool isRunning()
    {
        if (m_pid <= 0)
            return false;
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            m_pid = 0;
        return m_pid > 0;
    }

    // SIGTERM makes the app quit cleanly (it writes its store on the way out).
    void stop()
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

private:
    pid_t m_pid = -1;
    double m_startMs = 0;
};

// Windows can vanish between listing and querying them; such errors are expected.
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

// When each window of the app became visible and when its first frame reached the X server.
struct WindowTimes
{
    std::vector<double> mapped; // ms on the monotonic clock, in order
    std::vector<double> painted; // likewise: the first damage to the window's contents
};

// Sees the app's top-level windows through the window manager: a window counts as mapped once
// it is in _NET_CLIENT_LIST, carries the app's _NET_WM_PID and is viewable (the client window
// and its frame are both mapped). It counts as painted when the app first draws into it, seen
// through the DAMAGE extension: the first drawing reported is the X server filling the window's
// background as it is mapped, the second the app's first buffer swap or backing store flush.
class WindowWatcher
{
public:
    WindowWatcher()
        : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        XSetErrorHandler(ignoreXError);
        fcntl(ConnectionNumber(m_display), F_SETFD, FD_CLOEXEC);
        int damageError = 0;
        if (!XDamageQueryExtension(m_display, &m_damageEvent, &damageError)) {
            XCloseDisplay(m_display);
            m_display = nullptr;
            return;
        }
        m_root = DefaultRootWindow(m_display);
        m_clientList = XInternAtom(m_display, "_NET_CLIENT_LIST", False);
        m_wmPid = XInternAtom(m_display, "_NET_WM_PID", False);
        // Client list changes and frame maps wake the wait; client maps are selected per window.
        XSelectInput(m_display, m_root, PropertyChangeMask | SubstructureNotifyMask);
        XSync(m_display, False);
    }
    ~WindowWatcher()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    WindowWatcher(const WindowWatcher &) = delete;
    WindowWatcher &operator=(const WindowWatcher &) = delete;

    bool isValid() const { return m_display != nullptr; }

    // Waits until `count` windows of the app are both mapped and painted; empty times when the
    // app ended or the time-out passed first.
    WindowTimes waitForWindows(AppProcess &app, size_t count)
    {
        std::set<Window> others;
        std::map<Window, Damage> tracked;
        std::map<Window, int> drawings;
        std::map<Window, double> mapped;
        std::map<Window, double> painted;
        double wokeMs = nowMs();
        WindowTimes times;
        while (true) {
            for (Window window : clientList()) {
                if (tracked.count(window) || others.count(window))
                    continue;
                if (windowPid(window) == app.pid()) {
                    XSelectInput(m_display, window, StructureNotifyMask);
                    // The window manager lists a window before mapping it, so nothing can have
                    // been drawn into it yet. Raw reports come one per drawing, never merged.
                    tracked[window] = XDamageCreate(m_display, window, XDamageReportRawRectangles);
                } else {
                    others.insert(window);
                }
            }
            for (const auto &entry : tracked) {
                if (!mapped.count(entry.first) && isViewable(entry.first))
                    mapped[entry.first] = wokeMs;
            }
            if (mapped.size() >= count && painted.size() >= count)
                break;
            if (nowMs() - app.startMs() > MapTimeoutMs || !app.isRunning()) {
                forget(tracked);
                return times;
            }
            if (XEventsQueued(m_display, QueuedAlready) == 0) {
                pollfd connection = {ConnectionNumber(m_display), POLLIN, 0};
                poll(&connection, 1, 20);
            }
            wokeMs = nowMs();
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == m_damageEvent + XDamageNotify) {
                    const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
                    if (!tracked.count(damage.drawable))
                        continue;
                    if (drawings[damage.drawable] >= 1 && !painted.count(damage.drawable))
                        painted[damage.drawable] = wokeMs;
                    // One drawing may damage several rectangles; the last one says no more.
                    if (!damage.more)
                        ++drawings[damage.drawable];
                }
            }
        }
        forget(tracked);
        for (const auto &entry : mapped)
            times.mapped.push_back(entry.second);
        for (const auto &entry : painted)
            times.painted.push_back(entry.second);
        std::sort(times.mapped.begin(), times.mapped.end());
        std::sort(times.painted.begin(), times.painted.end());
        return times;
    }

private:
    std::vector<Window> clientList()
    {
        std::vector<Window> windows;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long rest = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(
                m_display, m_root, m_clientList, 0, 4096, False, XA_WINDOW, &type, &format, &items, &rest, &data)
                == Success
            && data) {
            if (format == 32) {
                const auto *list = reinterpret_cast<const Window *>(data);
                windows.assign(list, list + items);
            }
            XFree(data);
        }
        return windows;
    }

    long windowPid(Window window)
    {
        long pid = -1;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long rest = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(
                m_display, window, m_wmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &rest, &data)
                == Success
            && data) {
            if (format == 32 && items == 1)
                pid = *reinterpret_cast<const long *>(data);
            XFree(data);
        }
        return pid;
    }

    bool isViewable(Window window)
    {
        XWindowAttributes attributes = {};
        return XGetWindowAttributes(m_display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    void forget(const std::map<Window, Damage> &tracked)
    {
        for (const auto &entry : tracked)
            XDamageDestroy(m_display, entry.second);
        XSync(m_display, False);
    }

    Display *m_display = nullptr;
    int m_damageEvent = 0;
    Window m_root = 0;
    Atom m_clientList = 0;
    Atom m_wmPid = 0;
};

struct Memory
{
    double rssMiB = 0, pssMiB = 0, ussMiB = 0, pssAnonMiB = 0, pssFileMiB = 0;
};

std::optional<Memory> readMemory(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/smaps_rollup");
    if (!file)
        return std::nullopt;
    // After the first line (the address range), each line reads "Key:   value kB".
    std::map<std::string, double> kib;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string key;
        double value = 0;
        if (fields >> key >> value)
            kib[key] = value;
    }
    if (!kib.count("Pss:"))
        return std::nullopt;
    return Memory {kib["Rss:"] / 1024,
                   kib["Pss:"] / 1024,
                   (kib["Private_Clean:"] + kib["Private_Dirty:"]) / 1024,
                   kib["Pss_Anon:"] / 1024,
                   kib["Pss_File:"] / 1024};
}

struct TaskSample
{
    std::string name;
    long long voluntary = 0;
    long long involuntary = 0;
    long long runNs = 0;
};

struct ProcessSample
{
    long long cpuTicks = 0;
    std::map<int, TaskSample> tasks;
};

long long statusField(const std::string &status, const std::string &field)
{
    const size_t at = status.find(field + ":");
    return at == std::string::npos ? 0 : std::atoll(status.c_str() + at + field.size() + 1);
}

// utime + stime of the whole process (all threads), and the switches and run time of each thread.
ProcessSample sampleProcess(pid_t pid)
{
    ProcessSample sample;
    const std::string base = "/proc/" + std::to_string(pid);
    const std::string stat = readText(base + "/stat");
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd != std::string::npos) {
        // Fields after the command name start at field 3 (state); utime and stime are 14 and 15.
        std::istringstream fields(stat.substr(nameEnd + 2));
        std::string field;
        for (int index = 3; index <= 15 && fields >> field; ++index) {
            if (index >= 14)
                sample.cpuTicks += std::atoll(field.c_str());
        }
    }
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(base + "/task", error)) {
        const std::string task = entry.path().string();
        const std::string status = readText(task + "/status");
        TaskSample taskSample;
        taskSample.name = readText(task + "/comm");
        if (!taskSample.name.empty() && taskSample.name.back() == '\n')
            taskSample.name.pop_back();
        taskSample.voluntary = statusField(status, "voluntary_ctxt_switches");
        taskSample.involuntary = statusField(status, "nonvoluntary_ctxt_switches");
        taskSample.runNs = std::atoll(readText(task + "/schedstat").c_str());
        sample.tasks[std::atoi(entry.path().filename().c_str())] = taskSample;
    }
    return sample;
}

struct LaunchResult
{
    bool ok = false;
    // From the fork, in ms.
    double firstMapMs = 0, lastMapMs = 0, firstPaintMs = 0, lastPaintMs = 0;
    double shownAtMs = 0; // monotonic time the last window was both mapped and painted
    double startMs = 0; // monotonic time of the fork
    std::optional<Memory> memory;
    std::string log;
};

struct LaunchOptions
{
    int notes = 1;
    std::vector<std::string> arguments;
    size_t windows = 1;
    bool coldCache = false;
    bool measureMemory = false;
    std::string loggingRules;
    // Runs while the app is still up, after the windows are mapped and painted.
    std::function<void(AppProcess &, double shownAtMs)> whileRunning;
};

class Bench
{
public:
    Bench(std::string program, std::string root)
        : m_program(std::move(program))
        , m_root(std::move(root))
        , m_sharedCache(m_root, "cache-")
    { }

    bool isReady() const { return m_watcher.isValid() && m_sharedCache.isValid(); }

    LaunchResult launch(const LaunchOptions &options)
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
        const WindowTimes windows = m_watcher.waitForWindows(app, options.windows);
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

private:
    std::string m_program;
    std::string m_root;
    TempFolder m_sharedCache;
    WindowWatcher m_watcher;
};

void reportFailure(const char *what, const LaunchResult &result)
{
    std::fprintf(stderr, "%s: the windows did not appear; the app's stderr:\n%s\n", what, result.log.c_str());
}

struct StartupFigures
{
    std::vector<double> firstMap, lastMap, firstPaint, lastPaint, rss, pss, uss, pssAnon, pssFile;
};

StartupFigures measureStartup(Bench &bench, const char *what, LaunchOptions options, int runs)
{
    StartupFigures figures;
    // One launch first, not counted: fills the shared caches and the page cache.
    bench.launch(options);
    for (int run = 0; run < runs; ++run) {
        const LaunchResult result = bench.launch(options);
        if (!result.ok) {
            reportFailure(what, result);
            continue;
        }
        figures.firstMap.push_back(result.firstMapMs);
        figures.lastMap.push_back(result.lastMapMs);
        figures.firstPaint.push_back(result.firstPaintMs);
        figures.lastPaint.push_back(result.lastPaintMs);
        if (result.memory) {
            figures.rss.push_back(result.memory->rssMiB);
            figures.pss.push_back(result.memory->pssMiB);
            figures.uss.push_back(result.memory->ussMiB);
            figures.pssAnon.push_back(result.memory->pssAnonMiB);
            figures.pssFile.push_back(result.memory->pssFileMiB);
        }
        std::fprintf(stderr,
                     "  %s, run %d: mapped %.1f-%.1f ms, painted %.1f-%.1f ms\n",
                     what,
                     run + 1,
                     result.firstMapMs,
                     result.lastMapMs,
                     result.firstPaintMs,
                     result.lastPaintMs);
    }
    return figures;
}

struct IdleRun
{
    double cpuMs = 0; // utime + stime, in clock ticks
    double runMs = 0; // scheduler run time, to the nanosecond
    long long wakeups = 0; // voluntary context switches: each one is a sleep ended by an event
    long long preempted = 0;
    size_t threads = 0;
    std::map<std::string, long long> wakeupsByThread;
    // Threads that ended during the window: each woke at least once, to end, but its counters
    // went with it.
    std::map<std::string, int> exitedThreads;
};

IdleRun idleDelta(const ProcessSample &before, const ProcessSample &after)
{
    static const double TickMs = 1000.0 / double(sysconf(_SC_CLK_TCK));
    IdleRun run;
    run.cpuMs = double(after.cpuTicks - before.cpuTicks) * TickMs;
    run.threads = after.tasks.size();
    for (const auto &[tid, task] : after.tasks) {
        const auto earlier = before.tasks.find(tid);
        const TaskSample start = earlier == before.tasks.end() ? TaskSample {} : earlier->second;
        const long long wakeups = task.voluntary - start.voluntary;
        run.wakeups += wakeups;
        run.preempted += task.involuntary - start.involuntary;
        run.runMs += double(task.runNs - start.runNs) / 1e6;
        if (wakeups > 0)
            run.wakeupsByThread[task.name] += wakeups;
    }
    for (const auto &[tid, task] : before.tasks) {
        if (!after.tasks.count(tid))
            ++run.exitedThreads[task.name];
    }
    return run;
}

std::vector<IdleRun> measureIdle(Bench &bench, LaunchOptions options, int runs, double afterMs, double idleMs)
{
    std::vector<IdleRun> results;
    for (int run = 0; run < runs; ++run) {
        options.whileRunning = [&](AppProcess &app, double shownAtMs) {
            sleepUntil(shownAtMs + afterMs);
            const ProcessSample before = sampleProcess(app.pid());
            sleepUntil(shownAtMs + afterMs + idleMs);
            results.push_back(idleDelta(before, sampleProcess(app.pid())));
        };
        const LaunchResult result = bench.launch(options);
        if (!result.ok)
            reportFailure("idle", result);
    }
    return results;
}

void printIdle(const std::string &label, const std::vector<IdleRun> &runs)
{
    for (size_t i = 0; i < runs.size(); ++i) {
        const IdleRun &run = runs[i];
        std::printf("| %-5s | %3zu | %7zu | %6.0f | %6.2f | %7lld | %9lld | ",
                    label.c_str(),
                    i + 1,
                    run.threads,
                    run.cpuMs,
                    run.runMs,
                    run.wakeups,
                    run.preempted);
        std::string threads;
        for (const auto &[name, count] : run.wakeupsByThread)
            threads += (threads.empty() ? "" : ", ") + name + " " + std::to_string(count);
        std::string exited;
        for (const auto &[name, count] : run.exitedThreads)
            exited += (exited.empty() ? "" : ", ") + name + " x" + std::to_string(count);
        std::printf(
            "%s | %s |\n", threads.empty() ? "none" : threads.c_str(), exited.empty() ? "none" : exited.c_str());
    }
}

// Log categories whose first line marks a step of the start-up; each costs a little logging.
const std::string PhaseLoggingRules = "qt.qpa.plugin.debug=true;qt.scenegraph.general.debug=true;"
                                      "qt.qml.import.debug=true;qt.scenegraph.time.renderloop.debug=true";

struct PhaseMarks
{
    bool ok = false;
    double platformInit = 0, routed = 0, viewCreated = 0, engineCreated = 0, windowShown = 0, firstFrame = 0;
    double polish = 0, sync = 0, render = 0, swap = 0;
};

// The "%{time boot}" stamp of the first log line containing `needle`, relative to the fork.
std::optional<double> markAfterFork(const std::string &log, const std::string &needle, double forkMs)
{
    const size_t at = log.find(needle);
    if (at == std::string::npos)
        return std::nullopt;
    const size_t lineStart = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
    return std::atof(log.c_str() + lineStart) * 1000.0 - forkMs;
}

PhaseMarks readPhaseMarks(const std::string &log, double forkMs)
{
    PhaseMarks marks;
    const auto platformInit = markAfterFork(log, " qt.qpa.plugin debug: init_platform", forkMs);
    const auto routed = markAfterFork(log, "Startup routing: arguments", forkMs);
    const auto viewCreated = markAfterFork(log, " qt.scenegraph.general debug:", forkMs);
    const auto engineCreated = markAfterFork(log, " qt.qml.import debug:", forkMs);
    // A plain launch logs this right after opening the note window; once the main window
    // exists the line goes and another marker of "note window shown" is needed here.
    const auto windowShown = markAfterFork(log, "the main window is not available yet", forkMs);
    const auto firstFrame = markAfterFork(log, " qt.scenegraph.time.renderloop debug:", forkMs);
    if (!platformInit || !routed || !viewCreated || !engineCreated || !windowShown || !firstFrame)
        return marks;
    marks = {true, *platformInit, *routed, *viewCreated, *engineCreated, *windowShown, *firstFrame};
    static const std::regex FrameParts("polish=(\\d+), sync=(\\d+), render=(\\d+), swap=(\\d+)");
    const size_t frameLine = log.find(" qt.scenegraph.time.renderloop debug:");
    std::smatch parts;
    const std::string line = log.substr(frameLine, log.find('\n', frameLine) - frameLine);
    if (std::regex_search(line, parts, FrameParts)) {
        marks.polish = std::stod(parts[1]);
        marks.sync = std::stod(parts[2]);
        marks.render = std::stod(parts[3]);
        marks.swap = std::stod(parts[4]);
    }
    return marks;
}

void measurePhases(Bench &bench, int runs)
{
    LaunchOptions options;
    options.loggingRules = PhaseLoggingRules;
    std::vector<PhaseMarks> all;
    std::vector<double> mapped;
    std::vector<double> painted;
    bench.launch(options);
    for (int run = 0; run < runs; ++run) {
        const LaunchResult result = bench.launch(options);
        const PhaseMarks marks = readPhaseMarks(result.log, result.startMs);
        if (!result.ok || !marks.ok) {
            reportFailure("phases", result);
            continue;
        }
        all.push_back(marks);
        mapped.push_back(result.firstMapMs);
        painted.push_back(result.firstPaintMs);
    }
    const auto column = [&](double PhaseMarks::*from, double PhaseMarks::*to) {
        std::vector<double> values;
        for (const PhaseMarks &marks : all)
            values.push_back(from ? marks.*to - marks.*from : marks.*to);
        return values;
    };
    printSummaryHeader("start-up phases, ms (1 note, plain, logging on)");
    printSummaryRow("fork -> Qt platform init (exec, linking, main())", column(nullptr, &PhaseMarks::platformInit));
    printSummaryRow("-> launch routed (app object, store read)",
                    column(&PhaseMarks::platformInit, &PhaseMarks::routed));
    // The note windows share one engine, made (and the scene compiled) before the first view.
    printSummaryRow("-> QML engine made, scene imports start (next loop turn)",
                    column(&PhaseMarks::routed, &PhaseMarks::engineCreated));
    printSummaryRow("-> scene compiled, first view being built",
                    column(&PhaseMarks::engineCreated, &PhaseMarks::viewCreated));
    printSummaryRow("-> scene created, window shown", column(&PhaseMarks::viewCreated, &PhaseMarks::windowShown));
    printSummaryRow("-> first frame rendered and swapped", column(&PhaseMarks::windowShown, &PhaseMarks::firstFrame));
    printSummaryRow("   of which polish", column(nullptr, &PhaseMarks::polish));
    printSummaryRow("   of which sync", column(nullptr, &PhaseMarks::sync));
    printSummaryRow("   of which render", column(nullptr, &PhaseMarks::render));
    printSummaryRow("   of which swap (GL: software rasteriser runs)", column(nullptr, &PhaseMarks::swap));
    printSummaryRow("fork -> first frame", column(nullptr, &PhaseMarks::firstFrame));
    printSummaryRow("fork -> window mapped (seen by the bench)", mapped);
    printSummaryRow("fork -> window painted (seen by the bench)", painted);
}

int intArgument(int argc, char **argv, const char *name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return std::max(1, std::atoi(argv[i + 1]));
    }
    return fallback;
}

// The sections named by --sections (comma-separated), every section without it.
std::set<std::string> sectionsArgument(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--sections") != 0)
            continue;
        std::set<std::string> sections;
        std::istringstream list(argv[i + 1]);
        std::string section;
        while (std::getline(list, section, ','))
            sections.insert(section);
        return sections;
    }
    return {"startup", "cold", "idle", "phases"};
}

void printEnvironmentOfNote()
{
    static const char *const Prefixes[] = {"QT_", "QSG_", "QML_", "MESA_", "LIBGL_", "GALLIUM_"};
    for (char **entry = environ; *entry; ++entry) {
        for (const char *prefix : Prefixes) {
            if (std::strncmp(*entry, prefix, std::strlen(prefix)) == 0)
                std::printf("environment: %s\n", *entry);
        }
    }
}

} // namespace

void reportStartupAndMemory(Bench &bench, int runs, bool cold)
{
    LaunchOptions oneNote;
    oneNote.measureMemory = true;
    LaunchOptions manyNotes;
    manyNotes.notes = ManyNotes;
    manyNotes.windows = ManyNotes;
    manyNotes.arguments = {"--autostart"};
    manyNotes.measureMemory = true;
    LaunchOptions coldOneNote;
    coldOneNote.coldCache = true;

    const StartupFigures one = measureStartup(bench, "1 note", oneNote, runs);
    const StartupFigures many = measureStartup(bench, "20 notes", manyNotes, runs);
    const StartupFigures coldFigures
        = cold ? measureStartup(bench, "1 note, cold caches", coldOneNote, runs) : StartupFigures {};

    printSummaryHeader("start-up: fork -> window mapped / painted, ms");
    printSummaryRow("1 note, plain launch: window mapped", one.firstMap);
    printSummaryRow("1 note, plain launch: first frame painted", one.firstPaint);
    printSummaryRow("20 notes, --autostart: first window mapped", many.firstMap);
    printSummaryRow("20 notes, --autostart: all 20 windows mapped", many.lastMap);
    printSummaryRow("20 notes, --autostart: first window painted", many.firstPaint);
    printSummaryRow("20 notes, --autostart: all 20 windows painted", many.lastPaint);
    if (cold) {
        printSummaryRow("1 note, cold caches: window mapped", coldFigures.firstMap);
        printSummaryRow("1 note, cold caches: first frame painted", coldFigures.firstPaint);
    }

    printSummaryHeader("memory 3 s after the windows are painted, MiB");
    for (const auto &[label, figures] : {std::pair {"1 note", &one}, std::pair {"20 notes", &many}}) {
        printSummaryRow(std::string("RSS, ") + label, figures->rss);
        printSummaryRow(std::string("PSS, ") + label, figures->pss);
        printSummaryRow("  of which anonymous (heap, GL buffers)", figures->pssAnon);
        printSummaryRow("  of which file-backed (code, fonts)", figures->pssFile);
        printSummaryRow(std::string("USS (private to the process), ") + label, figures->uss);
    }
    const auto perWindow = [&](std::vector<double> StartupFigures::*figure) {
        return (summarize(many.*figure).median - summarize(one.*figure).median) / (ManyNotes - 1);
    };
    std::printf("per extra note window (medians, (20 notes - 1 note) / 19): RSS %.2f MiB, PSS %.2f MiB (anonymous "
                "%.2f MiB), USS %.2f MiB\n",
                perWindow(&StartupFigures::rss),
                perWindow(&StartupFigures::pss),
                perWindow(&StartupFigures::pssAnon),
                perWindow(&StartupFigures::uss));
    std::printf("(PSS splits shared pages among the processes mapping them, and USS leaves them out: other Qt or "
                "Mesa processes on the machine lower both; RSS does not depend on them)\n");
}

void reportIdle(Bench &bench, int runs, double afterMs, double idleMs)
{
    LaunchOptions oneNote;
    LaunchOptions manyNotes;
    manyNotes.notes = ManyNotes;
    manyNotes.windows = ManyNotes;
    manyNotes.arguments = {"--autostart"};
    const std::vector<IdleRun> one = measureIdle(bench, oneNote, runs, afterMs, idleMs);
    const std::vector<IdleRun> many = measureIdle(bench, manyNotes, runs, afterMs, idleMs);
    std::printf("\nidle: %.0f s from %.0f s after the windows are painted\n", idleMs / 1000, afterMs / 1000);
    std::printf(
        "| notes | run | threads | cpu ms | run ms | wakeups | preempted | wakeups by thread | threads ended |\n");
    std::printf(
        "|-------|-----|---------|--------|--------|---------|-----------|-------------------|---------------|\n");
    printIdle("1", one);
    printIdle("20", many);
    std::printf("(cpu ms: utime+stime from /proc/PID/stat, in clock ticks; run ms: scheduler run time of the "
                "threads still there at the end; wakeups: their voluntary context switches; threads ended: "
                "threads gone by the end, each woke at least once to end)\n");
}

int main(int argc, char **argv)
{
    const int runs = intArgument(argc, argv, "--runs", 15);
    const int idleRuns = intArgument(argc, argv, "--idle-runs", 3);
    const double idleMs = intArgument(argc, argv, "--idle-seconds", 30) * 1000.0;
    const double idleAfterMs = intArgument(argc, argv, "--idle-after", 3) * 1000.0;
    const int phaseRuns = intArgument(argc, argv, "--phase-runs", 7);
    const std::set<std::string> sections = sectionsArgument(argc, argv);

    const char *temp = std::getenv("TMPDIR");
    TempFolder root(temp && *temp ? temp : "/tmp", "quillet-bench-process-");
    Bench bench(QUILLET_APP_PATH, root.path());
    if (!root.isValid() || !bench.isReady()) {
        std::fprintf(stderr,
                     "bench_process needs a writable temp folder and an X display with a window manager "
                     "(run it under scripts/test-session.sh)\n");
        return 1;
    }

    std::printf("quillet-todo whole-process benchmark\napp: %s\n", QUILLET_APP_PATH);
    std::printf("load average at start: %s (cores: %ld)\n", loadAverage().c_str(), sysconf(_SC_NPROCESSORS_ONLN));
    printEnvironmentOfNote();
    std::fflush(stdout);

    if (sections.count("startup")) {
        reportStartupAndMemory(bench, runs, sections.count("cold") > 0);
        std::fflush(stdout);
    }
    if (sections.count("idle")) {
        reportIdle(bench, idleRuns, idleAfterMs, idleMs);
        std::fflush(stdout);
    }
    if (sections.count("phases"))
        measurePhases(bench, phaseRuns);

    std::printf("\nload average at end: %s\n", loadAverage().c_str());
    return 0;
}
