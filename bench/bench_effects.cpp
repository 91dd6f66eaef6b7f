// Measures the two full-screen effects as the app plays them: fireworks, and powder from a
// main window covering a 1920 x 1080 screen (9000 particles, the most there can be). For each it
// reports the frames shown per second and the time between two of them (median and 95th
// percentile; the effect steps every 16 ms, so 60 frames a second is a median of 16 ms), the
// time from a step to its frame on the screen, the process's CPU time per second of effect and
// per frame (the goal: well under 16 ms), and the CPU time per second once the effect has ended
// (the goal is zero: no timer of the effect stays alive). It reports figures and never fails on
// them.
//
// Usage: scripts/test-session.sh build-bench/bench/bench_effects
// It needs an X display; it picks the Qt Quick renderer the app would pick on this machine.

#include "effects/EffectParticles.h"
#include "effects/EffectsHost.h"
#include "shell/StartupEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QRasterWindow>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int FireworksRuns = 2;
constexpr int PowderRuns = 3;
constexpr int IdleMs = 2000;
constexpr int EffectEndMs = 15000;

double cpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &time) { return time.tv_sec * 1000.0 + time.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// CPU time spent while the event loop idles for IdleMs.
double idleCpuMs()
{
    // A plain event loop: QTest::qWait would spend CPU time of its own polling.
    const double before = cpuMs();
    QEventLoop idle;
    QTimer::singleShot(IdleMs, &idle, &QEventLoop::quit);
    idle.exec();
    return cpuMs() - before;
}

// A main window with detail everywhere, so every sample of the grid becomes a particle.
class PictureWindow final : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (int y = 0; y < height(); y += 40) {
            for (int x = 0; x < width(); x += 40)
                painter.fillRect(x, y, 40, 40, QColor::fromHsv((x / 40 * 7 + y / 40 * 13) % 360, 180, 230));
        }
    }
};

struct Figures
{
    std::vector<double> frameMs;
    // From the effect's step to its frame on the screen; Qt waits 5 ms of it before it renders.
    std::vector<double> frameWorkMs;
    double effectSeconds = 0;
    double effectCpuMs = 0;
    double idleCpuMs = 0;
    int particles = 0;
};

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, size_t(fraction * double(values.size()))));
}

// Plays one effect through `play` and watches its overlay until it is gone, then stays idle.
Figures measure(EffectsHost &host, const std::function<void()> &play)
{
    Figures figures;
    QElapsedTimer wall;
    const double cpuBefore = cpuMs();
    wall.start();
    play();
    const QPointer<QQuickView> overlay = host.activeOverlay();
    if (!overlay)
        return figures;
    figures.particles = int(overlay->rootObject()->property("powderParticles").toList().size());
    qint64 lastFrame = -1;
    qint64 lastStep = -1;
    QObject::connect(overlay, &QQuickWindow::frameSwapped, overlay, [&] {
        const qint64 now = wall.nsecsElapsed();
        if (lastFrame >= 0)
            figures.frameMs.push_back((now - lastFrame) / 1e6);
        if (lastStep >= 0)
            figures.frameWorkMs.push_back((now - lastStep) / 1e6);
        lastFrame = now;
        lastStep = -1;
    });
    auto *surface = overlay->rootObject()->findChild<EffectParticles *>(QStringLiteral("effectParticles"));
    // The first step after a frame starts the next one.
    QObject::connect(surface, &EffectParticles::tick, overlay, [&] {
        if (lastStep < 0)
            lastStep = wall.nsecsElapsed();
    });
    // A plain event loop: QTest::qWaitFor sleeps 10 ms between its rounds, which would hold
    // back every frame.
    QEventLoop playing;
    QObject::connect(overlay, &QObject::destroyed, &playing, &QEventLoop::quit);
    QTimer::singleShot(EffectEndMs, &playing, &QEventLoop::quit);
    playing.exec();
    if (overlay)
        std::fprintf(stderr, "the overlay did not close within %d ms\n", EffectEndMs);
    figures.effectSeconds = wall.elapsed() / 1000.0;
    figures.effectCpuMs = cpuMs() - cpuBefore;

    figures.idleCpuMs = idleCpuMs();
    return figures;
}

void report(const char *name, const Figures &figures)
{
    std::printf("%-10s particles %5d  frames %4zu (%4.1f/s)  between frames med %5.1f p95 %5.1f ms  "
                "step to screen med %5.1f p95 %5.1f ms  cpu %5.0f ms/s (%4.1f ms a frame)  idle after %4.1f ms/s\n",
                name,
                figures.particles,
                figures.frameMs.size(),
                figures.effectSeconds > 0 ? double(figures.frameMs.size()) / figures.effectSeconds : 0,
                percentile(figures.frameMs, 0.5),
                percentile(figures.frameMs, 0.95),
                percentile(figures.frameWorkMs, 0.5),
                percentile(figures.frameWorkMs, 0.95),
                figures.effectSeconds > 0 ? figures.effectCpuMs / figures.effectSeconds : 0,
                figures.frameMs.empty() ? 0 : figures.effectCpuMs / double(figures.frameMs.size()),
                figures.idleCpuMs / (IdleMs / 1000.0));
}

} // namespace

int main(int argc, char **argv)
{
    StartupEnvironment::applyRendererDefault(StartupEnvironment::renderNodeAvailable(QStringLiteral("/dev/dri")));
    qputenv("QSG_RENDER_LOOP", "basic");
    QApplication app(argc, argv);
    std::printf("renderer: %s, screen %dx%d\n",
                qEnvironmentVariable("QT_QUICK_BACKEND", QStringLiteral("default")).toUtf8().constData(),
                QGuiApplication::primaryScreen()->geometry().width(),
                QGuiApplication::primaryScreen()->geometry().height());

    PictureWindow main;
    main.setGeometry(QGuiApplication::primaryScreen()->geometry());
    EffectsHost host(&app, {[&main] { return &main; }, [&main] { main.show(); }});
    main.show();
    if (!QTest::qWaitForWindowExposed(&main))
        return 1;

    std::printf("idle before any effect: %5.1f ms/s\n", idleCpuMs() / (IdleMs / 1000.0));
    for (int run = 0; run < FireworksRuns; ++run)
        report("fireworks", measure(host, [&host] { host.triggerFireworksEffect(); }));
    for (int run = 0; run < PowderRuns; ++run) {
        // The main window is back after each run.
        if (!QTest::qWaitForWindowExposed(&main))
            return 1;
        report("powder", measure(host, [&host] { host.triggerMainWindowPowderEffect(); }));
    }
    return 0;
}
