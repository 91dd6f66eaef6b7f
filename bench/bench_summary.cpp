// Measures how long the summary texts take to build for a large store: the month text and the
// all-notes text for 999 notes of 20 todos, every note changed this month (the worst case:
// every note and todo is written out, in the all-notes text up to twice).
//
// Usage: bench_summary

#include "summary/SummaryTemplates.h"
#include "summary/SummaryTexts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iterator>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int NoteCount = 999;
constexpr int TodosPerNote = 20;
constexpr int WarmUpRuns = 5;
constexpr int Runs = 50;
// Compared with the median wall time, not with the CPU time.
constexpr double GoalMs = 20.0;

constexpr const char16_t *TodoTexts[] = {
    u"回复张经理关于第三季度预算的邮件",
    u"Fix login timeout bug #4821",
    u"准备明天 10:00 的产品评审会议材料",
    u"交水电费和物业费",
    u"Review PR: refactor settings dialog",
    u"！重要：合同今天下班前签字回传",
    u"",
};
constexpr const char *Priorities[] = {"red", "orange", "blue", "green", "gray"};

// Wednesday 17 June 2026, 15:30: the notes spread over the month up to today.
const QDateTime Now(QDate(2026, 6, 17), QTime(15, 30));

QJsonArray makeNotes()
{
    QJsonArray notes;
    for (int n = 0; n < NoteCount; ++n) {
        QJsonArray todos;
        for (int t = 0; t < TodosPerNote; ++t) {
            const int index = n * TodosPerNote + t;
            todos.append(QJsonObject {
                {u"id"_s, QString::number(index)},
                {u"text"_s, QString::fromUtf16(TodoTexts[index % int(std::size(TodoTexts))])},
                {u"completed"_s, index % 3 == 0},
                {u"priority"_s, QLatin1String(Priorities[index % int(std::size(Priorities))])},
            });
        }
        // Each note is 20 minutes older than the one before. The last, n = 998, lies 13 days, 20
        // hours and 40 minutes back, on 3 June at 18:50, so all stay in the month of Now. Raising
        // NoteCount above 1199 would push notes into May.
        const QDateTime updated = Now.addSecs(-qint64(n) * 1200);
        notes.append(QJsonObject {
            {u"id"_s, QString::number(n)},
            {u"title"_s, u"工作 "_s + QString::number(n + 1)},
            {u"createdDate"_s, updated.addDays(-1).toString(Qt::ISODate)},
            {u"updatedDate"_s, updated.toString(Qt::ISODate)},
            {u"todos"_s, todos},
        });
    }
    return notes;
}

// Counts the calling thread's processor time, leaving out waits and other processes; work done on
// another thread would not show up here.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Times `build` and prints one row whose column widths match the heading printed in main().
void measure(const char *name, const std::function<QString()> &build)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    qsizetype length = 0;
    QElapsedTimer timer;
    for (int i = 0; i < WarmUpRuns + Runs; ++i) {
        // The CPU clock is read outside the wall timer, so its own cost does not enter the wall
        // figure.
        const double cpuStart = threadCpuMs();
        timer.start();
        // The temporary string is destroyed at the end of this statement, so freeing it is part of
        // the timed work. The length counts UTF-16 units, not bytes.
        length = build().size();
        const double wallMs = double(timer.nsecsElapsed()) / 1e6;
        const double cpuMs = threadCpuMs() - cpuStart;
        if (i >= WarmUpRuns) {
            wall.push_back(wallMs);
            cpu.push_back(cpuMs);
        }
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    // With 50 runs this is index 25, the upper of the two middle values, without interpolation.
    // Wall and CPU times are sorted separately, so their medians may come from different runs.
    const double median = wall[wall.size() / 2];
    std::printf("%-10s %9lld %8.2f %8.2f %8.2f %8.2f   %s (goal < %.0f ms)\n",
                name,
                static_cast<long long>(length),
                median,
                wall.front(),
                wall.back(),
                cpu[cpu.size() / 2],
                median < GoalMs ? "met" : "missed",
                GoalMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QJsonArray notes = makeNotes();
    const SummaryTemplates::Texts templates = SummaryTemplates::texts({});

    double load[3] = {};
    // A negative result means no averages are available, and the line is left out.
    if (getloadavg(load, 3) > 0)
        std::printf("load average at start: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    std::printf("%d notes of %d todos, %d runs after %d warm-up runs; times in ms\n",
                NoteCount,
                TodosPerNote,
                Runs,
                WarmUpRuns);
    std::printf("%-10s %9s %8s %8s %8s %8s\n", "text", "length", "median", "min", "max", "cpu med");
    // Passing Now instead of the current time keeps the notes inside the summarised month whenever
    // the benchmark is run.
    measure("month", [&] { return SummaryTexts::buildRangeSummaryText(notes, u"month"_s, templates, Now); });
    measure("all notes", [&] { return SummaryTexts::buildAllNotesSummaryText(notes, templates, Now); });
    return 0;
}
