#include "DesktopInput.h"
#include "LayerTestSupport.h"
#include "TestMain.h"
#include "X11Probe.h"
#include "platform/WindowHints.h"
#include "windows/WindowLayers.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace LayerTestSupport;

namespace {

const QRect NoteGeometry(300, 200, 280, 400);
// Larger than NoteGeometry on all sides, so whichever window is higher really covers part or all
// of the other.
const QRect OrdinaryGeometry(200, 150, 640, 480);

// Sticks out of the ordinary window on the right and at the bottom, header included, so that
// the pointer can reach it while it is below.
const QRect PeekingNoteGeometry(700, 400, 280, 400);
// In the part of the peeking note that shows, from its top-left corner: on its header and on
// its body.
const QPoint HeaderPoint(200, 20);
const QPoint BodyPoint(200, 200);
constexpr int HeaderHeight = 46;

// Lets the delayed hint writes and lowering calls of an applied layer run out.
void settle()
{
    QTest::qWait(400);
}

// A note window as the user meets it: a press on its header moves it through the window
// manager, as the note scene does, and it takes typed text.
class UsableNoteWindow final : public QRasterWindow
{
public:
    UsableNoteWindow()
    {
        setFlags(WindowLayers::noteWindowFlags());
        setGeometry(PeekingNoteGeometry);
    }

    QString typed;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkRed); }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->position().y() < HeaderHeight)
            startSystemMove();
    }
    void keyPressEvent(QKeyEvent *event) override { typed += event->text(); }
};

enum class Use { Click, Type, Drag };

} // namespace

Q_DECLARE_METATYPE(Use)

// Stacking and activation of note windows under the window manager (_NET_CLIENT_LIST_STACKING).
class TestLayerStacking : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void topWindowStaysAboveOrdinaryWindow_data();
    void topWindowStaysAboveOrdinaryWindow();
    void bottomWindowStaysBelowOrdinaryWindow_data();
    void bottomWindowStaysBelowOrdinaryWindow();
    void bottomWindowIsNeverActivated();
    void bottomWindowStaysBelowWhenUsed_data();
    void bottomWindowStaysBelowWhenUsed();
    void normalWindowIsRaisedAndActivatedOnRequest();

private:
    WindowLayerApplier m_applier {createWindowHints()};
};

void TestLayerStacking::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
}

void TestLayerStacking::init()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestLayerStacking::topWindowStaysAboveOrdinaryWindow_data()
{
    QTest::addColumn<bool>("ordinaryFirst");

    QTest::newRow("ordinary window raised after the note") << false;
    QTest::newRow("note opened over an ordinary window") << true;
}

void TestLayerStacking::topWindowStaysAboveOrdinaryWindow()
{
    QFETCH(bool, ordinaryFirst);

    const auto ordinary = ordinaryView(OrdinaryGeometry);
    const auto note = noteView(NoteGeometry);
    // In this row the ordinary window is already in front when the note opens; in the other it is
    // first shown after the note.
    if (ordinaryFirst)
        QVERIFY(X11Probe::bringToFront(ordinary.get()));
    openWithLayer(m_applier, note.get(), u"top"_s, false);
    QVERIFY(X11Probe::waitUntilActive(note.get()));
    // The note's delayed work has to finish before the other window is raised, or it could affect
    // the stacking that the test is about to judge.
    settle();
    QVERIFY(X11Probe::bringToFront(ordinary.get()));
    settle();

    // The ordinary window was raised last and is active, yet it must remain below: staying on top
    // does not depend on having the focus.
    QVERIFY(X11Probe::isStackedAbove(note->winId(), ordinary->winId()));
}

void TestLayerStacking::bottomWindowStaysBelowOrdinaryWindow_data()
{
    QTest::addColumn<bool>("ordinaryFirst");

    QTest::newRow("ordinary window raised after the note") << false;
    QTest::newRow("note opened over an ordinary window") << true;
}

void TestLayerStacking::bottomWindowStaysBelowOrdinaryWindow()
{
    QFETCH(bool, ordinaryFirst);

    const auto ordinary = ordinaryView(OrdinaryGeometry);
    const auto note = noteView(NoteGeometry);
    if (ordinaryFirst)
        QVERIFY(X11Probe::bringToFront(ordinary.get()));
    openWithLayer(m_applier, note.get(), u"bottom"_s, false);
    // Waits for exposure and not for activation, since a "bottom" note is not meant to become
    // active.
    QVERIFY(QTest::qWaitForWindowExposed(note.get(), X11Probe::WaitMs));
    // Raised only in this row. In the other, nothing is raised afterwards, so the note has to go
    // below the ordinary window by itself.
    if (!ordinaryFirst)
        QVERIFY(X11Probe::bringToFront(ordinary.get()));

    QTRY_VERIFY_WITH_TIMEOUT(X11Probe::isStackedAbove(ordinary->winId(), note->winId()), X11Probe::WaitMs);
    settle();
    // Checked a second time because the delayed hint writes and lowering calls must not bring the
    // note back up.
    QVERIFY(X11Probe::isStackedAbove(ordinary->winId(), note->winId()));
}

