/*
 * Opens a note window and an ordinary window that overlap, and checks which one the window manager
 * stacks higher and which one is active. Each test brings the windows to a known starting point,
 * applies a layer through the shared WindowLayerApplier and reads the result through X11Probe. The
 * order of opening and raising is part of what is tested, so the data rows swap it. Because an
 * applied layer goes on working for a short time, settle() comes before checks that must hold for
 * good.
 */
#include "LayerTestSupport.h"
#include "X11Probe.h"
#include "platform/WindowHints.h"
#include "windows/WindowLayers.h"

#include <QGuiApplication>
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

// Lets the delayed hint writes and lowering calls of an applied layer run out.
void settle()
{
    QTest::qWait(400);
}

} // namespace

// Stacking and activation of note windows under openbox (_NET_CLIENT_LIST_STACKING).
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

QTEST_MAIN(TestLayerStacking)
#include "tst_layerstacking.moc"
