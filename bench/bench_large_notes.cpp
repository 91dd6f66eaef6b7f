// Measures the real app with notes far larger than usual: how long a note of 1,000 and of
// 10,000 todos, one with a todo of a megabyte, and one with a stored window size of 32,768
// take from fork to their painted window; how long the main window (`--list`) takes to show a
// todo of 600,000 characters, 10,000 notes and 100,000 notes; how soon a forwarded `--list` is
// routed while the large note or the main window is open; and how long the app takes to end
// after SIGTERM in each case.
//
// Usage: bench_large_notes [--runs N] [--only TEXT]   (--only: the cases whose label holds TEXT)
// Needs an X display with a window manager: run it under scripts/test-session.sh.

#include "bench_process_fixture.h"
#include "bench_process_launch.h"
#include "bench_process_timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace ProcessBench;

const char *argumentValue(int argc, char **argv, const char *name)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    }
    return nullptr;
}

int runsArgument(int argc, char **argv)
{
    const char *runs = argumentValue(argc, argv, "--runs");
    return runs ? std::max(1, std::atoi(runs)) : 7;
}

// One visible note holding `todos` (already written JSON objects), sized `width` x `height`.
std::string oneNote(const std::string &todos, int width, int height)
{
    return "[{\"id\": \"1767225600000\", \"title\": \"大便签\", \"todos\": [" + todos
        + "], \"position\": {\"x\": 100, \"y\": 80}, \"size\": {\"width\": " + std::to_string(width)
        + ", \"height\": " + std::to_string(height)
        + "}, \"visible\": true, \"windowLayer\": \"normal\", \"createdDate\": \"2026-01-01T09:00:00\", "
          "\"updatedDate\": \"2026-01-01T09:00:00\"}]\n";
}

std::string todo(long long id, const std::string &text, bool completed)
{
    return "{\"id\": \"" + std::to_string(id) + "\", \"text\": \"" + text
        + "\", \"completed\": " + (completed ? "true" : "false") + ", \"priority\": \"gray\"}";
}

// `count` todos of mixed Chinese and ASCII text, every fifth one done.
std::string manyTodos(int count)
{
    std::string todos;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            todos += ", ";
        todos += todo(1767225600001LL + i, "第 " + std::to_string(i + 1) + " 项：回复邮件 and fix bug", i % 5 == 4);
    }
    return todos;
}

// One todo of about a megabyte of UTF-8 (Chinese and ASCII, no line break) and a short one.
std::string megabyteTodo()
{
    std::string text;
    while (text.size() < 1024 * 1024)
        text += "很长的待办 long todo text ";
    return todo(1767225600001LL, text, false) + ", " + todo(1767225600002LL, "短的", false);
}

// One hidden note of three todos, the first `text`.
std::string hiddenNote(long long id, const std::string &created, const std::string &title, const std::string &text)
{
    return "{\"id\": \"" + std::to_string(id) + "\", \"title\": \"" + title + "\", \"todos\": ["
        + todo(id * 10 + 1, text, false) + ", " + todo(id * 10 + 2, "回复邮件 and fix bug", false) + ", "
        + todo(id * 10 + 3, "写周报", true)
        + "], \"position\": {\"x\": 100, \"y\": 80}, \"size\": {\"width\": 280, \"height\": 400}, "
          "\"visible\": false, \"windowLayer\": \"normal\", \"createdDate\": \""
        + created + "\", \"updatedDate\": \"" + created + "\"}";
}

// `count` hidden notes of three short todos each, created a second apart.
std::string manyNotes(int count)
{
    std::string notes = "[";
    for (int i = 0; i < count; ++i) {
        char created[32];
        std::snprintf(created,
                      sizeof created,
                      "2026-%02d-%02dT%02d:%02d:%02d",
                      1 + i / (28 * 86400),
                      1 + i / 86400 % 28,
                      i / 3600 % 24,
                      i / 60 % 60,
                      i % 60);
        if (i > 0)
            notes += ",\n";
        notes += hiddenNote(1767225600000LL + i,
                            created,
                            "便签 " + std::to_string(i + 1),
                            "第 " + std::to_string(i + 1) + " 项：准备会议材料");
    }
    return notes + "]\n";
}

