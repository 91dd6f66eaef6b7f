// The main window's hosting: one window, reused while the X server shows it, built afresh once
// it was hidden, minimised or closed, and its engine gone together with it.

#include "windows/MainWindowHost.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace Qt::Literals::StringLiterals;

// TEST_SCENES_DIR has to be a string literal from the build, since the slash is joined to it at
// compile time.
QUrl scene(const QString &fileName)
{
    return QUrl::fromLocalFile(QStringLiteral(TEST_SCENES_DIR "/") + fileName);
}

// Filled by the hooks makeHost() hands out. They hold it by reference, so it has to outlive the
// host; each test declares it first for that reason.
struct Calls
{
    int wallpaperRefreshes = 0;
    int opened = 0;
    // An entry turns null once its window is deleted but stays in the list, so the size still
    // counts every window built.
    QList<QPointer<QWindow>> built;
};

// The hooks count refreshes and openings and collect windows, in the order in which Hooks declares
// them. The host goes to the caller, whose scope ends it and whatever it still owns.
std::unique_ptr<MainWindowHost> makeHost(const QUrl &url, Calls &calls, QObject *context)
{
    return std::make_unique<MainWindowHost>(context,
                                            url,
                                            MainWindowHost::Hooks {[&calls] { ++calls.wallpaperRefreshes; },
                                                                   [&calls] { ++calls.opened; },
                                                                   [&calls](QWindow *window) {
                                                                       // Before it shows, so that its first show
                                                                       // refreshes for its screen.
                                                                       QVERIFY(!window->isVisible());
                                                                       // A failed QVERIFY returns from this lambda alone:
                                                                       // the window is then missing from the list and the
                                                                       // test goes on.
                                                                       calls.built.append(window);
                                                                   }});
}

// Lets deferred deletions run.
void settle()
{
    // processEvents() does not deliver deleteLater() requests made outside a running event loop,
    // so they are sent explicitly first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// Each test makes its own host and drives it through showListWindow(), then compares listWindow()
// and listEngine() with what the hooks recorded. The windows are really shown, so a test waits for
// exposure before it relies on what is on the screen.
class MainWindowHostTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildsOnceAndReusesAViewableWindow()
    {
        QObject context;
        Calls calls;
        const auto host = makeHost(scene(u"Window.qml"_s), calls, &context);
        host->showListWindow();
        QWindow *window = host->listWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->icon().isNull(), false);
        QCOMPARE(calls.opened, 1);
        QVERIFY(calls.wallpaperRefreshes >= 1);
        QCOMPARE(calls.built.size(), 1);
        QCOMPARE(calls.built.first().data(), window);

        // The number of refreshes per show is not fixed, so the second show has to raise this
        // count, while openings go from exactly 1 to 2.
        const int refreshes = calls.wallpaperRefreshes;
        host->showListWindow();
        QCOMPARE(host->listWindow(), window);
        QCOMPARE(calls.opened, 2);
        QCOMPARE(calls.built.size(), 1);
        QVERIFY(calls.wallpaperRefreshes > refreshes);
    }

    void aWindowNoLongerShownIsBuiltAfresh_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("hidden") << u"hide"_s;
        QTest::newRow("minimised") << u"minimise"_s;
        QTest::newRow("closed") << u"close"_s;
    }

    void aWindowNoLongerShownIsBuiltAfresh()
    {
        QFETCH(QString, how);
        QObject context;
        Calls calls;
        const auto host = makeHost(scene(u"Window.qml"_s), calls, &context);
        host->showListWindow();
        // Guarded pointers serve twice: they turn null when the old window and engine are deleted,
        // and a new window that got the old address could not pass for the first one.
        const QPointer<QWindow> first = host->listWindow();
        const QPointer<QQmlEngine> firstEngine = host->listEngine();
        QVERIFY(first && firstEngine);
        QVERIFY(QTest::qWaitForWindowExposed(first));

        if (how == u"hide"_s)
            first->hide();
        else if (how == u"minimise"_s)
            first->showMinimized();
        else
            first->close();
        // The window manager unmaps a minimised window on its own time.
        QTRY_VERIFY_WITH_TIMEOUT(!first->isExposed(), 2000);

        host->showListWindow();
        QWindow *second = host->listWindow();
        QVERIFY(second);
        QVERIFY(second != first);
        QVERIFY(host->listEngine() != firstEngine);
        settle();
        QTRY_VERIFY(first.isNull());
        QTRY_VERIFY(firstEngine.isNull());
        QVERIFY(QTest::qWaitForWindowExposed(second));
        // Engines are looked up as children of the host, so an old one that was merely forgotten
        // would make this 2.
        QCOMPARE(host->findChildren<QQmlEngine *>().size(), 1);
        // The new window is the one the wallpaper follows.
        QCOMPARE(calls.built.size(), 2);
        QCOMPARE(calls.built.last().data(), second);
    }

    void withoutADisplayConnectionQtsVisibilityDecides()
    {
        QObject context;
        Calls calls;
        const auto host = makeHost(scene(u"Window.qml"_s), calls, &context);
        host->showListWindow();
        QWindow *window = host->listWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // A minimised window is unmapped but still visible to Qt: the X server would have it
        // rebuilt. The reuse check opens a connection of its own; Qt's stays as it is.
        window->showMinimized();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isExposed(), 2000);
        // Kept so that the tests after this one find the real display again.
        const QByteArray display = qgetenv("DISPLAY");
        qputenv("DISPLAY", ":65000");
        host->showListWindow();
        QCOMPARE(host->listWindow(), window);
        // Hidden, the window is no longer visible to Qt either, so now even Qt's own answer calls
        // for a new one.
        window->hide();
        host->showListWindow();
        qputenv("DISPLAY", display);
        QVERIFY(host->listWindow() != window);
    }

    void aSceneThatGivesNoWindowLeavesNothingBehind_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("warning");
        QTest::newRow("load error") << u"Broken.qml"_s << u"Cannot assign to non-existent property"_s;
        QTest::newRow("not a window") << u"NotAWindow.qml"_s << u"ListWindow root is not a QWindow"_s;
    }

    void aSceneThatGivesNoWindowLeavesNothingBehind()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, warning);
        QObject context;
        Calls calls;
        const auto host = makeHost(scene(fileName), calls, &context);
        // The pattern may match anywhere in the message, so a file name or position around the
        // text does no harm. It has to be registered before the scene loads, and the test fails if
        // the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        host->showListWindow();
        QVERIFY(!host->listWindow());
        QVERIFY(!host->listEngine());
        QCOMPARE(calls.opened, 0);
        // Runs a deletion that is still pending, so that the count below sees engines that would
        // really stay.
        settle();
        QCOMPARE(host->findChildren<QQmlEngine *>().size(), 0);
    }
};

QTEST_MAIN(MainWindowHostTest)
#include "tst_mainwindowhost.moc"
