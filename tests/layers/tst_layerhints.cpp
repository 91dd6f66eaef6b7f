/*
 * Opens note windows under a window manager and compares their X11 window type and state atoms
 * with what each layer calls for. Windows go through the applier, and X11Probe then reads the
 * properties back over a separate connection. The tests cover opening a window in a layer, cycling
 * a visible window through the layers, and applying a layer to a hidden window whose states were
 * written beforehand. Reads that depend on the window manager are polled.
 */
#include "LayerTestSupport.h"
#include "TestMain.h"
#include "X11Probe.h"
#include "platform/WindowHints.h"
#include "windows/WindowLayers.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace LayerTestSupport;

namespace {

const QString SkipTaskbar = u"_NET_WM_STATE_SKIP_TASKBAR"_s;
const QString SkipPager = u"_NET_WM_STATE_SKIP_PAGER"_s;

// Returns the atoms with duplicates kept, so count() == 1 in the tests means both that a state is
// present and that it was not added twice.
QStringList states(const QWindow &window)
{
    return X11Probe::atomNames(window.winId(), "_NET_WM_STATE");
}

QStringList windowType(const QWindow &window)
{
    return X11Probe::atomNames(window.winId(), "_NET_WM_WINDOW_TYPE");
}

// Every layer is an ordinary window; the stay states tell the layers apart.
const QStringList NormalType {u"_NET_WM_WINDOW_TYPE_NORMAL"_s};

// The stay state Qt asks the window manager for, if any.
QString stayState(const QString &layer)
{
    if (layer == u"top"_s)
        return u"_NET_WM_STATE_ABOVE"_s;
    if (layer == u"bottom"_s)
        return u"_NET_WM_STATE_BELOW"_s;
    return {};
}

} // namespace

// The X11 properties of note windows under a real window manager.
class TestLayerHints : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void openedWindowCarriesLayerHints_data();
    void openedWindowCarriesLayerHints();
    void cyclingKeepsHintsAndGeometry();
    void hiddenWindowKeepsItsStatesAndStaysHidden_data();
    void hiddenWindowKeepsItsStatesAndStaysHidden();

private:
    WindowLayerApplier m_applier {createWindowHints()};
};

void TestLayerHints::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
}

