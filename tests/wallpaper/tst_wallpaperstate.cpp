// The wallpaper state against fake settings, a fake desktop and two screens of different sizes:
// what one refresh publishes and stores, what it leaves alone on a second refresh, and the
// refreshes that come without any call: file changes on disk and the main window's moves.

#include "TestMain.h"
#include "WallpaperTestSupport.h"
#include "app/TodoApp.h"
#include "wallpaper/WallpaperDiscovery.h"
#include "wallpaper/WallpaperState.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;
using WallpaperTestSupport::FakeDesktop;

namespace {

// Both rectangles must agree with the screens that `run()` hands to the offscreen platform. The
// second starts at x = 1920, where the first ends, and the sizes differ so that a picture cut for
// one screen cannot pass for the other's.
const QRect LeftScreen(0, 0, 1920, 1080);
const QRect RightScreen(1920, 0, 1280, 1024);

// The settings object as the application would hold it, with a record of what happened to it.
struct FakeSettings
{
    QJsonObject values;
    // Belongs to the test that sets it and may be null. `init()` assigns a new FakeSettings, so
    // the pointer does not carry over into the next test.
    QStringList *events = nullptr;
    int writes = 0;

    // Both functions hold `this`, so the object must stay at its address and outlive the state
    // that uses them. The reader returns the values of the moment, which lets a test edit `values`
    // after the state was made.
    WallpaperState::SettingsAccess access()
    {
        return {[this] { return values; },
                [this](const QJsonObject &updated) {
                    values = updated;
                    ++writes;
                    if (events)
                        events->append(u"settings written"_s);
                }};
    }
};

QJsonObject entryFor(const QString &screen, const QString &picture)
{
    // For HDMI-1 the index reads "1+HDMI-1". The picture is stored as a file URL, not as a plain
    // path.
    return {{u"wpIndex"_s, u"1+"_s + screen}, {u"uri"_s, QUrl::fromLocalFile(picture).toString()}};
}

QByteArray configFor(const QString &picture)
{
    // The list of entries sits inside an object inside an outer array. Only HDMI-1, the primary
    // screen, gets a picture here; the test that needs one for each screen builds its own
    // configuration.
    return QJsonDocument(QJsonArray {QJsonObject {{u"wallpaperInfo"_s, QJsonArray {entryFor(u"HDMI-1"_s, picture)}}}})
        .toJson();
}

bool isYellow(const QUrl &picture)
{
    // An address that is empty or built in counts as not yellow, so this can be polled while the
    // state has no picture yet.
    if (!picture.isLocalFile())
        return false;
    const QImage image(picture.toLocalFile());
    // The null check has to come first, since reading a pixel of a null image prints a warning and
    // so fails the test. Yellow has red 255 and blue 0, dark blue has red 0; the limits leave room
    // for small colour shifts from scaling.
    return !image.isNull() && qRed(image.pixel(10, 10)) > 200 && qBlue(image.pixel(10, 10)) < 60;
}

// Replaces a file the way careful programs do: a new file renamed over the old one.
bool replaceFile(const QString &path, const QImage &image)
{
    QSaveFile file(path);
    // The rename happens in `commit()`. If opening or saving fails, it is not reached and the old
    // picture stays in place.
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

QStringList cacheFiles(const QString &cacheFolder)
{
    // A folder that was never created gives an empty list, so "nothing cached" needs no separate
    // check.
    return QDir(cacheFolder + u"/wallpapers"_s).entryList(QDir::Files);
}

} // namespace

// Each test edits `m_settings` and the fake desktop, builds a state with `makeState()`, and looks
// at three results of a refresh: the published source and geometry, the files in the cache folder,
// and what was written to the settings. Tests of refreshes that come by themselves wait with the
// QTRY macros, because those need a running event loop.
class WallpaperStateTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void screenOfTheMainWindow_data();
    void screenOfTheMainWindow();

