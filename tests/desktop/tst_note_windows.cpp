// Note windows of the real app as the window manager sees them: where they open, how they are
// marked for the dock and the pager, and how each layer stacks against an ordinary window,
// also while the desktop launcher is open.

#include "DesktopApp.h"
#include "DesktopInput.h"
#include "LauncherDouble.h"
#include "TestMain.h"
#include "X11Probe.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <X11/keysym.h>

using namespace DesktopTest;
using namespace ProcessTest;

namespace {

const QString NoteId = QStringLiteral("1741597200000");
const QString AppClass = QStringLiteral("quillet-todo");
const QString SkipTaskbar = QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR");
const QString SkipPager = QStringLiteral("_NET_WM_STATE_SKIP_PAGER");

const QRect NoteGeometry(420, 180, 300, 440);
// Overlaps the note, so that the stacking decides what the user sees.
const QRect OrdinaryGeometry(300, 120, 640, 480);
// Its left part sticks out from under the ordinary window, title, header and rows included.
const QRect PeekingNoteGeometry(60, 300, 300, 440);
// Places in a note window, from its top-left corner: on the header between the title and the
// buttons, on the blank input row below the first todo, and on the empty body below the rows.
const QPoint HeaderGrabPoint(160, 23);
const QPoint InputRowPoint(80, 46 + 36 + 16);
const QPoint BodyPoint(150, 300);
// How long a stacking must hold: the app lowers a "bottom" window again 120 ms after showing it
// and writes the layer hints again 160 ms after.
constexpr int StackingSettleMs = 1000;

// An ordinary application window of the test process.
class OrdinaryWindow final : public QRasterWindow
{
public:
    explicit OrdinaryWindow(const QRect &geometry) { setGeometry(geometry); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkGray); }
};

// One visible note with a todo and, with `inputRow`, a blank row below it to type into.
QJsonArray oneNote(const QString &layer, const QRect &geometry, bool inputRow = false)
{
    QJsonArray todos {todoRecord(QStringLiteral("1741597200001"), QStringLiteral("Water the plants"))};
    if (inputRow)
        todos.append(todoRecord(QStringLiteral("1741597200002"), QString()));
    return {noteRecord(NoteId, geometry, layer, true, QStringLiteral("2025-03-10T09:00:00"), todos)};
}

// Both skip states, each exactly once.
bool skipStatesOnce(WId window)
{
    const QStringList states = X11Probe::atomNames(window, "_NET_WM_STATE");
    return states.count(SkipTaskbar) == 1 && states.count(SkipPager) == 1;
}

} // namespace

class NoteWindowsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void noteOpensAsStored_data();
    void noteOpensAsStored();
    void noteStoredOffScreenOpensOnIt_data();
    void noteStoredOffScreenOpensOnIt();
    void layerStacking_data();
    void layerStacking();
    void bottomNoteStaysBelowWhenUsed_data();
    void bottomNoteStaysBelowWhenUsed();
    void topNoteGivesWayToOpenLauncher();

private:
    // Starts the app on one visible note with `layer` at `geometry` and finds its window.
    WId openNote(DesktopApp &app, const QString &layer, const QRect &geometry, bool inputRow = false);
};

void NoteWindowsTest::initTestCase()
{
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void NoteWindowsTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

WId NoteWindowsTest::openNote(DesktopApp &app, const QString &layer, const QRect &geometry, bool inputRow)
{
    if (!app.isValid() || !app.seedNotes(oneNote(layer, geometry, inputRow))
        || !app.start({QStringLiteral("--autostart")}) || !app.waitForWindowsAt({geometry}))
        return 0;
    const WId window = app.windowAt(geometry);
    // The layer hints follow the mapping.
    return waitFor([&] { return layerOnX(window) == layer; }) ? window : 0;
}

void NoteWindowsTest::noteOpensAsStored_data()
{
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("windowType");

    QTest::newRow("top") << QStringLiteral("top") << QRect(420, 180, 300, 440)
                         << QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL");
    QTest::newRow("normal") << QStringLiteral("normal") << QRect(1210, 530, 280, 400)
                            << QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL");
    QTest::newRow("bottom") << QStringLiteral("bottom") << QRect(60, 610, 360, 250)
                            << QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL");
}

void NoteWindowsTest::noteOpensAsStored()
{
    QFETCH(QString, layer);
    QFETCH(QRect, geometry);
    QFETCH(QString, windowType);

    DesktopApp app;
    const WId window = openNote(app, layer, geometry);
    QVERIFY2(window, app.describe().constData());

    QCOMPARE(X11Probe::rootGeometry(window), geometry);
    QCOMPARE(X11Probe::windowClass(window), QStringList({AppClass, AppClass}));
    QCOMPARE(X11Probe::atomNames(window, "_NET_WM_WINDOW_TYPE"), QStringList {windowType});
    // The hints are written again after the mapping (now and 160 ms later); none of the
    // writes may add a second copy of a state.
    QVERIFY2(holdsFor([&] { return skipStatesOnce(window); }, 1000),
             qPrintable(X11Probe::atomNames(window, "_NET_WM_STATE").join(QLatin1Char(' '))));
    QCOMPARE(layerOnX(window), layer);
    QCOMPARE(storedGeometry(app.note(NoteId)), geometry);
    endApp(app);
}

void NoteWindowsTest::noteStoredOffScreenOpensOnIt_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<bool>("moved");

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::newRow("below a smaller screen") << QRect(300, screen.bottom() + 900, 300, 440) << true;
    QTest::newRow("on an unplugged left monitor") << QRect(-1500, 200, 300, 440) << true;
    QTest::newRow("47 px of the header at the left edge") << QRect(screen.left() - 253, 200, 300, 440) << true;
    QTest::newRow("48 px of the header at the left edge") << QRect(screen.left() - 252, 200, 300, 440) << false;
}