void TestLayerStacking::bottomWindowIsNeverActivated()
{
    const auto ordinary = ordinaryView(OrdinaryGeometry);
    QVERIFY(X11Probe::bringToFront(ordinary.get()));
    const auto note = noteView(NoteGeometry);
    // Starts recording after the ordinary window has the focus and before the note is opened, so
    // it covers the whole life of the note on screen.
    QSignalSpy focusChanges(qGuiApp, &QGuiApplication::focusWindowChanged);

    openWithLayer(m_applier, note.get(), u"bottom"_s, false);
    QVERIFY(QTest::qWaitForWindowExposed(note.get(), X11Probe::WaitMs));
    // The final true requests activation, which the "bottom" layer has to override.
    m_applier.applyWindowLayer(note.get(), u"bottom"_s, false, true);
    settle();

    // Looks through each recorded change, because a brief activation would no longer show in the
    // final active window. A change to no window at all is allowed.
    for (const QList<QVariant> &change : std::as_const(focusChanges))
        QVERIFY(change.constFirst().value<QWindow *>() != note.get());
    QCOMPARE(X11Probe::activeWindow(), ordinary->winId());
    QVERIFY(X11Probe::isStackedAbove(ordinary->winId(), note->winId()));
}

void TestLayerStacking::bottomWindowStaysBelowWhenUsed_data()
{
    QTest::addColumn<Use>("use");

    QTest::newRow("clicked") << Use::Click;
    QTest::newRow("typed into") << Use::Type;
    QTest::newRow("dragged by its header") << Use::Drag;
}

// The user clicks, types into or drags a bottom note that peeks out from under an ordinary
// window; the note stays under it.
void TestLayerStacking::bottomWindowStaysBelowWhenUsed()
{
    QFETCH(Use, use);

    const DesktopInput::Keyboard keyboard({u"note"_s});
    QVERIFY(keyboard.isValid());
    const auto ordinary = ordinaryView(OrdinaryGeometry);
    QVERIFY(X11Probe::bringToFront(ordinary.get()));
    UsableNoteWindow note;
    openWithLayer(m_applier, &note, u"bottom"_s, false);
    QVERIFY(QTest::qWaitForWindowExposed(&note, X11Probe::WaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(X11Probe::isStackedAbove(ordinary->winId(), note.winId()), X11Probe::WaitMs);
    settle();
    const QPoint origin = X11Probe::rootGeometry(note.winId()).topLeft();

    if (use == Use::Drag) {
        const QPoint grab = origin + HeaderPoint;
        DesktopInput::pressButton(grab);
        // The window manager takes the move over once the window has handled the press; until
        // then motions only move the pointer. Nudge it until the window follows.
        int nudge = 0;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         DesktopInput::movePointer(grab + QPoint(0, ++nudge));
                         return QTest::qWaitFor(
                             [&] { return X11Probe::rootGeometry(note.winId()).topLeft() != origin; }, 100);
                     },
                     X11Probe::WaitMs),
                 "the window never followed the pointer");
        const QPoint offset(100, 120);
        DesktopInput::moveThroughAndRelease({grab + offset / 2, grab + offset}, 25);
        // The window lands where the pointer went, less what it moved before the move began.
        const auto landed = [&] {
            const QPoint position = X11Probe::rootGeometry(note.winId()).topLeft();
            const QPoint target = origin + offset;
            return position.x() == target.x() && position.y() <= target.y() && position.y() >= target.y() - nudge;
        };
        QTRY_VERIFY_WITH_TIMEOUT(landed(), X11Probe::WaitMs);
    } else {
        DesktopInput::click(origin + BodyPoint);
        QVERIFY(X11Probe::waitUntilActive(&note));
        if (use == Use::Type) {
            QVERIFY(keyboard.type(u"note"_s));
            QTRY_COMPARE_WITH_TIMEOUT(note.typed, u"note"_s, X11Probe::WaitMs);
        }
    }

    QTRY_VERIFY_WITH_TIMEOUT(X11Probe::isStackedAbove(ordinary->winId(), note.winId()), X11Probe::WaitMs);
    settle();
    QVERIFY(X11Probe::isStackedAbove(ordinary->winId(), note.winId()));
}

void TestLayerStacking::normalWindowIsRaisedAndActivatedOnRequest()
{
    const auto note = noteView(NoteGeometry);
    openWithLayer(m_applier, note.get(), u"normal"_s, false);
    QVERIFY(X11Probe::waitUntilActive(note.get()));
    const auto ordinary = ordinaryView(OrdinaryGeometry);
    QVERIFY(X11Probe::bringToFront(ordinary.get()));

    // The note already has this layer, so the request to raise and activate must work even when
    // there is nothing else to change.
    m_applier.applyWindowLayer(note.get(), u"normal"_s, false, true);

    // Activation and stacking are separate properties of the window manager and may be updated one
    // after the other, so each gets its own wait.
    QTRY_COMPARE_WITH_TIMEOUT(X11Probe::activeWindow(), note->winId(), X11Probe::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(X11Probe::isStackedAbove(note->winId(), ordinary->winId()), X11Probe::WaitMs);
}

QUILLET_TEST_MAIN(TestLayerStacking)
#include "tst_layerstacking.moc"