    void startsEmpty();
    void secondRefreshChangesNothing();
    void touchedPictureGivesANewSource();
    void builtInPicturePassesThrough();
    void missingPictureGivesAnEmptySource();
    void brightWallpaperSetsTheWindowOpacityOnce();
    void overriddenOpacityStays();
    void rewrittenPictureRefreshesByItself();
    void changedDesktopWallpaperRefreshesByItself();
    void mainWindowMovesAndShows();
    void configRewrittenInTwoStepsIsFollowed();
    void appsMainWindowDecidesTheScreen();

private:
    WallpaperState *makeState();

    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<QTemporaryDir> m_cache;
    FakeSettings m_settings;
    // Declared last so that it is destroyed first: it works on the settings and folders above it.
    std::unique_ptr<WallpaperState> m_state;
};

void WallpaperStateTest::init()
{
    // The offscreen platform cannot raise the app's main window and says so.
    QTest::failOnWarning(QRegularExpression(u"^(?!This plugin does not support raise\\(\\)$)"_s));
    m_desktop = std::make_unique<FakeDesktop>();
    m_cache = std::make_unique<QTemporaryDir>();
    QVERIFY(m_desktop->isValid());
    QVERIFY(m_cache->isValid());
    // The common starting point, with the write count at 0 and no event list. Opacity 0.3 differs
    // from the 0.7 of a bright wallpaper, so an automatic change always shows.
    m_settings = FakeSettings {{{u"theme"_s, u"light"_s},
                                {u"mainWallpaperMode"_s, u"default"_s},
                                {u"mainWindowOpacity"_s, 0.3},
                                {u"mainWindowOpacityUserOverridden"_s, false}}};
}

void WallpaperStateTest::cleanup()
{
    // The state goes before the folders, so that it no longer exists when its pictures and cache
    // are removed.
    m_state.reset();
    m_cache.reset();
    m_desktop.reset();
}

WallpaperState *WallpaperStateTest::makeState()
{
    // `m_state` keeps ownership; the returned pointer is valid until `cleanup()` or the next call.
    // Building the state does not refresh it, so tests can attach their spies first.
    m_state = std::make_unique<WallpaperState>(m_settings.access(), m_cache->path());
    return m_state.get();
}

void WallpaperStateTest::screenOfTheMainWindow_data()
{
    QTest::addColumn<int>("windowScreen"); // -1: no main window
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("no main window: primary screen") << -1 << u"HDMI-1"_s << LeftScreen;
    QTest::newRow("window on the primary screen") << 0 << u"HDMI-1"_s << LeftScreen;
    QTest::newRow("window on the second screen") << 1 << u"eDP-1"_s << RightScreen;
}

void WallpaperStateTest::screenOfTheMainWindow()
{
    QFETCH(int, windowScreen);
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    // The rows use 0 and 1 as indexes into this list, so its size is checked before `at()`.
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QWindow window;
    if (windowScreen >= 0)
        window.setScreen(QGuiApplication::screens().at(windowScreen));
    // A null pointer, not an unplaced window, stands for "no main window" and leads to the primary
    // screen.
    const QWindow *mainWindow = windowScreen >= 0 ? &window : nullptr;
    QCOMPARE(WallpaperDiscovery::wallpaperScreenName(mainWindow), name);
    QCOMPARE(WallpaperDiscovery::currentWallpaperScreenGeometry(mainWindow), geometry);
}

void WallpaperStateTest::startsEmpty()
{
    WallpaperState *state = makeState();
    // Nothing is looked up before the first refresh, not even the screen geometry.
    QCOMPARE(state->wallpaperSource(), QUrl());
    QCOMPARE(state->wallpaperScreenGeometry(), QRect(0, 0, 0, 0));
    QCOMPARE(state->backdropProtection(), 0.0);
    QCOMPARE(state->mainWindow(), nullptr);
}

