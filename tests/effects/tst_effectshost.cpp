// The effects' hosting on two offscreen screens side by side: one overlay at a time over the
// main window's screen, the powder effect taking the main window away and bringing it back,
// waiting for a main window that is missing or hidden, and giving up after ten tries.

#include "EffectViews.h"
#include "EffectsLog.h"
#include "TestMain.h"
#include "effects/EffectsHost.h"
#include "effects/PowderParticles.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QRasterWindow>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTest>

#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;

// The second screen starts here.
constexpr QPoint SecondScreen(1920, 0);
using EffectViews::finishEffect;
using EffectViews::FireworksMs;
using EffectViews::PowderMs;

// Stands in for the main window: a plain window painted in one colour.
class StandInWindow final : public QRasterWindow
{
public:
    explicit StandInWindow(QColor color)
        : m_color(color)
    {
        // The alpha channel has to be asked for before the platform window is created; a later
        // change of format has no effect on it.
        QSurfaceFormat withAlpha = format();
        withAlpha.setAlphaBufferSize(8);
        setFormat(withAlpha);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Source mode writes the colour with its alpha as it is, instead of blending it over what
        // the buffer held. The powder test relies on reading exactly this colour back.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(QPoint(), size()), m_color);
    }

private:
    QColor m_color;
};

// What a test and its host share through the hooks. A null window stands for a main window that
// has not been built. The host keeps references into this object, so each test declares it before
// the host.
struct MainWindow
{
    std::unique_ptr<StandInWindow> window;
    // Counts how often the host asked for the main window. The hook from makeHost only counts and
    // builds nothing, so a missing window stays missing.
    int showRequests = 0;
};

std::unique_ptr<EffectsHost> makeHost(MainWindow &main, QObject *context)
{
    // Both hooks capture main by reference: the host gets whatever window is there at the time of
    // the call, not the one from when it was made.
    return std::make_unique<EffectsHost>(
        context, EffectsHost::Hooks {[&main] { return main.window.get(); }, [&main] { ++main.showRequests; }});
}

bool showAt(StandInWindow &window, const QRect &geometry)
{
    // The geometry is set before the window shows, so it opens on the screen that the test means.
    window.setGeometry(geometry);
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

QVariantList overlayParticles(QQuickView *overlay)
{
    return overlay->rootObject()->property("powderParticles").toList();
}

} // namespace

class EffectsHostTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The offscreen platform cannot raise windows and says so each time.
    void init() { QTest::failOnWarning(QRegularExpression(u"^(?!This plugin does not support raise\\(\\)$)"_s)); }

    void fireworksCoverTheMainWindowsScreen_data()
    {
        QTest::addColumn<QRect>("mainGeometry");
        QTest::addColumn<QRect>("covered");
        // The empty QRect is not valid, and the test takes that as the sign to create no main
        // window.
        QTest::newRow("no main window: the primary screen") << QRect() << QRect(0, 0, 1920, 1080);
        QTest::newRow("main window on the first screen") << QRect(200, 100, 600, 400) << QRect(0, 0, 1920, 1080);
        QTest::newRow("main window on the second screen")
            << QRect(SecondScreen + QPoint(100, 80), QSize(600, 400)) << QRect(SecondScreen, QSize(1280, 1024));
    }
    void fireworksCoverTheMainWindowsScreen()
    {
        QFETCH(QRect, mainGeometry);
        QFETCH(QRect, covered);
        EffectsLog::Collector log;
        QObject context;
        MainWindow main;
        if (mainGeometry.isValid()) {
            main.window = std::make_unique<StandInWindow>(Qt::darkBlue);
            QVERIFY(showAt(*main.window, mainGeometry));
        }
        const auto host = makeHost(main, &context);

        // The overlay is there as soon as the call returns, so the checks that follow need no
        // waiting.
        host->triggerFireworksEffect();
        const QPointer<QQuickView> overlay = host->activeOverlay();
        QVERIFY(overlay);
        QCOMPARE(overlay->geometry(), covered);
        QCOMPARE(overlay->flags(), Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        QCOMPARE(overlay->color(), QColor(Qt::transparent));
        QCOMPARE(overlay->rootContext()->contextProperty(u"app"_s).value<QObject *>(), &context);
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->rootObject()->property("effectMode").toString(), u"fireworks"_s);
        QCOMPARE(overlay->rootObject()->property("effectRunning").toBool(), true);
        QCOMPARE(
            log.lines(),
            QStringList({u"effects: trigger fireworks"_s,
                         u"effects: show overlay \"fireworks\" particles 0 screen QRect(%1,%2 %3x%4)"_s.arg(covered.x())
                             .arg(covered.y())
                             .arg(covered.width())
                             .arg(covered.height())}));
    }

    void oneOverlayAtATime()
    {
        EffectsLog::Collector log;
        QObject context;
        MainWindow main;
        main.window = std::make_unique<StandInWindow>(Qt::darkBlue);
        QVERIFY(showAt(*main.window, {200, 100, 600, 400}));
        const auto host = makeHost(main, &context);

        host->triggerFireworksEffect();
        const QPointer<QQuickView> overlay = host->activeOverlay();
        QVERIFY(overlay);
        log.clear();
        // Both requests meet the running overlay. Each still logs its trigger, then turns back
        // with its own message; the powder request does so before it would hide the main window.
        host->triggerFireworksEffect();
        host->triggerMainWindowPowderEffect();
        QCOMPARE(host->activeOverlay(), overlay.data());
        QCOMPARE(log.lines(),
                 QStringList({u"effects: trigger fireworks"_s,
                              u"effects: show overlay skipped, already active \"fireworks\""_s,
                              u"effects: trigger powder"_s,
                              u"effects: overlay already active"_s}));
        // The powder request left the main window alone.
        QVERIFY(main.window->isVisible());
        const auto overlays = QGuiApplication::topLevelWindows();
        QCOMPARE(std::count_if(overlays.cbegin(),
                               overlays.cend(),
                               [](QWindow *window) { return qobject_cast<QQuickView *>(window) != nullptr; }),
                 1);
    }

    void fireworksEndAndLeaveTheMainWindowAsItWas()
    {
        EffectsLog::Collector log;
        QObject context;
        MainWindow main;
        main.window = std::make_unique<StandInWindow>(Qt::darkBlue);
        QVERIFY(showAt(*main.window, {200, 100, 600, 400}));
        // The window exists but is hidden, which shows that the end of fireworks does not bring it
        // up as the end of powder does.
        main.window->hide();
        const auto host = makeHost(main, &context);

        host->triggerFireworksEffect();
        const QPointer<QQuickView> first = host->activeOverlay();
        QVERIFY(first);
        finishEffect(first, FireworksMs);
        // A failed check inside finishEffect returns only from that helper, so the failure has to
        // be asked for here to stop the test as well.
        if (QTest::currentTestFailed())
            return;
        // The view is destroyed some time after its effect ends. The QPointer turns null by itself
        // then, so it can be polled without touching a deleted view.
        QTRY_VERIFY(!first);
        QCOMPARE(host->activeOverlay(), nullptr);
        QVERIFY(!main.window->isVisible());

        // A second start proves that the finished overlay no longer blocks the host.
        host->triggerFireworksEffect();
        QVERIFY(host->activeOverlay());
    }

    void powderTakesTheMainWindowAwayAndBack_data()
    {
        QTest::addColumn<QRect>("mainGeometry");
        QTest::addColumn<QPointF>("firstParticle");
        // Step 5 for a 300 x 200 window: the first sample 2 pixels in from its corner, in the
        // coordinates of the screen the overlay covers.
        QTest::newRow("first screen") << QRect(200, 100, 300, 200) << QPointF(202, 102);
        // The window's corner is at (2070, 60) on the desktop, so the first sample is at (2072,
        // 62). Less the screen's origin (1920, 0) that is (152, 62).
        QTest::newRow("second screen") << QRect(SecondScreen + QPoint(150, 60), QSize(300, 200)) << QPointF(152, 62);
    }
    void powderTakesTheMainWindowAwayAndBack()
    {
        QFETCH(QRect, mainGeometry);
        QFETCH(QPointF, firstParticle);
        EffectsLog::Collector log;
        QObject context;
        MainWindow main;
        main.window = std::make_unique<StandInWindow>(QColor(0x12, 0x34, 0x56));
        QVERIFY(showAt(*main.window, mainGeometry));
        const auto host = makeHost(main, &context);

        host->triggerMainWindowPowderEffect();
        const QPointer<QQuickView> overlay = host->activeOverlay();
        // On failure the collected log is printed, as it tells at which step the host gave up.
        QVERIFY2(overlay, qPrintable(log.lines().join(u'\n')));
        QVERIFY(!main.window->isVisible());
        QCOMPARE(overlay->screen(), main.window->screen());
        QCOMPARE(overlay->rootObject()->property("effectMode").toString(), u"powder"_s);
        const QVariantList particles = overlayParticles(overlay);
        // One particle for every 5 pixels each way: 300 / 5 = 60 columns and 200 / 5 = 40 rows,
        // 2400 in all.
        QCOMPARE(particles.size(), 60 * 40);
        const QVariantMap first = particles.constFirst().toMap();
        QCOMPARE(QPointF(first.value(u"x"_s).toDouble(), first.value(u"y"_s).toDouble()), firstParticle);
        // The colour is sampled from the window's own pixels and written as alpha, red, green,
        // blue.
        QCOMPARE(first.value(u"color"_s).toString(), u"#ff123456"_s);
        QCOMPARE(log.count(u"effects: powder particles 2400 geometry"_s), 1);

        finishEffect(overlay, PowderMs);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(!overlay);
        QVERIFY(main.window->isVisible());
        // The window has to return to the same place and size after having been hidden, not just
        // become visible.
        QCOMPARE(main.window->geometry(), mainGeometry);
    }

    void hiddenMainWindowIsShownFirst()
    {
        EffectsLog::Collector log;
        QObject context;
        MainWindow main;
        main.window = std::make_unique<StandInWindow>(Qt::darkGreen);
        QVERIFY(showAt(*main.window, {200, 100, 300, 200}));
        main.window->hide();
        const auto host = makeHost(main, &context);

        // The first try only shows the window and returns without an overlay; a later try, run
        // from the event loop, starts the effect. The checks up to the log therefore come before
        // anything that runs events.
        host->triggerMainWindowPowderEffect();
        QVERIFY(main.window->isVisible());
        QCOMPARE(host->activeOverlay(), nullptr);
        QCOMPARE(log.lines(),
                 QStringList({u"effects: trigger powder"_s, u"effects: list window hidden, showing first"_s}));
        QVERIFY(QTest::qWaitForWindowExposed(main.window.get()));
        QTRY_VERIFY(host->activeOverlay());
        // The host showed the existing window itself. The hook is for a window that does not
        // exist.
        QCOMPARE(main.showRequests, 0);
    }

    void missingMainWindowIsBuiltFirst()
    {
        EffectsLog::Collector log;
        QObject context;
        MainWindow main;
        // Not makeHost, because here the hook really has to build and show the window, as the app
        // would.
        const auto host = std::make_unique<EffectsHost>(
            &context,
            EffectsHost::Hooks {[&main] { return main.window.get(); },
                                [&main] {
                                    ++main.showRequests;
                                    main.window = std::make_unique<StandInWindow>(Qt::darkGreen);
                                    main.window->setGeometry(200, 100, 300, 200);
                                    main.window->show();
                                }});

        host->triggerMainWindowPowderEffect();
        QCOMPARE(main.showRequests, 1);
        QCOMPARE(log.lines(),
                 QStringList({u"effects: trigger powder"_s, u"effects: list window missing, showing first"_s}));
        QVERIFY(QTest::qWaitForWindowExposed(main.window.get()));
        QTRY_VERIFY(host->activeOverlay());
        // Still one: the retry found the window that the first request had built and did not ask
        // again.
        QCOMPARE(main.showRequests, 1);
    }

    void waitingForTheMainWindowEndsAfterTenTries()
    {
        EffectsLog::Collector log;
        QObject context;
        MainWindow main;
        const auto host = makeHost(main, &context);
        // The 10 is written out here, while the counts below use MaxPowderRetries; a change of
        // that constant has to reach this text too.
        const QString givingUp = u"effects: the main window did not show after 10 tries, no powder effect"_s;

        host->triggerMainWindowPowderEffect();
        // Has to come before the warning does: init() makes unexpected warnings fail the test, and
        // this one is expected. The test also fails if the message never arrives.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(givingUp));
        // The first request plus ten retries make 11 triggers.
        QTRY_COMPARE(log.count(u"effects: trigger powder"_s), 1 + EffectsHost::MaxPowderRetries);
        // One less than the triggers: the last try gives up without asking for the window again.
        QCOMPARE(main.showRequests, EffectsHost::MaxPowderRetries);
        // No timer is left: nothing more happens.
        QTest::qWait(500);
        QCOMPARE(log.count(u"effects: trigger powder"_s), 1 + EffectsHost::MaxPowderRetries);
        QCOMPARE(main.showRequests, EffectsHost::MaxPowderRetries);
        QCOMPARE(host->activeOverlay(), nullptr);
    }

    void testPanelIsOneViewKeptWhenClosed()
    {
        QObject context;
        MainWindow main;
        const auto host = makeHost(main, &context);

        host->showEffectsTestWindow();
        const QPointer<QQuickView> panel = host->effectsTestWindow();
        QVERIFY(panel);
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QCOMPARE(panel->size(), QSize(280, 156));
        QCOMPARE(panel->minimumSize(), QSize(260, 140));
        QCOMPARE(panel->flags(), Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        QCOMPARE(panel->color(), QColor(Qt::transparent));
        QCOMPARE(panel->status(), QQuickView::Ready);
        QCOMPARE(panel->icon().isNull(), false);

        // Closing only hides the panel. The view stays alive and the host keeps it, so the next
        // call shows the same object again instead of loading the scene anew.
        panel->close();
        QVERIFY(!panel->isVisible());
        host->showEffectsTestWindow();
        QCOMPARE(host->effectsTestWindow(), panel.data());
        QVERIFY(panel->isVisible());
    }
};

namespace {

int run(int argc, char **argv)
{
    // Qt picks its platform when QGuiApplication is constructed, so this has to be set before. The
    // configuration file describes the two screens whose positions and sizes the tests above
    // expect; OFFSCREEN_SCREENS must be a string literal, as it is joined to the text at compile
    // time.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" OFFSCREEN_SCREENS);
    QGuiApplication app(argc, argv);
    // Created after the application and destroyed before it, since the tests open windows that
    // need it.
    EffectsHostTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

QUILLET_TEST_RUN(run)

#include "tst_effectshost.moc"
