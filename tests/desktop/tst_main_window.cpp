// The main window of the real app as the window manager sees it: opened by a forwarded
// "--list", raised again by the next one while it shows, hidden (not closed) by its close
// request, and built afresh by the next "--list" after that; and opened over stores far
// larger than usual, which must leave the app answering launches and SIGTERM.

#include "DesktopApp.h"
#include "TestMain.h"
#include "X11Probe.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>

using namespace DesktopTest;
using namespace ProcessTest;
using namespace Qt::Literals::StringLiterals;

namespace {

const QRect NoteGeometry(100, 100, 280, 400);

// Hands `arguments` to the running app as a second launch does.
bool forward(const DesktopApp &app, const QStringList &arguments)
{
    PrivateHome home;
    AppProcess second(appEnvironment(home.path(), app.runtime().path()));
    return home.isValid() && second.start(arguments) && second.waitForExit() && second.exitedCleanly();
}

WId waitForMainWindow(const DesktopApp &app, WId other = 0)
{
    WId window = 0;
    waitFor(
        [&] {
            window = app.mainWindow();
            return window != 0 && window != other && X11Probe::isViewable(window);
        },
        X11Probe::WaitMs);
    return window != other ? window : 0;
}

// A todo of 600,000 characters (Chinese and ASCII, no line break) and a short one.
QJsonArray longTodoNote()
{
    QString text;
    while (text.size() < 600000)
        text += u"很长的待办 long todo text "_s;
    return {noteRecord(u"long"_s,
                       NoteGeometry,
                       u"normal"_s,
                       false,
                       u"2025-01-01T09:00:00"_s,
                       {todoRecord(u"t1"_s, text.left(600000)), todoRecord(u"t2"_s, u"短的"_s)})};
}

QJsonArray manyNotes(int count)
{
    QJsonArray notes;
    for (int i = 0; i < count; ++i) {
        const QString created = QDateTime(QDate(2025, 1, 1), QTime(0, 0)).addSecs(i).toString(Qt::ISODate);
        const QString id = QString::number(i + 1);
        notes.append(
            noteRecord(id,
                       NoteGeometry,
                       u"normal"_s,
                       false,
                       created,
                       {todoRecord(id + u"a"_s, u"准备会议材料 "_s + id), todoRecord(id + u"b"_s, u"回复邮件"_s)}));
    }
    return notes;
}

} // namespace

class MainWindowTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listOpensRaisesHidesAndRebuildsTheMainWindow()
    {
        DesktopApp app;
        QVERIFY(app.seedNotes({noteRecord(u"n1"_s, NoteGeometry, u"normal"_s, true, u"2025-01-01T09:00:00"_s)}));
        QVERIFY2(app.start({u"--autostart"_s}), app.describe().constData());
        QVERIFY2(app.waitForWindowsAt({NoteGeometry}), app.describe().constData());

        QVERIFY(forward(app, {u"--list"_s}));
        const WId first = waitForMainWindow(app);
        QVERIFY2(first != 0, app.describe().constData());
        QCOMPARE(X11Probe::rootGeometry(first).size(), QSize(960, 680));
        QCOMPARE(X11Probe::windowClass(first).value(0), u"quillet-todo"_s);
        QCOMPARE(X11Probe::windowTitle(first), u"Quillet待办"_s);
        QCOMPARE(X11Probe::frameExtents(first), QList<unsigned long>({0, 0, 0, 0}));
        QTRY_COMPARE_WITH_TIMEOUT(X11Probe::activeWindow(), first, X11Probe::WaitMs);

        // Behind the note, a second "--list" brings the same window back to the front.
        const WId note = app.windowAt(NoteGeometry);
        QVERIFY(activateAndKeep(note));
        QVERIFY(forward(app, {u"--list"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(X11Probe::activeWindow(), first, X11Probe::WaitMs);
        QVERIFY(X11Probe::isStackedAbove(first, note));
        QCOMPARE(app.mainWindow(), first);

        // Closing hides it; the app keeps running.
        X11Probe::requestClose(first);
        QTRY_VERIFY_WITH_TIMEOUT(!X11Probe::isViewable(first), X11Probe::WaitMs);
        QVERIFY(app.process().isRunning());

        QVERIFY(forward(app, {u"--list"_s}));
        const WId second = waitForMainWindow(app, first);
        QVERIFY2(second != 0, app.describe().constData());
        QVERIFY(!X11Probe::isViewable(first));
        QCOMPARE(X11Probe::rootGeometry(second).size(), QSize(960, 680));
        endApp(app);
    }

    void largeStoresOpenTheMainWindowAndTheAppStillAnswers_data()
    {
        QTest::addColumn<QJsonArray>("notes");
        QTest::addColumn<bool>("wrapping");
        // Without wrapping, the one line of the todo was laid out whole, for minutes.
        QTest::newRow("a 600,000-character todo, one line") << longTodoNote() << false;
        QTest::newRow("10,000 notes") << manyNotes(10000) << true;
    }

    // The figures are bench_large_notes'; here the window must show and the app must answer.
    void largeStoresOpenTheMainWindowAndTheAppStillAnswers()
    {
        QFETCH(QJsonArray, notes);
        QFETCH(bool, wrapping);
        DesktopApp app;
        QVERIFY(app.seedNotes(notes));
        const QJsonObject settings {{u"todosWrapEnabled"_s, wrapping}};
        QVERIFY(
            writeFile(QFileInfo(app.notesPath()).dir().filePath(u"settings.json"_s), QJsonDocument(settings).toJson()));
        QVERIFY2(app.start({u"--list"_s}), qPrintable(app.process().describe()));
        const WId window = waitForMainWindow(app);
        QVERIFY2(window != 0, qPrintable(app.process().describe()));
        QCOMPARE(X11Probe::rootGeometry(window).size(), QSize(960, 680));

        // A launch forwarded while the window shows the note is routed, and SIGTERM ends the app.
        const qsizetype routedBefore = app.process().routingLines().size();
        QVERIFY(forward(app, {u"--list"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(app.process().routingLines().size(), routedBefore + 1, X11Probe::WaitMs);
        QVERIFY2(app.quit(), qPrintable(app.process().describe()));
        // The app lives long enough here to try the telemetry endpoint, which no one serves.
        QStringList problems = app.process().problemLines();
        problems.removeIf([](const QString &line) { return line.contains(u"Telemetry upload failed"_s); });
        QCOMPARE(problems, QStringList());
        QCOMPARE(app.notes().size(), notes.size());
    }
};

QUILLET_TEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