void WallpaperStateTest::secondRefreshChangesNothing()
{
    m_settings.values.insert(u"mainWallpaperMode"_s, u"custom"_s);
    m_settings.values.insert(u"mainCustomWallpaperPath"_s, m_desktop->picture(u"mine.png"_s));
    WallpaperState *state = makeState();
    QSignalSpy changed(state, &WallpaperState::wallpaperChanged);
    QSignalSpy protection(state, &WallpaperState::backdropProtectionChanged);

    state->refreshWallpaper();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(state->wallpaperScreenGeometry(), LeftScreen);
    // The published source is the file in the cache, not the user's picture, and it is the only
    // file there.
    QCOMPARE(cacheFiles(m_cache->path()), QStringList {state->wallpaperSource().fileName()});
    // The cached copy has exactly the size of the screen, whatever the size of the original.
    QCOMPARE(QImage(state->wallpaperSource().toLocalFile()).size(), QSize(1920, 1080));

    const QUrl first = state->wallpaperSource();
    state->refreshWallpaper();
    // The count is still 1 and the source is the same, so an unchanged picture neither disturbs
    // listeners nor adds a second file to the cache.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(state->wallpaperSource(), first);
    QCOMPARE(cacheFiles(m_cache->path()).size(), 1);
    QCOMPARE(protection.size(), 0);
    QCOMPARE(state->backdropProtection(), 0.0);
}

void WallpaperStateTest::touchedPictureGivesANewSource()
{
    const QString picture = m_desktop->picture(u"mine.png"_s);
    m_settings.values.insert(u"mainWallpaperMode"_s, u"custom"_s);
    m_settings.values.insert(u"mainCustomWallpaperPath"_s, picture);
    WallpaperState *state = makeState();
    state->refreshWallpaper();
    const QUrl first = state->wallpaperSource();

    QFile file(picture);
    // Setting a file time needs an open file, and ReadWrite opens it without emptying it.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Only the time moves, by 10 seconds, which even a file system with coarse timestamps can tell
    // apart. The content stays the same, so a new source shows that the modification time counts.
    QVERIFY(file.setFileTime(QFileInfo(picture).lastModified().addSecs(10), QFileDevice::FileModificationTime));
    file.close();
    QSignalSpy changed(state, &WallpaperState::wallpaperChanged);
    state->refreshWallpaper();
    QVERIFY(state->wallpaperSource() != first);
    // The copy made for the old time is still there beside the new one.
    QCOMPARE(cacheFiles(m_cache->path()).size(), 2);
    QCOMPARE(changed.size(), 1);
}

void WallpaperStateTest::builtInPicturePassesThrough()
{
    WallpaperState *state = makeState();
    QSignalSpy changed(state, &WallpaperState::wallpaperChanged);
    state->refreshWallpaper();
    // Mode "default" from `init()` publishes the resource address itself: no copy in the cache,
    // and no `xprop` run to find out about the desktop.
    QCOMPARE(state->wallpaperSource(), QUrl(u"qrc:/assets/default-main-wallpaper.jpg"_s));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(cacheFiles(m_cache->path()), QStringList());
    QCOMPARE(m_desktop->runsOf(u"xprop"_s), QStringList());
}

void WallpaperStateTest::missingPictureGivesAnEmptySource()
{
    // No configuration, no gsettings: nothing is found, the scene shows its fallback colour.
    m_settings.values.insert(u"mainWallpaperMode"_s, u"system"_s);
    WallpaperState *state = makeState();
    QSignalSpy changed(state, &WallpaperState::wallpaperChanged);
    state->refreshWallpaper();
    QCOMPARE(state->wallpaperSource(), QUrl());
    QCOMPARE(state->wallpaperScreenGeometry(), LeftScreen);
    // The source is empty before and after. The one signal comes with the geometry, which went
    // from empty to the left screen.
    QCOMPARE(changed.size(), 1);
}

