// The overlay scene on the test session's display: fireworks launch, burst and paint until the
// scene finishes and closes its window; powder particles move and fade on their own timeline;
// missing particle values fall back to the scene's defaults; a main window that shows nothing
// gives no powder.

#include "EffectsLog.h"
#include "Screenshots.h"
#include "TestMain.h"
#include "effects/EffectParticles.h"
#include "effects/EffectsHost.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;

// Turns a time in ms into the scene's powderProgress, which runs from 0 to 1: 1350 ms is 1350 /
// 3200 = 0.42. It has to agree with the scene's own powder length, or the rows below would sample
// other moments than they name.
constexpr int PowderDurationMs = 3200;

// Loads the overlay scene without EffectsHost, so that a test drives the root object itself. The
// view comes back hidden and belongs to the caller.
std::unique_ptr<QQuickView> overlayView()
{
    auto view = std::make_unique<QQuickView>();
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    // With an opaque background the whole grab would have alpha, and the checks for drawn pixels
    // would mean nothing.
    view->setColor(Qt::transparent);
    view->setGeometry(100, 100, 800, 600);
    view->setSource(QUrl(u"qrc:/qt-project.org/imports/Quillet/effects/EffectOverlayWindow.qml"_s));
    return view;
}

void start(QQuickView &view, const QString &mode, const QVariantList &particles)
{
    // A QML function with untyped parameters takes QVariant, so both arguments are declared as
    // that and not as their own types.
    QMetaObject::invokeMethod(view.rootObject(), "start", Q_ARG(QVariant, mode), Q_ARG(QVariant, particles));
}

// A property that is missing or holds no list also counts as 0, the same as an empty list.
int listLength(const QQuickView &view, const char *property)
{
    return int(view.rootObject()->property(property).toList().size());
}

// Each call renders and grabs a new frame, which lets the QTRY macros poll it.
int paintedPixels(QQuickView &view)
{
    return TestSupport::paintedPixels(view.grabWindow());
}

} // namespace

class EffectSceneTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A warning from QML, such as a failed binding, fails the test. QTest forgets the pattern
    // after each test function, so it is set here and not once in initTestCase.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void fireworksLaunchBurstAndFinish()
    {
        const auto view = overlayView();
        QCOMPARE(view->status(), QQuickView::Ready);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // The window is exposed, but its root item stays hidden until start() shows it.
        QCOMPARE(view->rootObject()->isVisible(), false);

        start(*view, u"fireworks"_s, {});
        QCOMPARE(view->rootObject()->property("effectRunning").toBool(), true);
        QVERIFY(view->rootObject()->isVisible());
        QTRY_VERIFY(listLength(*view, "fireworkRockets") >= 2);
        // A rocket flies for at most a second before it bursts into at least 132 + 34 sparks.
        QTRY_VERIFY_WITH_TIMEOUT(listLength(*view, "fireworkSparks") >= 166, 3000);
        QTRY_VERIFY(paintedPixels(*view) > 100);
        // New rockets keep coming while the first ones have burst.
        QTRY_VERIFY_WITH_TIMEOUT(listLength(*view, "fireworkRockets") >= 1 && listLength(*view, "fireworkSparks") > 0,
                                 3000);

        // The counts are read after finish and not before, so a last simulation step cannot make
        // the comparison fail.
        QMetaObject::invokeMethod(view->rootObject(), "finish");
        QVERIFY(!view->isVisible());
        const int rockets = listLength(*view, "fireworkRockets");
        const int sparks = listLength(*view, "fireworkSparks");
        // The timers stopped: the simulation stands still.
        QTest::qWait(400);
        QCOMPARE(listLength(*view, "fireworkRockets"), rockets);
        QCOMPARE(listLength(*view, "fireworkSparks"), sparks);
    }

    void powderParticleFollowsItsTimeline_data()
    {
        QTest::addColumn<int>("timeMs");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<QPointF>("where");
        // Delay 600, duration 1500: still before 600 ms, half-way at 1350 ms, gone by 2100 ms.
        const auto at = [](double local, int index) {
            // Cubic ease-out, fast at first: local 0.5 gives 1 - 0.125 = 0.875, so x is 100 +
            // 262.5 = 362.5. The numbers 100, 400, 300 and -120 repeat the particle's x, y, dx and
            // dy in the test and must change with them.
            const double eased = 1 - std::pow(1 - local, 3);
            return QPointF(100 + 300 * eased, 400 - 120 * eased + 26 * std::sin(7 * eased + 0.31 * index));
        };
        QTest::newRow("waiting for its delay") << 500 << false << at(0, 0);
        // (900 - 600) / 1500 = 0.2 of the particle's own time; eased that is 0.488, so x is about
        // 246.
        QTest::newRow("a fifth of the way") << 900 << true << at(0.2, 0);
        QTest::newRow("half-way") << 1350 << true << at(0.5, 0);
        // The particle ends at 600 + 1500 = 2100 ms, and this is 50 ms later. The place is not
        // used in rows that expect nothing drawn.
        QTest::newRow("gone") << 2150 << false << at(1, 0);
    }
    void powderParticleFollowsItsTimeline()
    {
        QFETCH(int, timeMs);
        QFETCH(bool, drawn);
        QFETCH(QPointF, where);

        const auto view = overlayView();
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QObject *root = view->rootObject();
        const QVariantMap particle {{u"x"_s, 100},
                                    {u"y"_s, 400},
                                    {u"size"_s, 12},
                                    {u"color"_s, u"#ffff0000"_s},
                                    {u"delay"_s, 600},
                                    {u"duration"_s, 1500},
                                    {u"dx"_s, 300},
                                    {u"dy"_s, -120}};
        // The state is written property by property instead of through start(), so that the test
        // picks the moment shown.
        root->setProperty("effectMode", u"powder"_s);
        root->setProperty("powderParticles", QVariantList {particle});
        root->setProperty("effectRunning", true);
        root->setProperty("powderProgress", double(timeMs) / PowderDurationMs);

        const QPoint point = where.toPoint();
        // Grabs again on every call, so polling sees later frames. ARGB32 is not premultiplied, so
        // the channels read as plain colour. The point is in scene units, which match image pixels
        // at a device pixel ratio of 1.
        const auto pixel = [&] { return view->grabWindow().convertToFormat(QImage::Format_ARGB32).pixel(point); };
        if (drawn) {
            QTRY_VERIFY(qAlpha(pixel()) > 0);
            QVERIFY(qRed(pixel()) > 0);
            // The particle is pure red; it may have faded, so only the absence of green is exact.
            QCOMPARE(qGreen(pixel()), 0);
        } else {
            // There is no event to wait for when nothing should appear. The pause gives a wrong
            // particle time to show, and then the whole window is checked, not just one point.
            QTest::qWait(200);
            QCOMPARE(paintedPixels(*view), 0);
        }
    }

    void transparentMainWindowStays()
    {
        EffectsLog::Collector log;
        QObject context;
        QQuickView main;
        main.setColor(Qt::transparent);
        main.setGeometry(200, 100, 300, 200);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // The hooks refer to main, so the host is declared last and destroyed first. The second
        // hook can be empty because the main window exists and is visible.
        EffectsHost host(&context, {[&main] { return &main; }, [] {}});

        host.triggerMainWindowPowderEffect();
        QCOMPARE(host.activeOverlay(), nullptr);
        QVERIFY(main.isVisible());
        QCOMPARE(log.lines(),
                 QStringList({u"effects: trigger powder"_s,
                              u"effects: no powder particles QSize(300, 200) QRect(200,100 300x200)"_s}));
    }

    void particleValueFallsBack_data()
    {
        QTest::addColumn<QVariantMap>("particle");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("present") << QVariantMap {{u"dx"_s, 42}} << QVariant(42);
        // Tells a check for a missing value from a check for truth: in JavaScript, dx || 300 would
        // turn this 0 into 300.
        QTest::newRow("zero is a value") << QVariantMap {{u"dx"_s, 0}} << QVariant(0);
        QTest::newRow("missing") << QVariantMap {} << QVariant(300);
        QTest::newRow("null") << QVariantMap {{u"dx"_s, QVariant::fromValue(nullptr)}} << QVariant(300);
    }
    void particleValueFallsBack()
    {
        QFETCH(QVariantMap, particle);
        QFETCH(QVariant, value);
        const auto view = overlayView();
        QVariant result;
        QVERIFY(QMetaObject::invokeMethod(view->rootObject(),
                                          "particleValue",
                                          Q_RETURN_ARG(QVariant, result),
                                          Q_ARG(QVariant, particle),
                                          Q_ARG(QVariant, u"dx"_s),
                                          Q_ARG(QVariant, 300)));
        // A JavaScript number may come back as int or double, so both sides are compared as int.
        QCOMPARE(result.toInt(), value.toInt());
    }
};

QUILLET_TEST_MAIN(EffectSceneTest)
#include "tst_effectscene.moc"
