// A note window moved a moment before the app is told to quit: the app stores a window's
// geometry 350 ms after its last change, and an orderly quit must not drop a change still
// waiting for that.

#include "DesktopApp.h"
#include "DesktopInput.h"
#include "TestMain.h"
#include "X11Probe.h"

#include <QRegularExpression>
#include <QTest>

using namespace DesktopTest;
using namespace ProcessTest;

namespace {

const QString NoteId = QStringLiteral("1741597200000");
const QRect NoteGeometry(400, 200, 300, 420);

} // namespace

class LateMoveTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void moveJustBeforeQuitIsStored_data();
    void moveJustBeforeQuitIsStored();
};

void LateMoveTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void LateMoveTest::moveJustBeforeQuitIsStored_data()
{
    QTest::addColumn<int>("signalNumber");

    // A logout, Ctrl+C in a terminal, a closed terminal.
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void LateMoveTest::moveJustBeforeQuitIsStored()
{
    QFETCH(int, signalNumber);

    DesktopApp app;
    QVERIFY(app.isValid());
    QVERIFY(
        app.seedNotes({noteRecord(NoteId,
                                  NoteGeometry,
                                  QStringLiteral("normal"),
                                  true,
                                  QStringLiteral("2025-03-10T09:00:00"),
                                  {todoRecord(QStringLiteral("1741597200001"), QStringLiteral("Water the plants"))})}));
    QVERIFY2(app.start({QStringLiteral("--autostart")}), app.describe().constData());
    const WId window = app.waitForOnlyWindow();
    QVERIFY2(window, app.describe().constData());
    QCOMPARE(X11Probe::rootGeometry(window), NoteGeometry);

    const QPoint target = NoteGeometry.topLeft() + QPoint(260, 150);
    DesktopInput::moveWindow(window, target);
    QTRY_COMPARE_WITH_TIMEOUT(X11Probe::rootGeometry(window).topLeft(), target, X11Probe::WaitMs);
    // At once: the app's own save of the move is still 350 ms away.
    QVERIFY2(app.quit(signalNumber), app.describe().constData());
    QVERIFY2(app.process().hasLine(infoLine(quitLine(signalNumber))), app.describe().constData());
    QCOMPARE(app.process().problemLines(), QStringList());

    QCOMPARE(storedGeometry(app.note(NoteId)), QRect(target, NoteGeometry.size()));
}

QUILLET_TEST_MAIN(LateMoveTest)
#include "tst_late_move.moc"