void WallpaperStateTest::brightWallpaperSetsTheWindowOpacityOnce()
{
    // Grey 153 measures 0.6, which is above the limit of 0.55 and asks for 0.7 in place of the
    // stored 0.3.
    QVERIFY(m_desktop->writeConfig(configFor(m_desktop->picture(u"bright.png"_s, QColor(153, 153, 153)))));
    m_settings.values.insert(u"mainWallpaperMode"_s, u"system"_s);
    QStringList events;
    m_settings.events = &events;
    WallpaperState *state = makeState();
    connect(state, &WallpaperState::wallpaperChanged, this, [&events] { events << u"wallpaperChanged"_s; });
    connect(state, &WallpaperState::autoWindowOpacityApplied, this, [&events] { events << u"settingsChanged"_s; });

    state->refreshWallpaper();
    QCOMPARE(m_settings.values.value(u"mainWindowOpacity"_s).toDouble(), 0.7);
    // An automatic change must not look like the user's own choice, or it would switch the
    // automatic tint off for good.
    QCOMPARE(m_settings.values.value(u"mainWindowOpacityUserOverridden"_s), QJsonValue(false));
    // The order matters: the new opacity is already stored when either signal arrives, so a
    // listener that reads the settings finds 0.7.
    QCOMPARE(events, (QStringList {u"settings written"_s, u"wallpaperChanged"_s, u"settingsChanged"_s}));

    events.clear();
    state->refreshWallpaper();
    // The stored 0.7 already matches, so the second refresh writes nothing and sends nothing.
    QCOMPARE(events, QStringList());
    QCOMPARE(m_settings.writes, 1);
}

void WallpaperStateTest::overriddenOpacityStays()
{
    QVERIFY(m_desktop->writeConfig(configFor(m_desktop->picture(u"bright.png"_s, QColor(153, 153, 153)))));
    m_settings.values.insert(u"mainWallpaperMode"_s, u"system"_s);
    // 0.55 is none of the values the automatic tint can choose (0.3, 0.4 and 0.7), so any write by
    // it would be noticed.
    m_settings.values.insert(u"mainWindowOpacity"_s, 0.55);
    m_settings.values.insert(u"mainWindowOpacityUserOverridden"_s, true);
    WallpaperState *state = makeState();
    QSignalSpy applied(state, &WallpaperState::autoWindowOpacityApplied);
    state->refreshWallpaper();
    state->refreshWallpaper();
    QCOMPARE(m_settings.values.value(u"mainWindowOpacity"_s).toDouble(), 0.55);
    QCOMPARE(m_settings.writes, 0);
    QCOMPARE(applied.size(), 0);
}

void WallpaperStateTest::rewrittenPictureRefreshesByItself()
{
    const QString picture = m_desktop->picture(u"mine.png"_s, Qt::darkBlue);
    m_settings.values.insert(u"mainWallpaperMode"_s, u"custom"_s);
    m_settings.values.insert(u"mainCustomWallpaperPath"_s, picture);
    WallpaperState *state = makeState();
    state->refreshWallpaper();
    const QUrl first = state->wallpaperSource();

    // No refresh is called from here on. The rename leaves no moment without a picture, so the
    // next source to appear is already the yellow one.
    QVERIFY(replaceFile(picture, WallpaperTestSupport::solidImage({80, 50}, Qt::yellow)));
    QTRY_VERIFY(state->wallpaperSource() != first);
    QCOMPARE(qRed(QImage(state->wallpaperSource().toLocalFile()).pixel(960, 540)) > 200, true);

    // The new file is watched again.
    const QUrl second = state->wallpaperSource();
    // A file renamed into place is a new file. A watch tied to the one it replaced would see the
    // first change and miss this one.
    QVERIFY(replaceFile(picture, WallpaperTestSupport::solidImage({90, 50}, Qt::darkGreen)));
    QTRY_VERIFY(state->wallpaperSource() != second);
}