// A hidden note whose first todo holds 600,000 characters (Chinese and ASCII, no line break).
std::string longTodoNote()
{
    std::string text;
    for (int characters = 0; characters < 600000; characters += 20)
        text += "很长的待办 long todo text ";
    std::string notes = "[";
    notes += hiddenNote(1767225600000LL, "2026-01-01T09:00:00", "长待办", text);
    return notes + "]\n";
}

struct Case
{
    const char *label;
    std::string store;
    double goalMs;
    bool forward;
    // The main window instead of the note window, opened by `--list`.
    bool list = false;
};

void printRow(const char *label, const std::vector<double> &values, double goalMs)
{
    printGoalRow(label, 70, values, goalMs);
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = runsArgument(argc, argv);
    const char *only = argumentValue(argc, argv, "--only");
    const char *temp = std::getenv("TMPDIR");
    TempFolder root(temp && *temp ? temp : "/tmp", "quillet-bench-large-");
    Bench bench(QUILLET_APP_PATH, root.path());
    if (!root.isValid() || !bench.isReady()) {
        std::fprintf(stderr, "needs an X display with DAMAGE and a writable temporary folder\n");
        return 1;
    }
    std::printf("load average at start: %s\n", loadAverage().c_str());
    std::printf("%d runs per case after one launch that is not counted; times in ms from fork\n\n", runs);

    const Case cases[] = {
        {"1,000 todos", oneNote(manyTodos(1000), 280, 400), 300, false},
        {"10,000 todos", oneNote(manyTodos(10000), 280, 400), 2000, false},
        {"a 1 MB todo", oneNote(megabyteTodo(), 280, 400), 1000, true},
        {"stored size 32768 x 32768", oneNote(manyTodos(3), 32768, 32768), 1000, false},
        {"--list, a 600,000-character todo", longTodoNote(), 1000, true, true},
        {"--list, 10,000 notes", manyNotes(10000), 1000, true, true},
        {"--list, 100,000 notes", manyNotes(100000), 1000, true, true},
    };
    std::printf(
        "| %-70s | %3s | %8s | %8s | %8s | %-17s | %-10s |\n", "what", "n", "median", "min", "max", "IQR", "goal");
    std::printf("|%s|-----|----------|----------|----------|-------------------|------------|\n",
                std::string(72, '-').c_str());
    for (const Case &what : cases) {
        if (only && !std::strstr(what.label, only))
            continue;
        LaunchOptions options;
        options.storeJson = what.store;
        if (what.list)
            options.arguments = {"--list"};
        if (what.forward) {
            options.forwardArguments = {"--list"};
            options.forwardLogLine = "External launch routing: arguments =";
        }
        std::vector<double> painted, stopped, forwardExit, forwardRouted;
        for (int run = 0; run <= runs; ++run) {
            const LaunchResult result = bench.launch(options);
            if (!result.ok) {
                reportFailure(what.label, result);
                continue;
            }
            std::fprintf(stderr,
                         "  %s, run %d: painted %.1f ms, forwarded launch ended %.1f ms, routed %.1f ms, "
                         "SIGTERM to exit %.1f ms\n",
                         what.label,
                         run,
                         result.lastPaintMs,
                         result.forwardExitMs,
                         result.forwardRoutedMs,
                         result.stopMs);
            if (run == 0)
                continue;
            painted.push_back(result.lastPaintMs);
            stopped.push_back(result.stopMs);
            if (result.forwardExitMs >= 0)
                forwardExit.push_back(result.forwardExitMs);
            if (result.forwardRoutedMs >= 0)
                forwardRouted.push_back(result.forwardRoutedMs);
        }
        const std::string label = what.label;
        printRow((label + ": window painted").c_str(), painted, what.goalMs);
        if (what.forward) {
            printRow((label + ": forwarded --list routed (log line)").c_str(), forwardRouted, 200);
            printRow((label + ": forwarded --list ended").c_str(), forwardExit, 200);
        }
        printRow((label + ": SIGTERM to exit").c_str(), stopped, 1000);
    }
    std::printf("\nload average at end: %s\n", loadAverage().c_str());
    return 0;
}
