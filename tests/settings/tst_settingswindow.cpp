// The settings window's hosting and frame driven by real input: one view kept across closing,
// the navigation, the toast rule, the storage page and the hidden gesture of the last page.

#include "Screenshots.h"
#include "SettingsScene.h"
#include "TestMain.h"

#include <QDesktopServices>
#include <QImage>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace SettingsScene;

namespace {

// Answers the desktop's requests to open local folders instead of a file manager.
class FolderOpener final : public QObject
{
    Q_OBJECT
public:
    // The handler is registered for the whole process, and Qt finds "open" by name, so it must
    // stay a slot taking one QUrl. The destructor withdraws it, so that later tests and data rows
    // do not reach this object.
    FolderOpener() { QDesktopServices::setUrlHandler(u"file"_s, this, "open"); }
    ~FolderOpener() override { QDesktopServices::unsetUrlHandler(u"file"_s); }

    // Filled in the order of the requests, so one comparison checks both how many there were and
    // which folder each named.
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

// Reads the first argument of each recorded emission as the event's name, so it fits only spies on
// a signal that carries the name first.
int countOf(const QSignalSpy &spy, const QString &eventName)
{
    return int(std::count_if(spy.cbegin(), spy.cend(), [&](const QList<QVariant> &arguments) {
        return arguments.at(0).toString() == eventName;
    }));
}

} // namespace

class SettingsWindowTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test forgets these patterns when a test function ends, so they are set again before each
    // one, data rows included. The pattern matches any text, which turns every unexpected warning
    // into a failure.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void oneViewIsShownAndEveryRequestReported()
    {
        Scene scene;
        QVERIFY(scene.seeded);
        // The app is built step by step here so that the spy is already listening when the first
        // request for the window is made.
        scene.app = std::make_unique<TodoApp>();
        scene.app->start();
        QSignalSpy events(scene.app->usageEvents(), &UsageEventHook::reported);
        scene.app->showSettingsWindow();
        QVERIFY(scene.waitUntilActive());
        QQuickView *first = scene.view();
        // The second request comes while the window is already up. It must reuse the view and
        // still be reported, hence one pointer but two events.
        scene.app->showSettingsWindow();
        QCOMPARE(scene.view(), first);
        QCOMPARE(countOf(events, u"settings_opened"_s), 2);
        // The arguments are name, type and module. This is the first event since the spy was
        // attached, so another event slipping in ahead with a different type or module fails here.
        const QList<QVariant> reported = events.constFirst();
        QCOMPARE(reported.at(1).toString(), u"页面访问"_s);
        QCOMPARE(reported.at(2).toString(), u"settings"_s);

        QCOMPARE(first->size(), QSize(760, 560));
        QCOMPARE(first->minimumSize(), QSize(680, 500));
        QVERIFY(first->flags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(first->color(), QColor(Qt::transparent));
        QCOMPARE(first->status(), QQuickView::Ready);
    }

    void closingKeepsTheSceneForTheNextOpening()
    {
        Scene scene;
        QVERIFY(scene.open());
        // A page other than the first is chosen, because index 0 after reopening would not tell a
        // kept scene from a new one.
        QVERIFY(scene.showPage(3));
        QQuickView *view = scene.view();
        scene.click(scene.item(u"closeButton"_s));
        // The wait lets the event loop carry the click through to the hiding of the window. The
        // pointer is used on because closing hides the view and does not destroy it.
        QTRY_VERIFY(!view->isVisible());

        scene.app->showSettingsWindow();
        QVERIFY(scene.waitUntilActive());
        QCOMPARE(scene.view(), view);
        QCOMPARE(scene.state("activeIndex").toInt(), 3);
        QVERIFY(scene.item(u"page3"_s)->isVisible());
    }

    void navigationShowsOnePage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::newRow("main window") << 0 << u"主窗口"_s;
        QTest::newRow("desktop notes") << 1 << u"桌面待办"_s;
        QTest::newRow("summaries") << 2 << u"AI总结"_s;
        QTest::newRow("storage") << 3 << u"数据存储"_s;
        QTest::newRow("other") << 4 << u"其它"_s;
    }