void NoteWindowsTest::noteStoredOffScreenOpensOnIt()
{
    QFETCH(QRect, stored);
    QFETCH(bool, moved);

    // Where a new note goes: 120 px from the right edge of the work area, 100 px below its top.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect expected = moved ? QRect(screen.right() - 120 - 280, screen.top() + 100, 300, 440) : stored;
    DesktopApp app;
    QVERIFY(app.isValid());
    QVERIFY(app.seedNotes(oneNote(QStringLiteral("normal"), stored)));
    QVERIFY(app.start({QStringLiteral("--autostart")}));
    QVERIFY2(app.waitForWindowsAt({expected}), app.describe().constData());
    // Until the user moves it, the stored place stays: the monitor may come back.
    QVERIFY2(holdsFor([&] { return storedGeometry(app.note(NoteId)) == stored; }, 1000), app.describe().constData());
    endApp(app);
}

void NoteWindowsTest::layerStacking_data()
{
    QTest::addColumn<QString>("layer");
    QTest::addColumn<bool>("ordinaryFirst");
    QTest::addColumn<bool>("noteAbove");

    QTest::newRow("top, ordinary window raised after it") << QStringLiteral("top") << false << true;
    QTest::newRow("top, opened over an ordinary window") << QStringLiteral("top") << true << true;
    QTest::newRow("normal, ordinary window raised after it") << QStringLiteral("normal") << false << false;
    QTest::newRow("normal, opened over an ordinary window") << QStringLiteral("normal") << true << true;
    QTest::newRow("bottom, ordinary window raised after it") << QStringLiteral("bottom") << false << false;
    QTest::newRow("bottom, opened over an ordinary window") << QStringLiteral("bottom") << true << false;
}

void NoteWindowsTest::layerStacking()
{
    QFETCH(QString, layer);
    QFETCH(bool, ordinaryFirst);
    QFETCH(bool, noteAbove);

    OrdinaryWindow ordinary(OrdinaryGeometry);
    if (ordinaryFirst)
        QVERIFY(X11Probe::bringToFront(&ordinary));
    DesktopApp app;
    const WId note = openNote(app, layer, NoteGeometry);
    QVERIFY2(note, app.describe().constData());
    if (!ordinaryFirst)
        QVERIFY(X11Probe::bringToFront(&ordinary));

    QTRY_COMPARE_WITH_TIMEOUT(X11Probe::isStackedAbove(note, ordinary.winId()), noteAbove, X11Probe::WaitMs);
    QVERIFY2(holdsFor([&] { return X11Probe::isStackedAbove(note, ordinary.winId()) == noteAbove; }, StackingSettleMs),
             "the stacking changed again");
    QCOMPARE(layerOnX(note), layer);
    endApp(app);
}

void NoteWindowsTest::bottomNoteStaysBelowWhenUsed_data()
{
    QTest::addColumn<QString>("use");

    QTest::newRow("clicked") << QStringLiteral("click");
    QTest::newRow("typed into") << QStringLiteral("type");
    QTest::newRow("dragged by its header") << QStringLiteral("drag");
}

