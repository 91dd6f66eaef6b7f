// A note window on a desktop without a compositing manager (plain X, deepin's low-effects mode):
// the window is clipped to the card's rounded outline and the card drawn opaque; with a
// compositor the window is a plain translucent rectangle again. The app follows the compositor
// starting and stopping under an open window, and the shape is read back from the X server.

#include "Compositor.h"
#include "DesktopApp.h"
#include "Screenshots.h"
#include "TestMain.h"
#include "X11Probe.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

using namespace DesktopTest;
using namespace ProcessTest;

namespace {

const QString NoteId = QStringLiteral("1741597200000");
const QRect NoteGeometry(400, 200, 300, 420);

// The window's bounding shape as the X server holds it, in window coordinates.
QRegion boundingShape(WId window)
{
    const X11Probe::DisplayPtr display = X11Probe::openDisplay();
    if (!display)
        return {};
    int count = 0;
    int ordering = 0;
    XRectangle *rectangles = XShapeGetRectangles(display.get(), Window(window), ShapeBounding, &count, &ordering);
    QRegion shape;
    for (int i = 0; i < count; ++i)
        shape += QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
    if (rectangles)
        XFree(rectangles);
    return shape;
}

// Clipped to a rounded outline: the corners are cut, the middle of each edge is kept.
bool isRounded(const QRegion &shape, const QSize &size)
{
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    return !shape.contains(QPoint(0, 0)) && !shape.contains(QPoint(right, 0)) && !shape.contains(QPoint(0, bottom))
        && !shape.contains(QPoint(right, bottom)) && shape.contains(QPoint(right / 2, 0))
        && shape.contains(QPoint(0, bottom / 2)) && shape.contains(QPoint(right, bottom / 2))
        && shape.contains(QPoint(right / 2, bottom)) && shape.contains(QPoint(6, 6));
}

// Paints the desktop behind the windows one calm colour, so that the cut corners show.
void paintDesktop(QRgb colour)
{
    const X11Probe::DisplayPtr display = X11Probe::openDisplay();
    if (!display)
        return;
    const Window root = DefaultRootWindow(display.get());
    XSetWindowBackground(display.get(), root, colour & 0xffffff);
    XClearWindow(display.get(), root);
    XSync(display.get(), False);
}

// With QUILLET_SCREENSHOT_DIR set, saves the screen around the window as `name`.png there.
bool saveScreenshot(WId window, const QString &name)
{
    if (qEnvironmentVariableIsEmpty("QUILLET_SCREENSHOT_DIR"))
        return true;
    const QRect area = X11Probe::rootGeometry(window).adjusted(-40, -40, 40, 40);
    const QPixmap picture
        = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    return TestSupport::saveScreenshot(picture.toImage(), name);
}

// The colour the screen shows at `point` of the window.
QRgb shownColour(WId window, const QPoint &point)
{
    const QPoint onScreen = X11Probe::rootGeometry(window).topLeft() + point;
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0, onScreen.x(), onScreen.y(), 1, 1).toImage();
    return image.isNull() ? 0 : image.pixel(0, 0) & 0xffffff;
}

} // namespace

class NoteCompositorTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void shapeAndFillFollowTheCompositor()
    {
        TestSupport::Compositor compositor;
        QVERIFY(compositor.stop());
        paintDesktop(qRgb(0x4a, 0x7b, 0xa7));
        DesktopApp app;
        QVERIFY(app.isValid());
        QVERIFY(app.seedNotes({noteRecord(NoteId,
                                          NoteGeometry,
                                          QStringLiteral("normal"),
                                          true,
                                          QStringLiteral("2025-03-10T09:00:00"),
                                          {todoRecord(QStringLiteral("1741597200001"), QStringLiteral("Water"))})}));
        QVERIFY2(app.start({QStringLiteral("--autostart")}), app.describe().constData());
        const WId window = app.waitForOnlyWindow();
        QVERIFY2(window, app.describe().constData());
        const QSize size = NoteGeometry.size();
        // An empty stretch of the card, between the rows and the footer.
        const QPoint cardPoint(size.width() / 2, size.height() - 80);
        // The light or the dark card at full strength.
        const auto opaque = [](QRgb colour) { return colour == 0xf0f0f0 || colour == 0x282828; };

        QTRY_VERIFY_WITH_TIMEOUT(isRounded(boundingShape(window), size), X11Probe::WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(opaque(shownColour(window, cardPoint)), X11Probe::WaitMs);
        // The card's 1 px edge is a tint of the card, not a translucent line shown black.
        const QRgb edge = shownColour(window, QPoint(size.width() / 2, 0));
        QVERIFY2(qRed(edge) > 50, qPrintable(QColor(edge).name()));
        QVERIFY(saveScreenshot(window, QStringLiteral("note-no-compositor")));

        QVERIFY(compositor.start());
        QTRY_VERIFY_WITH_TIMEOUT(boundingShape(window) == QRegion(QRect(QPoint(0, 0), size)), X11Probe::WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!opaque(shownColour(window, cardPoint)), X11Probe::WaitMs);

        QVERIFY(compositor.stop());
        QTRY_VERIFY_WITH_TIMEOUT(isRounded(boundingShape(window), size), X11Probe::WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(opaque(shownColour(window, cardPoint)), X11Probe::WaitMs);

        endApp(app);
    }
};

QUILLET_TEST_MAIN(NoteCompositorTest)

// Xlib's Bool macro would replace QMetaType::Bool in the meta-object code.
#undef Bool
#include "tst_note_compositor.moc"