    void navigationShowsOnePage()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        Scene scene;
        QVERIFY(scene.open());
        QCOMPARE(scene.state("activeIndex").toInt(), 0);
        QVERIFY(scene.showPage(index));
        // All five pages and buttons are looked at, not just the chosen one, so a page left
        // visible or a button left selected behind the new one is caught.
        for (int page = 0; page < 5; ++page) {
            QCOMPARE(scene.item(u"page%1"_s.arg(page))->isVisible(), page == index);
            QCOMPARE(scene.item(u"navButton%1"_s.arg(page))->property("selected").toBool(), page == index);
        }
        QCOMPARE(scene.item(u"navButton%1"_s.arg(index))->property("text").toString(), title);
        // Moving between pages is no action to report, so the toast must still be empty.
        QCOMPARE(scene.state("toastMessage").toString(), QString());
    }

    void anEmptyMessageShowsNoToast()
    {
        Scene scene;
        QVERIFY(scene.open());
        QVERIFY(QMetaObject::invokeMethod(scene.root(), "notify", Q_ARG(QString, QString())));
        QCOMPARE(scene.state("toastMessage").toString(), QString());
        QVERIFY(!scene.item(u"settingsToast"_s)->isVisible());

        QVERIFY(QMetaObject::invokeMethod(scene.root(), "notify", Q_ARG(QString, u"已保存"_s)));
        QCOMPARE(scene.state("toastMessage").toString(), u"已保存"_s);
        // An empty message while a toast is up must neither replace nor clear it. The comparison
        // follows at once, with no event loop in between, so the toast's own timeout cannot
        // interfere.
        QVERIFY(QMetaObject::invokeMethod(scene.root(), "notify", Q_ARG(QString, QString())));
        QCOMPARE(scene.state("toastMessage").toString(), u"已保存"_s);
        // From here the toast ends by itself: first its message empties, then the item goes out of
        // sight, and each is waited for in turn.
        QTRY_COMPARE(scene.state("toastMessage").toString(), QString());
        QTRY_VERIFY(!scene.item(u"settingsToast"_s)->isVisible());
    }

    void storagePageShowsThePathAndReportsEachAction_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("open") << u"openStorageButton"_s << u"已打开存储路径"_s;
        QTest::newRow("export, cancelled") << u"exportDataButton"_s << u"已取消导出"_s;
        QTest::newRow("import, cancelled") << u"importDataButton"_s << u"已取消导入"_s;
    }

    void storagePageShowsThePathAndReportsEachAction()
    {
        QFETCH(QString, button);
        QFETCH(QString, message);
        // Declared before the scene so that it is destroyed after it; the handler stays in place
        // for as long as the app lives.
        FolderOpener opener;
        Scene scene;
        QVERIFY(scene.open());
        QVERIFY(scene.showPage(3));
        QCOMPARE(scene.item(u"storagePathField"_s)->property("text").toString(), scene.app->storagePath());
        QCOMPARE(scene.item(u"storagePathField"_s)->property("readOnly").toBool(), true);

        scene.click(scene.item(button));
        QCOMPARE(scene.state("toastMessage").toString(), message);
        QQuickItem *toast = scene.item(u"settingsToast"_s);
        QTRY_VERIFY(toast->isVisible());
        // The shared toast in the settings window's pill: bottom centre, 38 high, at most 360 wide.
        QCOMPARE(toast->height(), 38.0);
        // Half the height of 38, which makes the ends full half circles.
        QCOMPARE(toast->property("radius").toDouble(), 19.0);
        QVERIFY(toast->width() <= 360.0);
        // The centres may differ by up to one pixel, since an odd width cannot be centred on whole
        // pixels: 121 wide in 760 starts at 319.5.
        QVERIFY(qAbs(toast->x() + toast->width() / 2 - scene.root()->width() / 2) <= 1.0);
        // The lower edge sits 28 above the bottom of the root. For a root 560 high that is 532, so
        // the toast starts at 494.
        QCOMPARE(toast->y() + toast->height(), scene.root()->height() - 28);
        const bool opening = button == u"openStorageButton"_s;
        // Each button may touch only its own helper: the open row expects one folder URL and no
        // chooser request, the other two rows expect no URL and one request of their own kind.
        QCOMPARE(opener.opened, opening ? QList<QUrl> {QUrl::fromLocalFile(scene.app->storagePath())} : QList<QUrl> {});
        QCOMPARE(scene.chooser->saveRequests.size(), button == u"exportDataButton"_s ? 1 : 0);
        QCOMPARE(scene.chooser->openRequests.size(), button == u"importDataButton"_s ? 1 : 0);
    }

    void picturesOfEveryPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("theme");
        // The position in this list is the page index, so the order must follow the navigation.
        // Five pages in two themes give ten rows, and a tag such as "settings-main-window-light"
        // later serves as the picture's name.
        const QStringList names {u"main-window"_s, u"desktop-todo"_s, u"ai-summary"_s, u"data-storage"_s, u"other"_s};
        for (const QString &theme : {u"light"_s, u"dark"_s}) {
            for (int page = 0; page < names.size(); ++page)
                QTest::addRow("settings-%s-%s", qPrintable(names.at(page)), qPrintable(theme)) << page << theme;
        }
    }

    // With QUILLET_SCREENSHOT_DIR set the pictures are written there for docs/screenshots;
    // otherwise only the grabs are checked: a rounded panel in the theme's colour.
    void picturesOfEveryPage()
    {
        QFETCH(int, page);
        QFETCH(QString, theme);
        Scene scene;
        QVERIFY(scene.open());
        scene.app->updateSetting(u"theme"_s, theme);
        QVERIFY(scene.showPage(page));
        // Parks the pointer near the lower right corner, away from the navigation and from the
        // pixel sampled there, so that no hover look gets into the picture.
        QTest::mouseMove(scene.view(), QPoint(740, 540));
        const QImage grab = scene.view()->grabWindow();
        // The grab is measured in device pixels: at a ratio of 2 it is 1520 by 1120.
        QCOMPARE(grab.size(), QSize(760, 560) * scene.view()->devicePixelRatio());
        // The outermost pixel lies outside the rounded corner, so it must be fully transparent; a
        // square panel would paint it.
        QCOMPARE(qAlpha(grab.pixel(0, 0)), 0);
        const QColor navigation = theme == u"light"_s ? QColor(u"#ffffff"_s) : QColor(u"#2b2c2f"_s);
        // The coordinates are image pixels and are not scaled by the device ratio. name() gives
        // only red, green and blue, so the alpha plays no part.
        QCOMPARE(grab.pixelColor(100, 520).name(), navigation.name());

        QVERIFY(
            TestSupport::saveScreenshot(TestSupport::onDesktop(grab), QString::fromLatin1(QTest::currentDataTag())));
    }

    void nineQuickClicksStartFireworksOnce();
    void aPauseStartsTheCountAgain();
};

