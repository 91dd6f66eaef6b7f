// Measures what the main window's look costs: how long making the screen-sized copy of a large
// picture takes and how much memory it adds at its peak, how long measuring a cached copy's
// brightness takes, and how long one read of the notes list the main window shows takes.
// Run on a Release build; it reports figures and never fails on them.
//
// Usage: bench_wallpaper [DIRECTORY]
// Pictures and copies go under a fresh folder in DIRECTORY (default: the system temp folder).
// Each copy is made in a child process of its own, so that its peak memory is its own.

#include "app/TodoApp.h"
#include "store/NotesStore.h"
#include "wallpaper/WallpaperCache.h"
#include "wallpaper/WallpaperOpacity.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int CacheRuns = 9;
constexpr int BrightnessRuns = 50;
constexpr int ListRuns = 50;
constexpr int TodosPerNote = 20;
const QRect Screen(0, 0, 1920, 1080);

// A picture with detail everywhere, so the encoder and decoder do realistic work.
QImage detailedPicture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 255 / size.width() + (x * y) % 23) & 0xff,
                           (y * 255 / size.height()) ^ (x % 17),
                           ((x / 40 + y / 40) % 2) * 120 + (x ^ y) % 60);
    }
    return image;
}

// A line of /proc/self/status in kB.
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

