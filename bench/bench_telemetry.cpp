// Measures what one tracked usage event costs the UI thread: the allow-list, building the record
// and rewriting the queue file, with an empty queue and with a full one (500 records).
//
// Usage: bench_telemetry [DIRECTORY]
// The queue goes into a fresh folder under DIRECTORY (default: the system temp folder), so the
// figures can be taken on the disk that holds the real storage folder.

#include "files/JsonFile.h"
#include "telemetry/TelemetryQueueFile.h"
#include "telemetry/TelemetryService.h"
#include "telemetry/UsageEvents.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int WarmUpRuns = 5;
constexpr int Runs = 200;
constexpr double GoalMs = 5.0;

struct Figures
{
    double medianMs = 0;
    double minMs = 0;
    double maxMs = 0;
    double iqrMs = 0;
    double cpuMedianMs = 0;
};

double quantile(const std::vector<double> &sorted, double q)
{
    const double pos = q * double(sorted.size() - 1);
    const auto lower = std::size_t(pos);
    const std::size_t upper = std::min(lower + 1, sorted.size() - 1);
    return sorted[lower] + (pos - double(lower)) * (sorted[upper] - sorted[lower]);
}

// CPU time of this thread: leaves out waiting for the disk and for other processes.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs `prepare` (untimed) and `measured` (timed) WarmUpRuns + Runs times.
Figures measure(const std::function<void(int)> &prepare, const std::function<void(int)> &measured)
{
    std::vector<double> samples;
    std::vector<double> cpuSamples;
    QElapsedTimer timer;
    for (int i = 0; i < WarmUpRuns + Runs; ++i) {
        prepare(i);
        const double cpuStart = threadCpuMs();
        timer.start();
        measured(i);
        const qint64 ns = timer.nsecsElapsed();
        const double cpu = threadCpuMs() - cpuStart;
        if (i >= WarmUpRuns) {
            samples.push_back(double(ns) / 1e6);
            cpuSamples.push_back(cpu);
        }
    }
    std::sort(samples.begin(), samples.end());
    std::sort(cpuSamples.begin(), cpuSamples.end());
    return {quantile(samples, 0.5),
            samples.front(),
            samples.back(),
            quantile(samples, 0.75) - quantile(samples, 0.25),
            quantile(cpuSamples, 0.5)};
}

void printRow(const char *operation, qint64 fileBytes, const Figures &figures, double goalMs)
{
    char goal[32] = "";
    if (goalMs > 0)
        std::snprintf(goal, sizeof goal, "< %.0f ms: %s", goalMs, figures.medianMs < goalMs ? "met" : "NOT met");
    std::printf("%-40s %9lld %9.3f %9.3f %9.3f %9.3f %9.3f   %s\n",
                operation,
                fileBytes,
                figures.medianMs,
                figures.minMs,
                figures.maxMs,
                figures.iqrMs,
                figures.cpuMedianMs,
                goal);
}

// The events that reach the queue, in a plausible mix: a calendar sync, a heartbeat, and now
// and then a feedback remark of a few hundred characters.
UsageEvent queuedEvent(int run)
{
    if (run % 10 == 9)
        return {QStringLiteral("feedback_submitted"),
                UsageEventType::Feedback,
                QStringLiteral("feedback"),
                {{QStringLiteral("content"), QString(300, u'好')},
                 {QStringLiteral("contact"), QStringLiteral("someone@example.com")},
                 {QStringLiteral("contentLength"), 300},
                 {QStringLiteral("hasContact"), true}},
                0.0};
    if (run % 2)
        return sessionHeartbeatEvent(3, true, 600.0 * run);
    return {QStringLiteral("calendar_sync"),
            UsageEventType::FeatureClick,
            QStringLiteral("calendar"),
            {{QStringLiteral("changedTodos"), true},
             {QStringLiteral("selectedDate"), QStringLiteral("2026-12-15")},
             {QStringLiteral("errorCount"), 0},
             {QStringLiteral("todoCount"), 7}},
            0.0};
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1.1"));
    const QStringList arguments = QCoreApplication::arguments();
    QTemporaryDir folder((arguments.size() > 1 ? arguments.at(1) : QDir::tempPath())
                         + QStringLiteral("/bench_telemetry-XXXXXX"));
    if (!folder.isValid()) {
        std::fprintf(stderr, "cannot make a folder: %s\n", qPrintable(folder.errorString()));
        return 1;
    }

    // No endpoint: the uploads the events schedule find nothing to send to.
    TelemetryOptions options;
    options.defaultEndpoint = QUrl();
    TelemetryService service(folder.path(), options);
    UsageEventHook hook;
    hook.setSink(service.sink());
    const QString queuePath = service.queueFilePath();
    const auto queueSize = [&] { return QJsonDocument::fromJson(readFile(queuePath)).array().size(); };

    double load[3] = {};
    getloadavg(load, 3);
    std::printf("bench_telemetry: %d runs per row after %d warm-up runs, queue in %s, load average %.2f\n",
                Runs,
                WarmUpRuns,
                qPrintable(folder.path()),
                load[0]);
    std::printf("\n%-40s %9s %9s %9s %9s %9s %9s   %s\n",
                "operation",
                "bytes",
                "median",
                "min",
                "max",
                "IQR",
                "cpu med",
                "goal (median)");
    std::printf("%s\n", QByteArray(120, '-').constData());

    // An empty queue, as after a stored batch: the file holds "[]".
    const auto emptyQueue = [&](int) {
        QCoreApplication::processEvents();
        writeFileAtomically(queuePath, QByteArrayLiteral("[]"));
    };
    const auto trackOne = [&](int run) { hook.report(queuedEvent(run)); };
    const Figures empty = measure(emptyQueue, trackOne);
    if (queueSize() != 1) {
        std::fprintf(stderr, "the event did not reach the queue\n");
        return 1;
    }
    printRow("track, 0 queued", QFileInfo(queuePath).size(), empty, 0);

    // A full queue, as after a long outage: every event pushes out the oldest.
    for (int run = 0; queueSize() < TelemetryService::MaxQueuedEvents; ++run)
        hook.report(queuedEvent(run));
    const auto settle = [](int) { QCoreApplication::processEvents(); };
    const Figures full = measure(settle, trackOne);
    if (queueSize() != TelemetryService::MaxQueuedEvents) {
        std::fprintf(stderr, "the queue holds %lld records\n", static_cast<long long>(queueSize()));
        return 1;
    }
    const qint64 fullBytes = QFileInfo(queuePath).size();
    printRow("track, 500 queued", fullBytes, full, GoalMs);

    // Where the time of a full queue goes: the write, and what the first event after a start
    // adds, when the records are read from the file once.
    const QByteArray bytes = readFile(queuePath);
    const Figures write = measure(settle, [&](int) { writeFileAtomically(queuePath, bytes); });
    printRow("  of which atomic write (fsync)", fullBytes, write, 0);
    qsizetype read = 0;
    const Figures reread = measure(settle, [&](int) { read = TelemetryQueueFile(queuePath).records().size(); });
    if (read != TelemetryService::MaxQueuedEvents) {
        std::fprintf(stderr, "the queue file holds %lld records\n", static_cast<long long>(read));
        return 1;
    }
    printRow("read of the file, once per start", fullBytes, reread, 0);
    std::printf("(times in ms; IQR = 75th - 25th percentile; cpu med = median CPU time of the benchmark thread)\n");
    return 0;
}