void WallpaperStateTest::changedDesktopWallpaperRefreshesByItself()
{
    const QString first = m_desktop->picture(u"first.png"_s, Qt::darkBlue);
    const QString second = m_desktop->picture(u"second.png"_s, Qt::yellow);
    QVERIFY(m_desktop->writeConfig(configFor(first)));
    m_settings.values.insert(u"mainWallpaperMode"_s, u"system"_s);
    WallpaperState *state = makeState();
    state->refreshWallpaper();
    const QUrl before = state->wallpaperSource();
    QVERIFY(before.isLocalFile());

    QVERIFY(m_desktop->writeConfig(configFor(second)));
    // Being different is not enough: an empty source, as from a configuration read half-written,
    // would also differ from `before`.
    QTRY_VERIFY(state->wallpaperSource().isLocalFile() && state->wallpaperSource() != before);
    QVERIFY(qRed(QImage(state->wallpaperSource().toLocalFile()).pixel(10, 10)) > 200);
}

void WallpaperStateTest::mainWindowMovesAndShows()
{
    m_settings.values.insert(u"mainWallpaperMode"_s, u"custom"_s);
    m_settings.values.insert(u"mainCustomWallpaperPath"_s, m_desktop->picture(u"mine.png"_s));
    WallpaperState *state = makeState();
    QWindow window;
    window.setScreen(QGuiApplication::screens().at(0));
    window.resize(400, 300);
    state->setMainWindow(&window);
    QCOMPARE(state->mainWindow(), &window);
    // Created after `setMainWindow()`, so it counts only what showing and moving the window cause.
    QSignalSpy changed(state, &WallpaperState::wallpaperChanged);

    window.show();
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(state->wallpaperScreenGeometry(), LeftScreen);
    const QUrl left = state->wallpaperSource();

    window.setScreen(QGuiApplication::screens().at(1));
    // Exactly one more signal, although the geometry and the source both change with the screen.
    QTRY_COMPARE(changed.size(), 2);
    QCOMPARE(state->wallpaperScreenGeometry(), RightScreen);
    QVERIFY(state->wallpaperSource() != left);
    QCOMPARE(QImage(state->wallpaperSource().toLocalFile()).size(), QSize(1280, 1024));
    // One picture, two copies: each screen size has its own file in the cache.
    QCOMPARE(cacheFiles(m_cache->path()).size(), 2);

    // Hiding does not refresh; a window that is gone no longer counts.
    window.hide();
    // The window is local and ends before the state does, so the state is told to let go of it
    // first.
    state->setMainWindow(nullptr);
    state->refreshWallpaper();
    QCOMPARE(state->wallpaperScreenGeometry(), LeftScreen);
    // Back on the left screen the address is the same as before, since picture, time and size are
    // the same.
    QCOMPARE(state->wallpaperSource(), left);
}

void WallpaperStateTest::configRewrittenInTwoStepsIsFollowed()
{
    const QString first = m_desktop->picture(u"first.png"_s, Qt::darkBlue);
    const QString second = m_desktop->picture(u"second.png"_s, Qt::yellow);
    QVERIFY(m_desktop->writeConfig(configFor(first)));
    m_settings.values.insert(u"mainWallpaperMode"_s, u"system"_s);
    // The second step lands while the refresh of the first one runs: `gsettings`, asked because the
    // emptied configuration names no picture, writes it, in place as `cat >` does.
    const QString pending = m_desktop->path(u"pending.json"_s);
    QVERIFY(TestSupport::writeFile(pending, configFor(second)));
    // The pending file makes this work once: the first run copies it over the configuration and
    // then deletes it, later runs skip both. Every run ends with exit code 1, so `gsettings`
    // itself never supplies a picture.
    m_desktop->setGsettings("if [ -f '" + QFile::encodeName(pending) + "' ]; then /bin/cat '"
                            + QFile::encodeName(pending) + "' > '" + QFile::encodeName(m_desktop->configPath())
                            + "'; /bin/rm '" + QFile::encodeName(pending) + "'; fi\nexit 1");
    WallpaperState *state = makeState();
    // The configuration still names a picture here, so `gsettings` is not asked and the pending
    // file survives until step one.
    state->refreshWallpaper();
    const QUrl before = state->wallpaperSource();
    QVERIFY(before.isLocalFile());

    // Step one: the file is emptied.
    QFile config(m_desktop->configPath());
    // Truncating keeps the same file, unlike `replaceFile()`, which puts a new one in its place.
    QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    config.close();
    // The script deletes the file only after copying it. Once it is gone, the refresh of the
    // emptied configuration has reached `gsettings` and the new content is complete.
    QTRY_VERIFY(!QFileInfo::exists(pending));
    // Nothing touches the configuration after this point. A change that arrives during a refresh
    // must therefore lead to another refresh, or the yellow picture never shows.
    QTRY_VERIFY(isYellow(state->wallpaperSource()));
}

