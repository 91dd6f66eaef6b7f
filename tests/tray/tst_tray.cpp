// The tray icon of the real app, as the dock's tray host sees it: a StatusNotifierItem with
// its tooltip and menu, the click that brings a note forward, the summary balloons and quit.

#include "../summary/AssistantDouble.h"
#include "DesktopApp.h"
#include "TrayDoubles.h"
#include "TrayItemClient.h"
#include "X11Probe.h"

#include <QTest>

using namespace DesktopTest;
using namespace ProcessTest;
using namespace Qt::Literals::StringLiterals;

namespace {

// The same text is expected as the tooltip, as the title of two windows and as the heading of the
// balloons.
const QString AppName = u"Quillet待办"_s;

// The hidden note has the latest date, so picking the newest note without asking whether it is
// shown would pick the wrong one. "newer" starts on the top layer, so that a click has a layer to
// change. Tests that need a store without a shown note take the third record alone.
QJsonArray threeNotes()
{
    return {
        noteRecord(u"older"_s, QRect(100, 100, 280, 400), u"normal"_s, true, u"2025-01-01T09:00:00"_s),
        noteRecord(u"newer"_s, QRect(500, 100, 280, 400), u"top"_s, true, u"2025-03-01T09:00:00"_s),
        noteRecord(u"hidden"_s, QRect(900, 100, 280, 400), u"normal"_s, false, u"2025-05-01T09:00:00"_s),
    };
}

} // namespace

