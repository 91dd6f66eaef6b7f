// The main window with a large store, in the app's own process: 999 notes of 20 todos each.
// It reports the time from showListWindow to the window's first frame (each open builds a fresh
// scene), the time showListWindow takes to raise the window again while it shows, and what one
// search keystroke costs: the key's handling (the search and the list's rebuild run inside it)
// and the time until the frame showing its result. Goal: a keystroke under 16 ms. It reports
// figures and never fails on them.
//
// Usage: scripts/test-session.sh build-bench/bench/bench_main_window
// It needs an X display; it picks the Qt Quick renderer the app would pick on this machine.

#include "SceneFixtures.h"
#include "shell/StartupEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace SceneFixtures;

namespace {

constexpr int NoteCount = 999;
constexpr int TodosPerNote = 20;
constexpr int OpenRuns = 5;
constexpr int RaiseRuns = 20;
constexpr int FrameTimeoutMs = 30000;

// Todo texts without digits, so that a search for digits finds notes by their titles alone:
// "1" finds about a quarter of them, "12" twenty, "123" one.
QJsonArray largeStore()
{
    const QStringList words = {u"买牛奶"_s,
                               u"review the quarterly report"_s,
                               u"给妈妈打电话"_s,
                               u"book flights to 成都"_s,
                               u"整理桌面"_s,
                               u"renew passport"_s};
    QJsonArray notes;
    for (int n = 0; n < NoteCount; ++n) {
        QJsonArray todos;
        for (int t = 0; t < TodosPerNote; ++t)
            todos.append(todo(u"t%1-%2"_s.arg(n).arg(t),
                              words.at((n + t) % words.size()),
                              t % 3 == 0,
                              t % 4 == 0 ? u"high"_s : QString()));
        QJsonObject record = note(u"n%1"_s.arg(n), u"笔记 %1"_s.arg(n), todos);
        record.insert(u"visible"_s, false);
        notes.append(record);
    }
    return notes;
}

// Milliseconds from now until `window` has swapped its next frame; -1 on a time-out.
class FrameClock final
{
public:
    explicit FrameClock(QQuickWindow *window)
        : m_connection(QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] { m_swapped = true; }))
    { }
    ~FrameClock() { QObject::disconnect(m_connection); }
    FrameClock(const FrameClock &) = delete;
    FrameClock &operator=(const FrameClock &) = delete;

    void restart()
    {
        m_swapped = false;
        m_timer.start();
    }
    double elapsedMs() const { return m_timer.nsecsElapsed() / 1e6; }
    double untilSwapped()
    {
        if (!QTest::qWaitFor([this] { return m_swapped; }, FrameTimeoutMs))
            return -1;
        return elapsedMs();
    }

private:
    QMetaObject::Connection m_connection;
    QElapsedTimer m_timer;
    bool m_swapped = false;
};

void printRow(const char *label, std::vector<double> values)
{
    if (values.empty()) {
        std::printf("%-44s no figures\n", label);
        return;
    }
    std::sort(values.begin(), values.end());
    const auto at
        = [&](double q) { return values[std::min(values.size() - 1, size_t(q * (values.size() - 1) + 0.5))]; };
    std::printf("%-44s runs %3zu  median %8.1f ms  min %8.1f  max %8.1f  p95 %8.1f\n",
                label,
                values.size(),
                at(0.5),
                values.front(),
                values.back(),
                at(0.95));
}

// Opens the main window afresh; the milliseconds until its first frame, or -1.
double openFresh(ListScene &scene)
{
    QElapsedTimer timer;
    timer.start();
    scene.app->showListWindow();
    QQuickWindow *window = scene.window();
    if (!window)
        return -1;
    FrameClock clock(window);
    clock.restart();
    const double untilFrame = clock.untilSwapped();
    return untilFrame < 0 ? -1 : timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    StartupEnvironment::applyRendererDefault(StartupEnvironment::renderNodeAvailable(u"/dev/dri"_s));
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    std::printf("renderer: %s, %d notes of %d todos\n",
                qEnvironmentVariable("QT_QUICK_BACKEND", u"default"_s).toUtf8().constData(),
                NoteCount,
                TodosPerNote);

    ListScene scene(largeStore());
    if (!scene.seeded)
        return 1;
    scene.app = std::make_unique<TodoApp>();
    scene.app->start();

    std::vector<double> opens;
    for (int run = 0; run < OpenRuns; ++run) {
        const double ms = openFresh(scene);
        if (ms < 0)
            break;
        opens.push_back(ms);
        if (run + 1 < OpenRuns) {
            scene.window()->close();
            QTest::qWait(200);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    printRow("showListWindow to first frame", opens);
    QQuickWindow *window = scene.window();
    if (!window || !QTest::qWaitForWindowExposed(window))
        return 1;

    std::vector<double> raises;
    for (int run = 0; run < RaiseRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        scene.app->showListWindow();
        raises.push_back(timer.nsecsElapsed() / 1e6);
        QTest::qWait(20);
    }
    printRow("showListWindow while shown (raise)", raises);

    // The floor under every figure below: one frame of the scene as it stands.
    std::vector<double> frames;
    FrameClock frameClock(window);
    for (int run = 0; run < RaiseRuns; ++run) {
        frameClock.restart();
        window->update();
        const double ms = frameClock.untilSwapped();
        if (ms >= 0)
            frames.push_back(ms);
        QTest::qWait(20);
    }
    printRow("one frame of the unchanged scene", frames);

    QQuickItem *field = scene.item(u"searchField"_s);
    if (!field)
        return 1;
    window->requestActivate();
    if (!QTest::qWaitForWindowActive(window))
        return 1;
    field->forceActiveFocus();
    QTest::qWait(100);

    // Types a term that narrows the list step by step, then deletes it again, which widens it.
    const std::string term = "123";
    std::vector<double> keyToFrame;
    FrameClock clock(window);
    const auto timeKey = [&](const auto &sendKey) {
        clock.restart();
        sendKey();
        const double frame = clock.untilSwapped();
        if (frame >= 0)
            keyToFrame.push_back(frame);
        QTest::qWait(50);
    };
    for (int round = 0; round < 3; ++round) {
        for (const char character : term)
            timeKey([&] { QTest::keyClick(window, character); });
        for (size_t i = 0; i < term.size(); ++i)
            timeKey([&] { QTest::keyClick(window, Qt::Key_Backspace); });
    }
    printRow("search keystroke: key press to its frame", keyToFrame);

    // The same terms handed to the scene directly: its own work for a key press (the search, the
    // list's rows, the bindings that follow), without the text field, layout and painting.
    std::vector<double> sceneWork;
    const QStringList terms = {u"1"_s, u"12"_s, u"123"_s, u"12"_s, u"1"_s, QString()};
    for (int round = 0; round < 3; ++round) {
        for (const QString &searchTerm : terms) {
            QElapsedTimer timer;
            timer.start();
            QMetaObject::invokeMethod(window, "setSearchTerm", Q_ARG(QString, searchTerm));
            sceneWork.push_back(timer.nsecsElapsed() / 1e6);
            QTest::qWait(50);
        }
    }
    printRow("search keystroke: the scene's work", sceneWork);
    return 0;
}
