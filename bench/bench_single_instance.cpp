// Measures how a running instance serves its single-instance socket while a peer holds many
// idle connections to it: how soon a forwarded `--list` is routed with and without 300 idle
// connections opened just before it, and how soon the instance has hung up on all of them.
//
// Usage: bench_single_instance [--runs N]
// Needs an X display with a window manager: run it under scripts/test-session.sh.

#include "bench_process_fixture.h"
#include "bench_process_launch.h"
#include "bench_process_timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace ProcessBench;

constexpr int IdleConnections = 300;

int runsArgument(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0)
            return std::max(1, std::atoi(argv[i + 1]));
    }
    return 7;
}

// The instance socket in the runtime folder named by the app's environment.
std::string socketPath(const std::vector<std::string> &environment)
{
    const std::string prefix = "XDG_RUNTIME_DIR=";
    for (const std::string &variable : environment) {
        if (variable.compare(0, prefix.size(), prefix) == 0)
            return variable.substr(prefix.size()) + "/quillet-todo-single-instance-" + getpwuid(geteuid())->pw_name;
    }
    return {};
}

// Idle connections to the instance: opened at construction, closed at destruction; a thread
// notes when the instance has hung up on the last of them.
class IdlePeer final
{
public:
    IdlePeer(const std::string &path, int count)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        m_openedMs = nowMs();
        for (int i = 0; i < count; ++i) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
                if (fd >= 0)
                    close(fd);
                continue;
            }
            m_fds.push_back(fd);
        }
        m_watcher = std::thread([this] { watch(); });
    }
    ~IdlePeer()
    {
        finish();
        for (const int fd : m_fds)
            close(fd);
    }
    IdlePeer(const IdlePeer &) = delete;
    IdlePeer &operator=(const IdlePeer &) = delete;

    size_t connected() const { return m_fds.size(); }
    // Waits for the watching thread; then returns the time from opening the connections until
    // the instance had closed all of them, -1 when it had not within 10 s.
    double finish()
    {
        if (m_watcher.joinable())
            m_watcher.join();
        return m_hungUpMs;
    }

private:
    void watch()
    {
        std::vector<pollfd> open;
        for (const int fd : m_fds)
            open.push_back({fd, POLLIN, 0});
        while (!open.empty() && nowMs() < m_openedMs + 10000) {
            if (poll(open.data(), open.size(), 10) <= 0)
                continue;
            open.erase(std::remove_if(open.begin(),
                                      open.end(),
                                      [](const pollfd &entry) { return (entry.revents & (POLLIN | POLLHUP)) != 0; }),
                       open.end());
        }
        if (open.empty())
            m_hungUpMs = nowMs() - m_openedMs;
    }

    std::vector<int> m_fds;
    double m_openedMs = 0;
    double m_hungUpMs = -1;
    std::thread m_watcher;
};

void printRow(const char *label, const std::vector<double> &values, double goalMs)
{
    printGoalRow(label, 58, values, goalMs);
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = runsArgument(argc, argv);
    const char *temp = std::getenv("TMPDIR");
    TempFolder root(temp && *temp ? temp : "/tmp", "quillet-bench-instance-");
    Bench bench(QUILLET_APP_PATH, root.path());
    if (!root.isValid() || !bench.isReady()) {
        std::fprintf(stderr, "needs an X display with DAMAGE and a writable temporary folder\n");
        return 1;
    }
    std::printf("load average at start: %s\n", loadAverage().c_str());
    std::printf("%d runs per case after one launch that is not counted; times in ms from the start of the "
                "forwarded launch (hang-ups: from opening the connections)\n\n",
                runs);
    std::printf(
        "| %-58s | %3s | %8s | %8s | %8s | %-17s | %-10s |\n", "what", "n", "median", "min", "max", "IQR", "goal");
    std::printf("|%s|-----|----------|----------|----------|-------------------|------------|\n",
                std::string(60, '-').c_str());

    for (const int idle : {0, IdleConnections}) {
        std::vector<double> routed, ended, hungUp;
        for (int run = 0; run <= runs; ++run) {
            std::unique_ptr<IdlePeer> peer;
            LaunchOptions options;
            options.forwardArguments = {"--list"};
            options.forwardLogLine = "External launch routing: arguments =";
            options.whileRunning = [&](AppProcess &, double, const std::vector<std::string> &environment) {
                if (idle > 0)
                    peer = std::make_unique<IdlePeer>(socketPath(environment), idle);
            };
            const LaunchResult result = bench.launch(options);
            const size_t connected = peer ? peer->connected() : 0;
            const double hungUpMs = peer ? peer->finish() : -1;
            peer.reset();
            if (!result.ok) {
                reportFailure("single instance", result);
                continue;
            }
            std::fprintf(stderr,
                         "  %d idle connections (%zu connected), run %d: forwarded launch ended %.1f ms, "
                         "routed %.1f ms, idle connections hung up %.1f ms\n",
                         idle,
                         connected,
                         run,
                         result.forwardExitMs,
                         result.forwardRoutedMs,
                         hungUpMs);
            if (run == 0)
                continue;
            if (result.forwardRoutedMs >= 0)
                routed.push_back(result.forwardRoutedMs);
            if (result.forwardExitMs >= 0)
                ended.push_back(result.forwardExitMs);
            if (hungUpMs >= 0)
                hungUp.push_back(hungUpMs);
        }
        const std::string label = idle > 0 ? "300 idle connections" : "no other connection";
        printRow((label + ": forwarded --list routed (log line)").c_str(), routed, 200);
        printRow((label + ": forwarded --list ended").c_str(), ended, 200);
        // Each closed at its own 100 ms deadline, side by side.
        if (idle > 0)
            printRow((label + ": all hung up by the instance").c_str(), hungUp, 500);
    }
    std::printf("\nload average at end: %s\n", loadAverage().c_str());
    return 0;
}
