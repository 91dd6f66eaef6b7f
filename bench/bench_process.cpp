// Measures the real app process from outside: the time from exec to mapped and painted note
// windows, its memory once started, its CPU use and wakeups while idle, where the start-up
// time goes, and what opening the main window from a second launch costs.
//
// Usage: bench_process [--runs N] [--idle-runs N] [--idle-seconds S] [--idle-after S]
//                      [--phase-runs N] [--sections startup,cold,idle,phases,mainwindow]
// Needs an X display with a window manager: run it under scripts/test-session.sh. The whole
// environment reaches the app, so `QT_QUICK_BACKEND=software bench_process` measures that
// scene graph backend.
//
// Deliberately free of Qt: a benchmark sharing the Qt libraries with the app would lower the
// app's proportional memory (PSS) figures.

#include "bench_process_fixture.h"
#include "bench_process_launch.h"
#include "bench_process_mainwindow.h"
#include "bench_process_phases.h"
#include "bench_process_reports.h"
#include "bench_process_timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

extern char **environ;

namespace {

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
    return {"startup", "cold", "idle", "phases", "mainwindow"};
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

int main(int argc, char **argv)
{
    using namespace ProcessBench;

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
    if (sections.count("phases")) {
        reportPhases(bench, phaseRuns);
        std::fflush(stdout);
    }
    if (sections.count("mainwindow"))
        reportMainWindow(bench, runs);

    std::printf("\nload average at end: %s\n", loadAverage().c_str());
    return 0;
}
