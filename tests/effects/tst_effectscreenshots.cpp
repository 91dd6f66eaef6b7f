// Pictures of the effects for docs/screenshots: the test panel, one frame of fireworks and one of
// the main window turning to powder, each started from the panel with the mouse. A compositing
// manager runs, as on the desktop, so the overlay is see-through.
// With QUILLET_SCREENSHOT_DIR set the pictures are written there; otherwise the test only checks
// the grabs: the panel's rounded fill, sparks drawn, powder drawn while the main window is away.

#include "Compositor.h"
#include "EditingSupport.h"
#include "EffectViews.h"
#include "Screenshots.h"
#include "TestMain.h"
#include "app/TodoApp.h"

#include <QLinearGradient>
#include <QPainter>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>

namespace {

using namespace Qt::Literals::StringLiterals;
using namespace EditingSupport;
using namespace EffectViews;

const QString OverlayScene = u"qrc:/qt-project.org/imports/Quillet/effects/EffectOverlayWindow.qml"_s;
const QString PanelScene = u"qrc:/qt-project.org/imports/Quillet/effects/EffectsTestWindow.qml"_s;

QJsonArray sampleNotes()
{
    return {note(u"1717300000000"_s,
                 u"周末计划"_s,
                 {todo(u"t1"_s, u"买菜：牛奶、鸡蛋、青菜"_s),
                  todo(u"t2"_s, u"给妈妈打电话"_s),
                  todo(u"t3"_s, u"整理相册里的照片"_s),
                  todo(u"t4"_s, u"跑步 5 公里"_s, true)})};
}

// A night sky for the effects to play on, the size of the screen.
QImage nightDesktop(const QSize &size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(0x0b, 0x10, 0x2a));
    gradient.setColorAt(1, QColor(0x2a, 0x2f, 0x55));
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

QVariant rootValue(QQuickView *view, const char *property)
{
    return view->rootObject()->property(property);
}

// Opens the test panel at the top right of the screen, away from the main window.
QQuickView *openPanel(TodoApp &app)
{
    app.showEffectsTestWindow();
    QQuickView *panel = viewOf(PanelScene);
    if (!panel || !QTest::qWaitForWindowExposed(panel))
        return nullptr;
    const QRect screen = panel->screen()->geometry();
    panel->setPosition(screen.right() - panel->width() - 40, screen.top() + 40);
    return panel;
}

// Keeps the overlay open until the test finishes it: a slow build (sanitizers) must not see it
// close on its own while a screenshot is taken.
bool holdOverlay(QQuickView *overlay)
{
    auto *finishTimer = overlay->rootObject()->findChild<QObject *>(u"finishTimer"_s);
    return finishTimer && finishTimer->setProperty("running", false);
}

// Ends a running effect at once and lets go of its overlay.
void finishOverlay(QQuickView *overlay)
{
    QMetaObject::invokeMethod(overlay->rootObject(), "finish");
    QTRY_VERIFY(!viewOf(OverlayScene));
}

} // namespace

class EffectScreenshots final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The style the app uses where the desktop's own is missing.
        QQuickStyle::setStyle(u"Basic"_s);
        // The overlay is transparent where a compositing manager blends it with the desktop.
        QVERIFY(m_compositor.start());
    }
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }
    // The windows the app let go of with deleteLater go before the next test's app starts.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void panel()
    {
        StartedApp fixture(sampleNotes());
        QVERIFY(fixture.isValid());
        QQuickView *panel = openPanel(fixture.app);
        QVERIFY(panel);
        QTest::mouseMove(panel, QPoint(140, 150));
        QTest::qWait(200);

        const QImage grab = panel->grabWindow();
        const qreal scale = panel->devicePixelRatio();
        QCOMPARE(grab.size(), QSize(280, 156) * scale);
        // Rounded corners, and the panel's nearly opaque pale fill inside the margins.
        QCOMPARE(qAlpha(grab.pixel(0, 0)), 0);
        const QColor fill = grab.pixelColor((QPointF(7, 78) * scale).toPoint());
        QVERIFY2(fill.alpha() >= 240 && fill.alpha() <= 250 && fill.red() >= 245,
                 qPrintable(fill.name(QColor::HexArgb)));
        QVERIFY(TestSupport::saveScreenshot(TestSupport::onDesktop(grab), u"effects-panel"_s));
    }

    void fireworks()
    {
        StartedApp fixture(sampleNotes());
        QVERIFY(fixture.isValid());
        QQuickView *panel = openPanel(fixture.app);
        QVERIFY(panel);
        click(panel, "fireworksButton");
        QQuickView *overlay = viewOf(OverlayScene);
        QVERIFY(overlay);
        QVERIFY(QTest::qWaitForWindowExposed(overlay));
        QVERIFY(holdOverlay(overlay));
        // Two bursts at least: a sky with some colour in it.
        QTRY_VERIFY_WITH_TIMEOUT(rootValue(overlay, "fireworkSparks").toList().size() >= 330, 5000);

        QCOMPARE(overlay->geometry(), overlay->screen()->geometry());
        // The canvas paints on its own thread: its frame with the bursts, far more than the
        // rockets' thin trails, shows up a little later.
        QImage grab;
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::paintedPixels(grab = overlay->grabWindow()) > 3000, 5000);
        const QImage picture = TestSupport::composed(nightDesktop(grab.size()), grab, QPoint(0, 0));
        QVERIFY(TestSupport::saveScreenshot(picture, u"effects-fireworks"_s));
        finishOverlay(overlay);
    }

    void powder()
    {
        StartedApp fixture(sampleNotes());
        QVERIFY(fixture.isValid());
        fixture.app.updateSetting(u"theme"_s, u"light"_s);
        fixture.app.showListWindow();
        auto *main = qobject_cast<QQuickWindow *>(fixture.app.listWindow());
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QQuickItem *backdrop = main->findChild<QQuickItem *>(u"wallpaperBackdrop"_s);
        QVERIFY(backdrop);
        QTRY_VERIFY(backdrop->property("pictureReady").toBool());
        QQuickView *panel = openPanel(fixture.app);
        QVERIFY(panel);
        // Let the window settle on the screen before its picture is taken.
        QTest::qWait(300);

        click(panel, "powderButton");
        QQuickView *overlay = viewOf(OverlayScene);
        QVERIFY(overlay);
        QVERIFY(holdOverlay(overlay));
        QVERIFY(!main->isVisible());
        QVERIFY(rootValue(overlay, "powderParticles").toList().size() > 1000);
        // A quarter of the way: the window has begun to crumble from its first grains. The
        // picture stops there.
        QTRY_VERIFY(rootValue(overlay, "powderProgress").toReal() >= 0.25);
        auto *surface = overlay->rootObject()->findChild<QQuickItem *>(u"effectParticles"_s);
        QVERIFY(surface);
        surface->setProperty("clockRunning", false);

        QImage grab;
        QTRY_VERIFY(TestSupport::paintedPixels(grab = overlay->grabWindow()) > 2000);
        QVERIFY(TestSupport::saveScreenshot(
            TestSupport::composed(TestSupport::plainDesktop(grab.size()), grab, QPoint(0, 0)), u"effects-powder"_s));
        finishOverlay(overlay);
        QTRY_VERIFY(main->isVisible());
    }

private:
    TestSupport::Compositor m_compositor;
};

QUILLET_TEST_MAIN(EffectScreenshots)
#include "tst_effectscreenshots.moc"
