/*
 * Runs the launcher client against a launcher double on the session bus and checks how "top" note
 * windows react on a real X11 desktop. The double announces a visibility change, the client's
 * connection brings it to LauncherReceiver, and the receiver re-applies the layer to its windows
 * through the applier. Results are checked twice, in Qt's window flags and in the state atoms and
 * stacking order that X11Probe reads from the server. As signals and window manager work arrive
 * later, most of these checks poll with a timeout.
 */
#include "LauncherDouble.h"
#include "LayerTestSupport.h"
#include "TestMain.h"
#include "X11Probe.h"
#include "peers/LauncherClient.h"
#include "platform/WindowHints.h"
#include "windows/WindowLayers.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace LayerTestSupport;

namespace {

// The ordinary rectangle covers the note completely: x from 200 to 839 around 300 to 579, and y
// from 150 to 629 around 200 to 599. Which of the two is in front is therefore a real question of
// stacking.
const QRect NoteGeometry(300, 200, 280, 400);
const QRect OrdinaryGeometry(200, 150, 640, 480);
const QString AboveState = u"_NET_WM_STATE_ABOVE"_s;

// Qt's side of the state: the flag as last set on the window, whether or not the window manager
// has acted on it yet.
bool staysOnTop(const QWindow &window)
{
    return window.flags().testFlag(Qt::WindowStaysOnTopHint);
}

// The server's side of the state. It can lag behind the Qt flag, so the tests poll it.
bool aboveStateSet(const QWindow &window)
{
    return X11Probe::atomNames(window.winId(), "_NET_WM_STATE").contains(AboveState);
}

// An object at the launcher's path that lacks its interface: every property read fails.
class BrokenLauncher final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.NotTheLauncher")
};

} // namespace

// What the application does with the launcher's signal: the last value it saw, and "top"
// note windows re-applied without activation when the value changes.
class LauncherReceiver final : public QObject
{
    Q_OBJECT

public:
    // Keeps a reference to the applier, which must outlive the receiver. The initial value decides
    // what counts as the first change: starting from true, a signal with true is a repetition.
    LauncherReceiver(const WindowLayerApplier &applier, bool initiallyVisible)
        : m_applier(applier)
        , m_launcherVisible(initiallyVisible)
    { }

    void addTopWindow(QWindow *window) { m_topWindows.append(window); }
    bool launcherVisible() const { return m_launcherVisible; }
    // Every value the signal brought, repeated ones included.
    const QList<bool> &received() const { return m_received; }
    // How many values differed from the one before.
    int changes() const { return m_changes; }

private Q_SLOTS:
    // Records the value before comparing it, so that a test can tell a repeated signal from one
    // that did not arrive. Starting from false, the values true, true, false give three received
    // entries and two changes.
    void handleLauncherVisibleChanged(bool visible)
    {
        m_received.append(visible);
        if (visible == m_launcherVisible)
            return;
        m_launcherVisible = visible;
        ++m_changes;
        // The QPointer entries become null when their window is destroyed, so a window may go away
        // before its receiver does.
        for (QWindow *window : std::as_const(m_topWindows)) {
            if (window)
                m_applier.applyWindowLayer(window, u"top"_s, m_launcherVisible, false);
        }
    }

private:
    const WindowLayerApplier &m_applier;
    bool m_launcherVisible;
    QList<QPointer<QWindow>> m_topWindows;
    QList<bool> m_received;
    int m_changes = 0;
};

// The launcher client against a double of the launcher, and "top" note windows giving way
// to an open launcher.
class TestLauncher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots as tests. initTestCase() runs once at the start and a failure
    // there skips the rest, init() runs before each test function and data row, and a slot ending
    // in _data supplies the rows for the slot of the same name.
    void initTestCase();
    void init();

    void readVisible_data();
    void readVisible();
    void missingLauncherReadsAsAbsentQuietly();
    void brokenLauncherIsReported();
    void signalReachesReceiverSlot();
    void signalReachesReceiverOnceLauncherStartsLater();

    void openLauncherDropsStayOnTopAtOpening_data();
    void openLauncherDropsStayOnTopAtOpening();
    void launcherSignalTogglesStayOnTopWithoutActivation();
    void repeatedLauncherValueChangesNothing();

private:
    WindowLayerApplier m_applier {createWindowHints()};
};