// Each test starts the app as a process of its own, acts on it through the bus as a tray host
// would, and checks the result from outside: X11 windows, stored notes, recorded balloons and the
// process log. The bus doubles must serve before the app starts, because it looks for a tray host
// to register with.
class TrayTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Made anew for each test and data row, so the lists of items and balloons start empty and
        // the first entry belongs to this test's app.
        m_watcher = std::make_unique<StatusNotifierWatcherDouble>();
        m_notifications = std::make_unique<NotificationsDouble>();
        QVERIFY(m_watcher->isServing());
        QVERIFY(m_notifications->isServing());
    }

    // Runs after a failed test too, so the bus names are given up before the next init() claims
    // them again.
    void cleanup()
    {
        m_notifications.reset();
        m_watcher.reset();
    }

    void theItemShowsTheTooltipAndTheMenu()
    {
        DesktopApp app;
        QVERIFY(app.seedNotes(threeNotes()));
        QVERIFY2(startWithTray(app, {u"--autostart"_s}), app.describe().constData());
        // constFirst() needs a list that is not empty; startWithTray() has already waited for the
        // item.
        const TrayItemClient item(m_watcher->registeredItems().constFirst());
        QCOMPARE(item.toolTipTitle(), AppName);
        // Compares the order and the separators too, so an entry that is added, moved or renamed
        // has to be changed here as well.
        QCOMPARE(item.menuEntries(),
                 QStringList({u"打开主窗口"_s,
                              u"新建桌面待办页"_s,
                              u"separator"_s,
                              u"AI总结本周"_s,
                              u"AI总结本月"_s,
                              u"separator"_s,
                              u"反馈建议"_s,
                              u"设置"_s,
                              u"退出"_s}));
        endApp(app);
    }

    void aClickRaisesTheNewestShownNoteOnTheNormalLayer()
    {
        DesktopApp app;
        QVERIFY(app.seedNotes(threeNotes()));
        QVERIFY2(startWithTray(app, {u"--autostart"_s}), app.describe().constData());
        // Only two places are expected: the hidden note at x = 900 gets no window.
        QVERIFY2(app.waitForWindowsAt({QRect(100, 100, 280, 400), QRect(500, 100, 280, 400)}),
                 app.describe().constData());
        const WId newer = app.windowAt(QRect(500, 100, 280, 400));
        // The note has to be on top before the click, or the change to the normal layer would
        // prove nothing.
        QCOMPARE(layerOnX(newer), u"top"_s);
        const QString updatedBefore = app.note(u"newer"_s).value(u"updatedDate"_s).toString();

        QVERIFY(TrayItemClient(m_watcher->registeredItems().constFirst()).activate());
        // The stored layer, the layer on X and the active window change one after another in other
        // processes, so each is waited for.
        QTRY_COMPARE(app.note(u"newer"_s).value(u"windowLayer"_s).toString(), u"normal"_s);
        QTRY_COMPARE(layerOnX(newer), u"normal"_s);
        QTRY_COMPARE(X11Probe::activeWindow(), newer);
        // Raising a note is not an edit: its date stays, or each click would alter the order by
        // which the newest note is chosen.
        QCOMPARE(app.note(u"newer"_s).value(u"updatedDate"_s).toString(), updatedBefore);
        QCOMPARE(app.note(u"older"_s).value(u"windowLayer"_s).toString(), u"normal"_s);
        endApp(app);
    }

    void aClickWithNoShownNoteCreatesOne()
    {
        DesktopApp app;
        // The only stored note is hidden, so the click finds nothing to raise.
        QVERIFY(app.seedNotes({threeNotes().at(2)}));
        // This start shows the settings window only.
        QVERIFY2(startWithTray(app, {u"--settings"_s}), app.describe().constData());
        // The settings window has to be there before the click; otherwise it could be taken for
        // the window the click opens.
        QVERIFY2(waitFor([&] { return app.windows().size() == 1; }), app.describe().constData());

        QVERIFY(TrayItemClient(m_watcher->registeredItems().constFirst()).activate());
        QVERIFY2(waitFor([&] { return app.windows().size() == 2; }), app.describe().constData());
        // The hidden note and the new one: the click must create a note, not show the hidden one.
        QTRY_COMPARE(app.notes().size(), 2);
        endApp(app);
    }

    // Each entry that opens a window, from a start that shows the settings window only.
    void theWindowEntriesOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("title");
        // One note is seeded, so 1 means that the entry stored nothing and 2 that it made a note.
        QTest::addColumn<int>("storedNotes");
        QTest::newRow("打开主窗口") << u"打开主窗口"_s << AppName << 1;
        QTest::newRow("反馈建议") << u"反馈建议"_s << AppName << 1;
        // The empty title means that the title is not checked for this row.
        QTest::newRow("新建桌面待办页") << u"新建桌面待办页"_s << QString() << 2;
    }

    void theWindowEntriesOpenTheirWindows()
    {
        QFETCH(QString, entry);
        QFETCH(QString, title);
        QFETCH(int, storedNotes);
        DesktopApp app;
        QVERIFY(app.seedNotes({threeNotes().at(2)}));
        QVERIFY2(startWithTray(app, {u"--settings"_s}), app.describe().constData());
        QVERIFY2(waitFor([&] { return app.windows().size() == 1; }), app.describe().constData());
        // Kept from before the click, so that this very window can be closed further down.
        const WId settings = app.windows().constFirst();
        QCOMPARE(X11Probe::windowTitle(settings), u"设置"_s);

        QVERIFY(TrayItemClient(m_watcher->registeredItems().constFirst()).clickEntry(entry));
        QVERIFY2(waitFor([&] { return app.windows().size() == 2; }, X11Probe::WaitMs), app.describe().constData());
        // Takes the window opened last to be the last in the list.
        const WId opened = app.windows().constLast();
        if (!title.isEmpty())
            QCOMPARE(X11Probe::windowTitle(opened), title);
        QTRY_COMPARE(app.notes().size(), storedNotes);

        // "设置" brings the one settings window back instead of opening another.
        X11Probe::requestClose(settings);
        // The old window has to be out of sight before "设置" is clicked, or it would satisfy the
        // count below by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!X11Probe::isViewable(settings), X11Probe::WaitMs);
        QVERIFY(TrayItemClient(m_watcher->registeredItems().constFirst()).clickEntry(u"设置"_s));
        // Reads the window list afresh on each call, because it is polled while windows come and
        // go.
        const auto titled = [&](const QString &wanted) {
            const QList<WId> shown = app.windows();
            return std::count_if(
                shown.cbegin(), shown.cend(), [&](WId window) { return X11Probe::windowTitle(window) == wanted; });
        };
        QVERIFY2(waitFor([&] { return titled(u"设置"_s) == 1; }, X11Probe::WaitMs), app.describe().constData());
        // The opened window and the settings window make two. Watching for 500 ms catches a second
        // settings window that appears late.
        QVERIFY(holdsFor([&] { return app.windows().size() == 2; }, 500));
        endApp(app);
    }

    void theSummaryEntriesShowTheirMessageInABalloon_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<AssistantDouble::Mode>("assistant");
        QTest::addColumn<QString>("message");
        // The start of each warning the app logs.
        QTest::addColumn<QStringList>("expectedProblems");
        QTest::newRow("week") << u"AI总结本周"_s << AssistantDouble::Mode::Accepting << u"已发送到 UOS AI 助手"_s
                              << QStringList();
        QTest::newRow("month") << u"AI总结本月"_s << AssistantDouble::Mode::Accepting << u"已发送到 UOS AI 助手"_s
                               << QStringList();
        // The assistant answers with an error, so both ways of handing over the prompt fail, each
        // with a warning, and the balloon reports the failure.
        QTest::newRow("month, hand-over failed")
            << u"AI总结本月"_s << AssistantDouble::Mode::ErrorReply << u"发送到Quillet同学失败，请稍后重试"_s
            << QStringList {u"warning: UOS AI native prompt interface unavailable: "_s,
                            u"warning: UOS AI compatibility prompt delivery failed: "_s};
    }

    void theSummaryEntriesShowTheirMessageInABalloon()
    {
        QFETCH(QString, entry);
        QFETCH(AssistantDouble::Mode, assistant);
        QFETCH(QString, message);
        QFETCH(QStringList, expectedProblems);
        // Has to serve before the entry is clicked, since the app calls it as a result of the
        // click.
        const AssistantDouble assistantDouble(assistant);
        QVERIFY(assistantDouble.isServing());
        DesktopApp app;
        QVERIFY(app.seedNotes(threeNotes()));
        QVERIFY2(startWithTray(app, {u"--settings"_s}), app.describe().constData());

        QVERIFY(TrayItemClient(m_watcher->registeredItems().constFirst()).clickEntry(entry));
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications->notifications().size(), 1, X11Probe::WaitMs);
        const NotificationsDouble::Notification balloon = m_notifications->notifications().constFirst();
        QCOMPARE(balloon.summary, AppName);
        QCOMPARE(balloon.body, message);
        QCOMPARE(balloon.timeoutMs, 10000);
        QVERIFY(!assistantDouble.calls().isEmpty());
        // The native interface is tried first in every row, also where the hand-over fails
        // afterwards.
        QCOMPARE(assistantDouble.calls().constFirst().member, u"dockInputPrompt"_s);
        // The process has to end before its log is counted, so that warnings logged on the way out
        // are included.
        QVERIFY2(app.quit(), app.describe().constData());
        const QStringList problems = app.process().problemLines();
        // Equal sizes come first: they rule out unexpected warnings and keep the index below
        // within expectedProblems.
        QCOMPARE(problems.size(), expectedProblems.size());
        for (qsizetype i = 0; i < problems.size(); ++i)
            QVERIFY2(problems.at(i).startsWith(expectedProblems.at(i)), qPrintable(problems.at(i)));
    }

    void quitEndsTheProcessCleanly()
    {
        DesktopApp app;
        QVERIFY(app.seedNotes(threeNotes()));
        QVERIFY2(startWithTray(app, {u"--autostart"_s}), app.describe().constData());
        // Quitting is tested with the notes on screen, not in the middle of the start.
        QVERIFY2(app.waitForWindowsAt({QRect(100, 100, 280, 400), QRect(500, 100, 280, 400)}),
                 app.describe().constData());

        QVERIFY(TrayItemClient(m_watcher->registeredItems().constFirst()).clickEntry(u"退出"_s));
        QVERIFY2(app.process().waitForExit(), app.describe().constData());
        QVERIFY2(app.process().exitedCleanly(), app.describe().constData());
        QCOMPARE(app.process().problemLines(), QStringList());
        // Quitting closes the windows but must not delete notes, the hidden one included.
        QCOMPARE(app.notes().size(), 3);
    }

    void quitStoresWhatIsBeingTyped()
    {
        const QString typed = u"Call the plumber"_s;
        // The keyboard borrows spare keys for the characters it types, so it is checked before the
        // app is started.
        const DesktopInput::Keyboard keyboard({typed});
        QVERIFY2(keyboard.isValid(), "too few spare keys for the characters");
        DesktopApp app;
        const QRect geometry(100, 100, 280, 400);
        QVERIFY(app.seedNotes({noteRecord(u"typed"_s,
                                          geometry,
                                          u"normal"_s,
                                          true,
                                          u"2025-01-01T09:00:00"_s,
                                          {todoRecord(u"1735722000000"_s, QString())})}));
        QVERIFY2(startWithTray(app, {u"--autostart"_s}), app.describe().constData());
        const WId window = app.waitForOnlyWindow();
        QVERIFY2(window, app.describe().constData());
        // The blank row shows its placeholder "新待办" up to about 95 px into the window.
        const QRect placeholder(50, 52, 60, 20);
        // Waits until the placeholder is drawn, so that the typing does not go to a window that is
        // not ready.
        QVERIFY2(waitFor([&] { return showsContent(window, placeholder); }), app.describe().constData());
        // The last rectangle begins at x = 105, beyond the placeholder's end at about 95, so
        // anything drawn there comes from the typed text.
        const TypingPlace blankRow {0, placeholder.center(), QRect(105, 54, 20, 16)};
        QVERIFY2(typeInto(window, blankRow, keyboard, typed), app.describe().constData());

        // No Enter, and no waiting for the pause that stores the typing.
        QVERIFY(TrayItemClient(m_watcher->registeredItems().constFirst()).clickEntry(u"退出"_s));
        QVERIFY2(app.process().waitForExit(), app.describe().constData());
        QVERIFY2(app.process().exitedCleanly(), app.describe().constData());
        // The text was still unsaved in the row when the entry was clicked, so quitting itself has
        // to store it.
        QCOMPARE(todoTexts(app.note(u"typed"_s)), QStringList {typed});
    }

private:
    // Starts the app and waits until its item registered with the tray host.
    bool startWithTray(DesktopApp &app, const QStringList &arguments)
    {
        // If the start fails, the wait is skipped and the test fails at once. The wait works
        // because init() made a new watcher, whose list is empty until this app registers.
        return app.start(arguments) && waitFor([this] { return !m_watcher->registeredItems().isEmpty(); });
    }

    std::unique_ptr<StatusNotifierWatcherDouble> m_watcher;
    std::unique_ptr<NotificationsDouble> m_notifications;
};

QTEST_MAIN(TrayTest)
#include "tst_tray.moc"