void WallpaperStateTest::appsMainWindowDecidesTheScreen()
{
    // Each screen has a picture of its own.
    const QString left = m_desktop->picture(u"left.png"_s, Qt::darkBlue);
    const QString right = m_desktop->picture(u"right.png"_s, Qt::yellow);
    QVERIFY(m_desktop->writeConfig(
        QJsonDocument(QJsonArray {QJsonObject {
                          {u"wallpaperInfo"_s, QJsonArray {entryFor(u"HDMI-1"_s, left), entryFor(u"eDP-1"_s, right)}}}})
            .toJson()));
    m_desktop->setXpropOutput("_NET_CURRENT_DESKTOP(CARDINAL) = 0");
    m_desktop->setGsettingsOutputs({});
    TestSupport::EnvironmentGuard environment {"XDG_CACHE_HOME", "XDG_CONFIG_HOME"};
    // Set before the app is created, so that its cache and configuration folders lie inside the
    // fake desktop and not in the home of whoever runs the tests.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_desktop->path(u".cache"_s)));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_desktop->path(u".config"_s)));
    // The name is not plain ASCII, so the storage path also has to survive the conversions between
    // text and file names.
    const QString storage = m_desktop->path(u"Documents/Quillet待办"_s);
    QVERIFY(QDir().mkpath(storage));
    QVERIFY(TestSupport::writeFile(
        storage + u"/settings.json"_s,
        QJsonDocument(QJsonObject {{u"theme"_s, u"light"_s}, {u"mainWallpaperMode"_s, u"system"_s}}).toJson()));

    // Declared after the environment guard and therefore destroyed before it.
    TodoApp app(storage);
    app.start();
    app.showListWindow();
    QWindow *window = app.listWindow();
    QVERIFY(window);
    // The checks below do not retry, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->screen(), QGuiApplication::primaryScreen());
    QCOMPARE(app.wallpaperScreenGeometry(), LeftScreen);
    QVERIFY(!isYellow(app.wallpaperSource()));

    // On the second screen: its geometry, its picture, cut to its size.
    window->setScreen(QGuiApplication::screens().at(1));
    QTRY_COMPARE(app.wallpaperScreenGeometry(), RightScreen);
    // Checked without waiting: once the geometry is the right screen's, the source must already
    // belong to it too.
    QVERIFY(isYellow(app.wallpaperSource()));
    QCOMPARE(QImage(app.wallpaperSource().toLocalFile()).size(), QSize(1280, 1024));
}

namespace {

// The platform must be chosen before QGuiApplication is constructed, because it is read there and
// cannot change later. The configuration file supplies the two screens. The test object is created
// after the application and destroyed before it, so its windows and state never exist without one.
int run(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" OFFSCREEN_SCREENS);
    QGuiApplication app(argc, argv);
    WallpaperStateTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

QUILLET_TEST_RUN(run)

#include "tst_wallpaperstate.moc"