namespace {

// Clicks the hidden title `times` times in quick succession.
void clickTitle(const Scene &scene, int times)
{
    // Both callers bring up page 4 first, because the clicks are real input and have to land on a
    // visible title.
    QQuickItem *title = scene.item(u"easterEggTitle"_s);
    for (int i = 0; i < times; ++i)
        scene.click(title);
}

// Holds what installFilter() returned, both to pass categories on to it and to put it back
// afterwards.
QLoggingCategory::CategoryFilter previousFilter = nullptr;

// The tests run with debug output off; the effects announce themselves in it.
void enableDefaultDebug(QLoggingCategory *category)
{
    // Qt runs a new filter over the existing categories before installFilter() returns, so on that
    // first pass previousFilter is still null. The earlier filter goes first, so that the line
    // after it has the last word on "default".
    if (previousFilter)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), "default") == 0)
        category->setEnabled(QtDebugMsg, true);
}

} // namespace

// Eight clicks only count. The ninth fires the effect and sets the count back to 0, and the tenth
// starts a new round at 1 instead of firing again.
void SettingsWindowTest::nineQuickClicksStartFireworksOnce()
{
    Scene scene;
    QVERIFY(scene.open());
    QVERIFY(scene.showPage(4));
    clickTitle(scene, 8);
    QCOMPARE(scene.state("easterEggClickCount").toInt(), 8);

    // The effect announces itself in the debug output, which the tests run without.
    previousFilter = QLoggingCategory::installFilter(enableDefaultDebug);
    // Must be set before the click that triggers the message. It is also the actual check: Qt Test
    // fails a test whose expected message never arrives.
    QTest::ignoreMessage(QtDebugMsg, "effects: trigger fireworks");
    clickTitle(scene, 1);
    QCOMPARE(scene.state("easterEggClickCount").toInt(), 0);
    clickTitle(scene, 1);
    QCOMPARE(scene.state("easterEggClickCount").toInt(), 1);
    // Debug output goes back to its former state for the tests that follow.
    QLoggingCategory::installFilter(previousFilter);
}

void SettingsWindowTest::aPauseStartsTheCountAgain()
{
    Scene scene;
    QVERIFY(scene.open());
    QVERIFY(scene.showPage(4));
    // One click short of the nine that start the effect, so that the click after the pause can
    // tell the two cases apart.
    clickTitle(scene, 8);
    QCOMPARE(scene.state("easterEggClickCount").toInt(), 8);
    // The count drops once the title has gone 1.8 s without a click.
    QTRY_COMPARE_WITH_TIMEOUT(scene.state("easterEggClickCount").toInt(), 0, 5000);
    // Had the eight clicks still counted, this would be the ninth and leave 0. A count of 1 shows
    // that a new round has begun.
    clickTitle(scene, 1);
    QCOMPARE(scene.state("easterEggClickCount").toInt(), 1);
}

QUILLET_TEST_MAIN(SettingsWindowTest)
#include "tst_settingswindow.moc"