double threadCpuMs()
{
    timespec time {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return time.tv_sec * 1e3 + time.tv_nsec / 1e6;
}

struct Figures
{
    double median;
    double min;
    double max;
};

Figures figures(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

void printRow(const char *label, const std::vector<double> &times, const std::vector<double> &cpu)
{
    const Figures time = figures(times);
    std::printf("%-36s %8.2f %8.2f %8.2f %8.2f", label, time.median, time.min, time.max, figures(cpu).median);
}

// Child: makes one copy and prints "wall-ms cpu-ms peak-added-kB".
int cacheOnce(const QString &picture, const QString &folder)
{
    const WallpaperCache cache(folder);
    const long before = statusKb("VmRSS:");
    const double cpuBefore = threadCpuMs();
    QElapsedTimer clock;
    clock.start();
    const QUrl cached = cache.cachedWallpaperSource(QUrl::fromLocalFile(picture), Screen);
    const double wall = clock.nsecsElapsed() / 1e6;
    const double cpu = threadCpuMs() - cpuBefore;
    if (!cached.toLocalFile().startsWith(folder))
        return 1;
    std::printf("%f %f %ld\n", wall, cpu, statusKb("VmHWM:") - before);
    return 0;
}

void benchCache(const char *label, const QString &picture, const QString &workFolder)
{
    std::vector<double> times;
    std::vector<double> cpu;
    std::vector<double> peaks;
    for (int run = 0; run < CacheRuns; ++run) {
        const QString folder = workFolder + QStringLiteral("/cache-%1").arg(run);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--cache-once"), picture, folder});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            std::printf("%s: run %d failed\n", label, run);
            return;
        }
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        times.push_back(fields.value(0).toDouble());
        cpu.push_back(fields.value(1).toDouble());
        peaks.push_back(fields.value(2).toDouble() / 1024.0);
        QDir(folder).removeRecursively();
    }
    printRow(label, times, cpu);
    const Figures peak = figures(peaks);
    std::printf("   %8.1f %8.1f %8.1f\n", peak.median, peak.min, peak.max);
}

// `count` notes of 20 todos each, a third of them completed, with every priority.
QJsonArray benchNotes(int count)
{
    static const char *const priorities[] = {"gray", "red", "orange", "blue", "green"};
    QJsonArray notes;
    for (int n = 0; n < count; ++n) {
        QJsonArray todos;
        for (int t = 0; t < TodosPerNote; ++t) {
            todos.append(QJsonObject {{QStringLiteral("id"), QString::number(1700000000000LL + n * 100 + t)},
                                      {QStringLiteral("text"), QStringLiteral("待办事项 todo %1").arg(t)},
                                      {QStringLiteral("completed"), t % 3 == 0},
                                      {QStringLiteral("priority"), QLatin1String(priorities[t % 5])}});
        }
        const QString date = QDateTime(QDate(2025, 1, 1), QTime(9, 0)).addSecs(n * 3600LL).toString(Qt::ISODate);
        notes.append(QJsonObject {{QStringLiteral("id"), QString::number(1700000000000LL + n * 100)},
                                  {QStringLiteral("title"), QStringLiteral("便签 %1").arg(n)},
                                  {QStringLiteral("createdDate"), date},
                                  {QStringLiteral("updatedDate"), date},
                                  {QStringLiteral("visible"), false},
                                  {QStringLiteral("todos"), todos}});
    }
    return notes;
}

// Reads of TodoApp's notesList over a store of `count` notes, as the main window makes them: the
// first read after the store was loaded, reads of unchanged notes, and the read after one todo
// was ticked (the tick itself, with its write of notes.json, is not timed).
void benchNotesList(int count, const QString &workFolder)
{
    const QString folder = workFolder + QStringLiteral("/store-%1").arg(count);
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/notes.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(benchNotes(count)).toJson()) < 0)
        return;
    file.close();
    TodoApp app(folder);
    app.start();

    const auto timedRead = [&app](std::vector<double> &times, std::vector<double> &cpu) {
        const double cpuBefore = threadCpuMs();
        QElapsedTimer clock;
        clock.start();
        const qsizetype entries = app.notesList().size();
        times.push_back(clock.nsecsElapsed() / 1e6);
        cpu.push_back(threadCpuMs() - cpuBefore);
        return entries;
    };
    std::vector<double> times;
    std::vector<double> cpu;
    const qsizetype entries = timedRead(times, cpu);
    printRow(QStringLiteral("notesList %1 notes, first read").arg(count).toUtf8().constData(), times, cpu);
    std::printf("   (%lld entries, one run)\n", static_cast<long long>(entries));

    times.clear();
    cpu.clear();
    for (int run = 0; run < ListRuns; ++run)
        timedRead(times, cpu);
    printRow(QStringLiteral("notesList %1 notes, unchanged").arg(count).toUtf8().constData(), times, cpu);
    std::printf("\n");

    times.clear();
    cpu.clear();
    for (int run = 0; run < ListRuns; ++run) {
        const QJsonObject note = app.notesStore().notes().at(run % app.notesStore().notes().size()).toObject();
        const QJsonObject todo = note.value(QStringLiteral("todos")).toArray().first().toObject();
        app.toggleNoteTodo(note.value(QStringLiteral("id")).toString(), todo.value(QStringLiteral("id")).toString());
        timedRead(times, cpu);
    }
    printRow(QStringLiteral("notesList %1 notes, after a tick").arg(count).toUtf8().constData(), times, cpu);
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("--cache-once"))
        return cacheOnce(arguments.value(2), arguments.value(3));

    QTemporaryDir work(QDir(arguments.size() > 1 ? arguments.at(1) : QDir::tempPath())
                           .filePath(QStringLiteral("bench-wallpaper-XXXXXX")));
    if (!work.isValid())
        return 1;
    const QString jpeg = work.filePath(QStringLiteral("8k.jpg"));
    const QString png = work.filePath(QStringLiteral("6000x4000.png"));
    if (!detailedPicture({7680, 4320}).save(jpeg, "jpg", 90) || !detailedPicture({6000, 4000}).save(png, "png"))
        return 1;

    double load[3] = {};
    if (FILE *loadavg = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(loadavg, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3)
            load[0] = -1;
        std::fclose(loadavg);
    }
    std::printf("load average %.2f %.2f %.2f; copies for a 1920x1080 screen\n", load[0], load[1], load[2]);
    std::printf("pictures: 7680x4320 JPEG %lld KB, 6000x4000 PNG %lld KB\n",
                QFileInfo(jpeg).size() / 1024,
                QFileInfo(png).size() / 1024);
    std::printf(
        "%-36s %8s %8s %8s %8s   %8s %8s %8s\n", "", "ms med", "min", "max", "cpu med", "MB peak", "min", "max");
    benchCache("cache 7680x4320 JPEG", jpeg, work.path());
    benchCache("cache 6000x4000 PNG", png, work.path());

    const WallpaperCache cache(work.filePath(QStringLiteral("kept")));
    const QUrl cached = cache.cachedWallpaperSource(QUrl::fromLocalFile(jpeg), Screen);
    std::vector<double> times;
    std::vector<double> cpu;
    double brightness = -1.0;
    for (int run = 0; run < BrightnessRuns; ++run) {
        const double cpuBefore = threadCpuMs();
        QElapsedTimer clock;
        clock.start();
        brightness = WallpaperOpacity::analyzeWallpaperBrightness(cached);
        times.push_back(clock.nsecsElapsed() / 1e6);
        cpu.push_back(threadCpuMs() - cpuBefore);
    }
    printRow("brightness of the cached copy", times, cpu);
    std::printf("   (brightness %.3f)\n", brightness);

    // The app's own settings and caches stay inside the work folder.
    qputenv("HOME", QFile::encodeName(work.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(work.filePath(QStringLiteral("cache"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.filePath(QStringLiteral("config"))));
    std::printf("notes of %d todos each\n", TodosPerNote);
    benchNotesList(20, work.path());
    benchNotesList(999, work.path());
    return 0;
}
