// Measures the wallpaper cache: how long making the screen-sized copy of a large picture takes
// and how much memory it adds at its peak, and how long measuring a cached copy's brightness
// takes. Run on a Release build; it reports figures and never fails on them.
//
// Usage: bench_wallpaper [DIRECTORY]
// Pictures and copies go under a fresh folder in DIRECTORY (default: the system temp folder).
// Each copy is made in a child process of its own, so that its peak memory is its own.

#include "wallpaper/WallpaperCache.h"
#include "wallpaper/WallpaperOpacity.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int CacheRuns = 9;
constexpr int BrightnessRuns = 50;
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
    std::printf("%-32s %8.1f %8.1f %8.1f %8.1f", label, time.median, time.min, time.max, figures(cpu).median);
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
        "%-32s %8s %8s %8s %8s   %8s %8s %8s\n", "", "ms med", "min", "max", "cpu med", "MB peak", "min", "max");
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
    return 0;
}