// A bottom note that peeks out from under an ordinary window stays under it while the user
// works with it.
void NoteWindowsTest::bottomNoteStaysBelowWhenUsed()
{
    QFETCH(QString, use);

    const QString typed = QStringLiteral("Buy milk");
    const DesktopInput::Keyboard keyboard({typed});
    QVERIFY(keyboard.isValid());
    OrdinaryWindow ordinary(OrdinaryGeometry);
    QVERIFY(X11Probe::bringToFront(&ordinary));
    DesktopApp app;
    const WId note = openNote(app, QStringLiteral("bottom"), PeekingNoteGeometry, true);
    QVERIFY2(note, app.describe().constData());
    QTRY_VERIFY_WITH_TIMEOUT(X11Probe::isStackedAbove(ordinary.winId(), note), X11Probe::WaitMs);
    const QPoint origin = PeekingNoteGeometry.topLeft();

    if (use == QLatin1String("drag")) {
        const QPoint grab = origin + HeaderGrabPoint;
        DesktopInput::pressButton(grab);
        // The window manager takes the move over once the app has handled the press; until
        // then motions only move the pointer. Nudge it until the window follows.
        int nudge = 0;
        QVERIFY2(waitFor([&] {
                     DesktopInput::movePointer(grab + QPoint(0, ++nudge));
                     return waitFor([&] { return X11Probe::rootGeometry(note).topLeft() != origin; }, 100);
                 }),
                 "the window never followed the pointer");
        const QPoint offset(120, 60);
        DesktopInput::moveThroughAndRelease({grab + offset / 2, grab + offset}, 25);
        QTRY_COMPARE_WITH_TIMEOUT(X11Probe::rootGeometry(note).x(), origin.x() + offset.x(), X11Probe::WaitMs);
        // The move is stored.
        QTRY_COMPARE_WITH_TIMEOUT(storedGeometry(app.note(NoteId)), X11Probe::rootGeometry(note), X11Probe::WaitMs);
    } else {
        // Click once the input row shows its placeholder, as a person would.
        const QPoint point = origin + (use == QLatin1String("type") ? InputRowPoint : BodyPoint);
        QVERIFY2(waitFor([&] { return showsContent(note, QRect(InputRowPoint - QPoint(30, 10), QSize(60, 20))); }),
                 app.describe().constData());
        DesktopInput::click(point);
        QTRY_COMPARE_WITH_TIMEOUT(X11Probe::activeWindow(), note, X11Probe::WaitMs);
        if (use == QLatin1String("type")) {
            QVERIFY(keyboard.type(typed));
            DesktopInput::pressKey(XK_Return);
            QVERIFY2(waitFor([&] { return todoTexts(app.note(NoteId)).contains(typed); }), app.describe().constData());
        }
    }

    QTRY_VERIFY_WITH_TIMEOUT(X11Probe::isStackedAbove(ordinary.winId(), note), X11Probe::WaitMs);
    QVERIFY2(holdsFor([&] { return X11Probe::isStackedAbove(ordinary.winId(), note); }, StackingSettleMs),
             "the note came above the ordinary window");
    QCOMPARE(layerOnX(note), QStringLiteral("bottom"));
    endApp(app);
}

void NoteWindowsTest::topNoteGivesWayToOpenLauncher()
{
    LauncherDouble launcher(false);
    QVERIFY(launcher.start());
    DesktopApp app;
    const WId note = openNote(app, QStringLiteral("top"), NoteGeometry);
    QVERIFY2(note, app.describe().constData());
    OrdinaryWindow ordinary(OrdinaryGeometry);
    QVERIFY(X11Probe::bringToFront(&ordinary));
    QTRY_VERIFY_WITH_TIMEOUT(X11Probe::isStackedAbove(note, ordinary.winId()), X11Probe::WaitMs);

    launcher.setVisible(true);
    QTRY_COMPARE_WITH_TIMEOUT(layerOnX(note), QStringLiteral("normal"), X11Probe::WaitMs);
    QVERIFY(X11Probe::isViewable(note));
    QCOMPARE(X11Probe::activeWindow(), ordinary.winId());
    // No longer floating: an ordinary window raised now covers the note.
    ordinary.raise();
    QTRY_VERIFY_WITH_TIMEOUT(X11Probe::isStackedAbove(ordinary.winId(), note), X11Probe::WaitMs);

    launcher.setVisible(false);
    QTRY_COMPARE_WITH_TIMEOUT(layerOnX(note), QStringLiteral("top"), X11Probe::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(X11Probe::isStackedAbove(note, ordinary.winId()), X11Probe::WaitMs);
    QCOMPARE(X11Probe::activeWindow(), ordinary.winId());
    QVERIFY(ordinary.isActive());
    endApp(app);
}

QUILLET_TEST_MAIN(NoteWindowsTest)
#include "tst_note_windows.moc"