void TestLayerHints::init()
{
    // Set before every test, as Qt Test clears the pattern when a test function ends. Any warning
    // from Qt or the applier then fails the test.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestLayerHints::openedWindowCarriesLayerHints_data()
{
    QTest::addColumn<QString>("layer");

    QTest::newRow("top") << u"top"_s;
    QTest::newRow("normal") << u"normal"_s;
    QTest::newRow("bottom") << u"bottom"_s;
}

void TestLayerHints::openedWindowCarriesLayerHints()
{
    QFETCH(QString, layer);

    const QRect geometry(400, 120, 280, 400);
    const auto view = noteView(geometry);
    openWithLayer(m_applier, view.get(), layer, false);
    QVERIFY(QTest::qWaitForWindowExposed(view.get(), X11Probe::WaitMs));

    QTRY_COMPARE_WITH_TIMEOUT(windowType(*view), NormalType, X11Probe::WaitMs);
    // The window manager may rewrite the states while it maps the window, so the first check
    // polls. By the time the taskbar atom is there, the pager atom is expected as well and is
    // compared at once.
    QTRY_COMPARE_WITH_TIMEOUT(states(*view).count(SkipTaskbar), 1, X11Probe::WaitMs);
    QCOMPARE(states(*view).count(SkipPager), 1);
    if (!stayState(layer).isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(states(*view).contains(stayState(layer)), X11Probe::WaitMs);
    // The flags and the geometry are compared last, after the window manager has had its chance to
    // move the window.
    QCOMPARE(view->flags(), WindowLayers::layerWindowFlags(layer, false));
    QCOMPARE(view->geometry(), geometry);
}

void TestLayerHints::cyclingKeepsHintsAndGeometry()
{
    const QRect geometry(520, 300, 300, 260);
    const auto view = noteView(geometry);
    QString layer = u"normal"_s;
    openWithLayer(m_applier, view.get(), layer, false);
    QVERIFY(QTest::qWaitForWindowExposed(view.get(), X11Probe::WaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(states(*view).count(SkipTaskbar), 1, X11Probe::WaitMs);

    // Starting from "normal", the three steps go to "bottom", "top" and back to "normal". The
    // expected states are thus BELOW appearing, then ABOVE replacing BELOW, then ABOVE
    // disappearing.
    for (int step = 0; step < 3; ++step) {
        const QString previous = layer;
        layer = WindowLayers::nextWindowLayer(layer);
        m_applier.applyWindowLayer(view.get(), layer, false, true);

        QVERIFY2(view->isVisible(), qPrintable(layer));
        QCOMPARE(view->flags(), WindowLayers::layerWindowFlags(layer, false));
        QTRY_COMPARE_WITH_TIMEOUT(windowType(*view), NormalType, X11Probe::WaitMs);
        // A lambda, so that the states are read when the message is built and not when the step
        // begins. A failure then shows what the window carried after the wait.
        const auto described = [&view, &layer] { return (layer + u": "_s + states(*view).join(u' ')).toUtf8(); };
        if (!stayState(layer).isEmpty())
            QTRY_VERIFY2_WITH_TIMEOUT(
                states(*view).contains(stayState(layer)), described().constData(), X11Probe::WaitMs);
        // The old stay state has to go as well: a window that kept BELOW after moving to "top"
        // would carry two contradicting states.
        if (!stayState(previous).isEmpty())
            QTRY_VERIFY2_WITH_TIMEOUT(
                !states(*view).contains(stayState(previous)), described().constData(), X11Probe::WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(states(*view).count(SkipTaskbar), 1, X11Probe::WaitMs);
        QCOMPARE(states(*view).count(SkipPager), 1);
        QTRY_COMPARE_WITH_TIMEOUT(view->geometry(), geometry, X11Probe::WaitMs);
    }
}

void TestLayerHints::hiddenWindowKeepsItsStatesAndStaysHidden_data()
{
    QTest::addColumn<QString>("layer");
    QTest::addColumn<bool>("shownBefore");

    for (const QString &layer : {u"top"_s, u"normal"_s, u"bottom"_s}) {
        // addRow() formats its row name like printf. The three layers with two histories each give
        // six rows, such as "top, hidden again".
        QTest::addRow("%s, never shown", qPrintable(layer)) << layer << false;
        QTest::addRow("%s, hidden again", qPrintable(layer)) << layer << true;
    }
}

void TestLayerHints::hiddenWindowKeepsItsStatesAndStaysHidden()
{
    QFETCH(QString, layer);
    QFETCH(bool, shownBefore);

    const QRect geometry(200, 200, 280, 400);
    const auto view = noteView(geometry);
    if (shownBefore) {
        view->show();
        // Waits until the window is managed before hiding it. Otherwise its absence from the list
        // below could mean that the window manager had not noticed it yet.
        QTRY_VERIFY_WITH_TIMEOUT(X11Probe::stackingOrder().contains(view->winId()), X11Probe::WaitMs);
        view->hide();
        // The window manager lets go of the window and takes its states away.
        QTRY_VERIFY_WITH_TIMEOUT(!X11Probe::stackingOrder().contains(view->winId()), X11Probe::WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(states(*view).isEmpty(), X11Probe::WaitMs);
    }
    // Creates the native window without showing it, so that a window that was not shown before has
    // an id to write properties to.
    view->create();
    // The seed holds a foreign atom and the taskbar atom twice. Applying the layer must keep the
    // foreign one, reduce the taskbar atom from two to one and add the missing pager atom.
    X11Probe::setStates(view->winId(), {u"_QUILLET_TEST_STATE"_s, SkipTaskbar, SkipTaskbar});

    // Activation is requested here although the window is hidden; the check further down expects
    // that this does not show it.
    m_applier.applyWindowLayer(view.get(), layer, false, true);
    m_applier.applyLayerHints(view.get(), layer);

    QTRY_COMPARE_WITH_TIMEOUT(states(*view).count(SkipPager), 1, X11Probe::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(windowType(*view), NormalType, X11Probe::WaitMs);
    QCOMPARE(states(*view).count(SkipTaskbar), 1);
    QVERIFY(states(*view).contains(u"_QUILLET_TEST_STATE"_s));
    QVERIFY(!view->isVisible());
    QCOMPARE(view->flags(), WindowLayers::layerWindowFlags(layer, false));
    QCOMPARE(view->geometry(), geometry);
}

QUILLET_TEST_MAIN(TestLayerHints)
#include "tst_layerhints.moc"