void TestLauncher::initTestCase()
{
    // On xcb winId() is the X11 window id, which X11Probe relies on when it looks the window up
    // over its own connection.
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TestLauncher::init()
{
    // The pattern matches any warning, so an unexpected one fails the running test. Qt Test drops
    // such patterns when a test function ends, which is why this is set in init() and not once in
    // initTestCase().
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestLauncher::readVisible_data()
{
    QTest::addColumn<bool>("visible");

    QTest::newRow("hidden") << false;
    QTest::newRow("visible") << true;
}

void TestLauncher::readVisible()
{
    QFETCH(bool, visible);

    LauncherDouble launcher(visible);
    QVERIFY(launcher.start());

    QCOMPARE(LauncherClient().readVisible(), std::optional<bool>(visible));
}

void TestLauncher::missingLauncherReadsAsAbsentQuietly()
{
    // failOnWarning: an absent launcher is no failure worth a warning.
    QCOMPARE(LauncherClient().readVisible(), std::nullopt);
    // Connecting has to succeed, also without a warning, while no launcher owns the service name.
    LauncherReceiver receiver(m_applier, false);
    QVERIFY(LauncherClient().connectVisibleChanged(&receiver, SLOT(handleLauncherVisibleChanged(bool))));
}

void TestLauncher::brokenLauncherIsReported()
{
    BrokenLauncher broken;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is registered before the name, so that whoever sees the service finds something
    // at its path.
    QVERIFY(bus.registerObject(LauncherDouble::path(), &broken, QDBusConnection::ExportAllContents));
    QVERIFY(bus.registerService(LauncherDouble::service()));

    // Exempts this one warning from failOnWarning and also demands it: the test fails if the
    // message does not appear.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"D-Bus call Get Visible of org\\.deepin\\.dde\\.Launcher1 failed"_s));
    const std::optional<bool> visible = LauncherClient().readVisible();

    // Cleans up before comparing, because a failing QCOMPARE returns from the function at once and
    // would leave the name taken for the following tests.
    bus.unregisterService(LauncherDouble::service());
    bus.unregisterObject(LauncherDouble::path());
    QCOMPARE(visible, std::nullopt);
}

void TestLauncher::signalReachesReceiverSlot()
{
    LauncherDouble launcher(false);
    QVERIFY(launcher.start());
    LauncherReceiver receiver(m_applier, false);
    QVERIFY(LauncherClient().connectVisibleChanged(&receiver, SLOT(handleLauncherVisibleChanged(bool))));

    launcher.setVisible(true);
    // The signal is delivered through the event loop, so the list is polled. Waiting here before
    // sending the next value also ties each entry to its own call.
    QTRY_COMPARE_WITH_TIMEOUT(receiver.received(), QList<bool>({true}), X11Probe::WaitMs);
    launcher.setVisible(false);
    QTRY_COMPARE_WITH_TIMEOUT(receiver.received(), QList<bool>({true, false}), X11Probe::WaitMs);
}

void TestLauncher::signalReachesReceiverOnceLauncherStartsLater()
{
    // The receiver subscribes before the service exists, so the subscription must take hold for a
    // launcher that claims the name later.
    LauncherReceiver receiver(m_applier, false);
    QVERIFY(LauncherClient().connectVisibleChanged(&receiver, SLOT(handleLauncherVisibleChanged(bool))));
    LauncherDouble launcher(false);
    QVERIFY(launcher.start());

    launcher.setVisible(true);
    QTRY_COMPARE_WITH_TIMEOUT(receiver.received(), QList<bool>({true}), X11Probe::WaitMs);
}

void TestLauncher::openLauncherDropsStayOnTopAtOpening_data()
{
    QTest::addColumn<bool>("launcherRunning");
    QTest::addColumn<bool>("launcherVisible");
    QTest::addColumn<bool>("expectedOnTop");

    QTest::newRow("launcher open") << true << true << false;
    QTest::newRow("launcher closed") << true << false << true;
    QTest::newRow("no launcher") << false << false << true;
}

void TestLauncher::openLauncherDropsStayOnTopAtOpening()
{
    QFETCH(bool, launcherRunning);
    QFETCH(bool, launcherVisible);
    QFETCH(bool, expectedOnTop);

    // In the "no launcher" row the double is built but not started. Nothing answers on the bus
    // then, and value_or(false) treats the absent launcher as a closed one.
    LauncherDouble launcher(launcherVisible);
    if (launcherRunning)
        QVERIFY(launcher.start());
    const bool visible = LauncherClient().readVisible().value_or(false);

    const auto note = noteView(NoteGeometry);
    openWithLayer(m_applier, note.get(), u"top"_s, visible);
    QVERIFY(QTest::qWaitForWindowExposed(note.get(), X11Probe::WaitMs));

    // The flag is set synchronously and can be compared at once, while the window manager's state
    // may follow later.
    QCOMPARE(staysOnTop(*note), expectedOnTop);
    QTRY_COMPARE_WITH_TIMEOUT(aboveStateSet(*note), expectedOnTop, X11Probe::WaitMs);
}

void TestLauncher::launcherSignalTogglesStayOnTopWithoutActivation()
{
    LauncherDouble launcher(false);
    QVERIFY(launcher.start());
    LauncherReceiver receiver(m_applier, LauncherClient().readVisible().value_or(false));
    QVERIFY(LauncherClient().connectVisibleChanged(&receiver, SLOT(handleLauncherVisibleChanged(bool))));

    const auto note = noteView(NoteGeometry);
    receiver.addTopWindow(note.get());
    openWithLayer(m_applier, note.get(), u"top"_s, receiver.launcherVisible());
    // The note has to become active first. Otherwise its late activation could take the focus back
    // from the ordinary window that is brought to the front next.
    QVERIFY(X11Probe::waitUntilActive(note.get()));
    const auto ordinary = ordinaryView(OrdinaryGeometry);
    QVERIFY(X11Probe::bringToFront(ordinary.get()));
    // Created after both windows have settled, so that it records the focus changes that happen
    // while the launcher opens and closes and not those of the setup.
    QSignalSpy focusChanges(qGuiApp, &QGuiApplication::focusWindowChanged);

    launcher.setVisible(true);
    QTRY_VERIFY_WITH_TIMEOUT(!staysOnTop(*note), X11Probe::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!aboveStateSet(*note), X11Probe::WaitMs);
    // Back among ordinary windows without being raised: the active window stays in front.
    QTRY_VERIFY_WITH_TIMEOUT(X11Probe::isStackedAbove(ordinary->winId(), note->winId()), X11Probe::WaitMs);
    launcher.setVisible(false);
    QTRY_VERIFY_WITH_TIMEOUT(staysOnTop(*note), X11Probe::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(aboveStateSet(*note), X11Probe::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(X11Probe::isStackedAbove(note->winId(), ordinary->winId()), X11Probe::WaitMs);

    // One change for opening and one for closing. The remaining checks make sure that setting the
    // flags twice neither hid or moved the note nor took the focus from the ordinary window.
    QCOMPARE(receiver.changes(), 2);
    QVERIFY(note->isVisible());
    QCOMPARE(note->geometry(), NoteGeometry);
    QCOMPARE(X11Probe::activeWindow(), ordinary->winId());
    QVERIFY(focusChanges.isEmpty());
}

void TestLauncher::repeatedLauncherValueChangesNothing()
{
    LauncherDouble launcher(true);
    QVERIFY(launcher.start());
    LauncherReceiver receiver(m_applier, LauncherClient().readVisible().value_or(false));
    QVERIFY(receiver.launcherVisible());
    QVERIFY(LauncherClient().connectVisibleChanged(&receiver, SLOT(handleLauncherVisibleChanged(bool))));
    const auto note = noteView(NoteGeometry);
    receiver.addTopWindow(note.get());
    openWithLayer(m_applier, note.get(), u"top"_s, receiver.launcherVisible());
    QVERIFY(X11Probe::waitUntilActive(note.get()));
    const auto ordinary = ordinaryView(OrdinaryGeometry);
    QVERIFY(X11Probe::bringToFront(ordinary.get()));
    // Taken after the ordinary window is active, as the order that the repeated signals must leave
    // untouched.
    const QList<WId> stacking = X11Probe::stackingOrder();

    launcher.setVisible(true);
    launcher.setVisible(true);
    // Waits until both repetitions have arrived. Without it the checks below could pass simply
    // because nothing had been delivered yet.
    QTRY_COMPARE_WITH_TIMEOUT(receiver.received().size(), 2, X11Probe::WaitMs);

    QCOMPARE(receiver.changes(), 0);
    QVERIFY(!staysOnTop(*note));
    QCOMPARE(X11Probe::stackingOrder(), stacking);
    QCOMPARE(X11Probe::activeWindow(), ordinary->winId());
}

// The moc include that follows is needed because the classes with Q_OBJECT are defined in this
// source file and not in a header.
QUILLET_TEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
