// The main window's look as the scenes reach it through the app object: construction in a light
// and a dark desktop, the appearance repair of the settings load, the settings whose update sets
// off the theme or a wallpaper refresh, the three appearance operations with their usage events,
// and the toolkit's palette changes. The desktop is fake: its own home folder, appearance file
// and `xprop` and `gsettings` programs, so nothing here reads the real desktop.

#include "EditingSupport.h"
#include "TestMain.h"
#include "WallpaperTestSupport.h"
#include "app/TodoApp.h"
#include "store/SettingsStore.h"
#include "wallpaper/MainWindowLook.h"
#include "wallpaper/ThemePalette.h"

#include <DGuiApplicationHelper>

#include <QGuiApplication>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPalette>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Dtk::Gui::DGuiApplicationHelper;
using EditingSupport::ScriptedChooser;
using TestSupport::readFile;
using TestSupport::readJson;
using WallpaperTestSupport::FakeDesktop;

namespace {

using Helper = DGuiApplicationHelper;

// Settings key the dark appearance defaults leave behind. The tests read its presence, and the
// value 4, as the sign that those defaults were applied; in the light cases the key is absent.
const QString Version = u"darkThemeMainAppearanceVersion"_s;

// Starts from the current application palette and replaces only the window role, so the other
// colours stay as they were. The change is process-wide and outlives the test row, which is why
// cleanup() puts white back.
void setDesktopWindowColour(const QColor &colour)
{
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, colour);
    QGuiApplication::setPalette(palette);
}

// A fake desktop whose wallpaper is a bright grey picture (mean luminance 0.6), a storage folder
// in its home, and the app's cache folder there too.
class Desktop final
{
public:
    Desktop()
    {
        // With the variable unset, the cache location falls back to .cache under the home folder,
        // which is where isCached() looks.
        qunsetenv("XDG_CACHE_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(fake.path(u".config"_s)));
        fake.setXpropOutput("_NET_CURRENT_DESKTOP(CARDINAL) = 0");
        fake.setGsettingsOutputs({});
        // 153 / 255 = 0.6, and a grey has the same value in all three channels, so its luminance
        // is 0.6 too. The bright-wallpaper results of 0.7 window opacity further down depend on
        // this colour.
        wallpaper = fake.picture(u"bright.png"_s, QColor(153, 153, 153));
        const QJsonObject entry {{u"wpIndex"_s, u"1+HDMI-1"_s}, {u"uri"_s, QUrl::fromLocalFile(wallpaper).toString()}};
        fake.writeConfig(QJsonDocument(QJsonArray {QJsonObject {{u"wallpaperInfo"_s, QJsonArray {entry}}}}).toJson());
    }

    QString storageFolder() const { return fake.path(u"Documents/Quillet待办"_s); }
    QString settingsFile() const { return storageFolder() + u"/settings.json"_s; }
    QJsonObject writtenSettings() const { return readJson(settingsFile()).object(); }
    // Has to run before the app is constructed and started, as the app creates or reads the file
    // from then on. The folder is made first because nothing else has created it yet; a failed
    // write comes back as false, which the callers check with QVERIFY.
    bool writeSettings(const QJsonObject &settings) const
    {
        QDir().mkpath(storageFolder());
        return TestSupport::writeFile(settingsFile(), QJsonDocument(settings).toJson());
    }
    // True when the URL is a picture in the app's wallpaper cache.
    bool isCached(const QUrl &url) const
    {
        // The path prefix alone would also accept a URL whose picture was never written, so the
        // file must exist as well.
        return url.isLocalFile() && url.toLocalFile().startsWith(fake.path(u".cache/"_s))
            && QFileInfo::exists(url.toLocalFile());
    }

    FakeDesktop fake;
    QString wallpaper;

private:
    // Members are built before the constructor body runs, so the guard exists before the two
    // variables are changed there. Declared last, it is also destroyed first, while the fake home
    // is still in place.
    TestSupport::EnvironmentGuard m_environment {"XDG_CACHE_HOME", "XDG_CONFIG_HOME"};
};

// The app on the desktop's storage folder, started, with a scripted file chooser and spies.
struct StartedApp
{
    // The spies are members and so already listen while start() runs. Only the usage spy is
    // emptied; tests that expect a count of 0 or 1 without clearing the other two therefore also
    // require that the start emits neither settingsChanged nor wallpaperChanged.
    explicit StartedApp(const Desktop &desktop)
        : app(desktop.storageFolder())
        , script(std::make_shared<ScriptedChooser::Script>())
    {
        app.start();
        // The chooser moves into the app, but the script is shared, so a test can still set the
        // answer and read the recorded requests afterwards.
        app.setFileChooser(std::make_unique<ScriptedChooser>(script));
        // Only what the tests do counts, not the start's own "app_start".
        usage.clear();
    }

    // Must stay the first member: the spies below are initialised from it and its usage events,
    // and in reverse order they are destroyed before it.
    TodoApp app;
    std::shared_ptr<ScriptedChooser::Script> script;
    QSignalSpy settingsChanged {&app, &TodoApp::settingsChanged};
    QSignalSpy wallpaperChanged {&app, &TodoApp::wallpaperChanged};
    QSignalSpy usage {app.usageEvents(), &UsageEventHook::reported};
};

} // namespace

// Qt Test runs every private slot by itself, takes the rows from the slot of the same name ending
// in _data, and calls init() and cleanup() around each row. Each test builds its own Desktop and
// app, so rows share only process-wide state such as the toolkit's palette type and the
// application palette.
class TodoAppLookTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void constructionFollowsTheDesktop_data();
    void constructionFollowsTheDesktop();
    void settingsLoadRepairsAppearance_data();
    void settingsLoadRepairsAppearance();
    void themeUpdateAppliesPaletteAndDefaults_data();
    void themeUpdateAppliesPaletteAndDefaults();
    void wallpaperSettingsRefresh_data();
    void wallpaperSettingsRefresh();
    void refreshStoresAutomaticOpacityOnce();
    void setMainWallpaperMode_data();
    void setMainWallpaperMode();
    void chooseMainWindowWallpaper_data();
    void chooseMainWindowWallpaper();
    void resetFollowsTheWallpaperAgain();
    void desktopPaletteChange_data();
    void desktopPaletteChange();
    void builtInWallpaper_data();
    void builtInWallpaper();
};

void TodoAppLookTest::init()
{
    // The pattern matches any text, so a single warning fails the row. Qt Test forgets such
    // patterns when a test function ends, so they have to be set again here each time.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

// The toolkit's palette type and the application palette belong to the process, not to the app
// object. Without this a row that ends dark would make the next "system" theme start dark as well.
// UnknownType takes back the explicit choice of light or dark, and white makes the desktop light.
void TodoAppLookTest::cleanup()
{
    Helper::instance()->setPaletteType(Helper::UnknownType);
    setDesktopWindowColour(Qt::white);
}

void TodoAppLookTest::constructionFollowsTheDesktop_data()
{
    QTest::addColumn<QColor>("desktopColour");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<double>("window");
    QTest::addColumn<double>("panel");
    QTest::addColumn<double>("blur");
    // A null value stands for "the key must be absent".
    QTest::addColumn<QJsonValue>("version");

    QTest::newRow("light desktop") << QColor(Qt::white) << false << 0.405 << 0.7 << 0.75 << QJsonValue();
    QTest::newRow("dark desktop") << QColor(0x20, 0x20, 0x20) << true << 0.4 << 0.26 << 0.7 << QJsonValue(4);
}

void TodoAppLookTest::constructionFollowsTheDesktop()
{
    QFETCH(QColor, desktopColour);
    QFETCH(bool, dark);
    QFETCH(double, window);
    QFETCH(double, panel);
    QFETCH(double, blur);
    QFETCH(QJsonValue, version);

    // Comes before the app is built because the constructor already picks its defaults by the
    // desktop's colour. No settings file is written here, so the values compared below are the
    // built-in ones.
    setDesktopWindowColour(desktopColour);
    Desktop desktop;
    const TodoApp app(desktop.storageFolder());
    QCOMPARE(app.look().isDarkThemeActive(), dark);
    QCOMPARE(app.theme(), u"system"_s);
    QCOMPARE(app.mainWallpaperMode(), u"default"_s);
    QCOMPARE(app.mainWindowOpacity(), window);
    QCOMPARE(app.mainRightPanelOpacity(), panel);
    QCOMPARE(app.mainWallpaperBlur(), blur);
    // A missing key reads as Undefined, which is not the same as the Null of a default-constructed
    // QJsonValue. Comparing the two values directly would fail in the light row, so presence is
    // compared instead.
    QCOMPARE(app.settingsStore().values().value(Version).isUndefined(), version.isNull());
    if (!version.isNull())
        QCOMPARE(app.settingsStore().values().value(Version).toInt(), version.toInt());
    // Comparing with QJsonValue(false) rather than calling toBool() also requires the key to
    // exist, since Undefined would turn into false unnoticed.
    QCOMPARE(app.settingsStore().values().value(u"mainWindowOpacityUserOverridden"_s), QJsonValue(false));
    QCOMPARE(app.settingsStore().values().value(u"mainCustomWallpaperPath"_s), QJsonValue(QString()));

    // Nothing is resolved until the main window asks.
    QVERIFY(app.wallpaperSource().isEmpty());
    QCOMPARE(app.wallpaperScreenGeometry(), QRect(0, 0, 0, 0));
    QCOMPARE(app.backdropProtection(), 0.0);
    // The fake records each run of its programs, so an empty list shows that construction asked
    // the desktop nothing.
    QVERIFY(desktop.fake.runsOf(u"xprop"_s).isEmpty());
    QVERIFY(desktop.fake.runsOf(u"gsettings"_s).isEmpty());
}

void TodoAppLookTest::settingsLoadRepairsAppearance_data()
{
    QTest::addColumn<QJsonObject>("stored");
    QTest::addColumn<double>("window");
    QTest::addColumn<double>("panel");
    QTest::addColumn<double>("blur");
    QTest::addColumn<bool>("versioned");

    const auto set = [](const QString &theme, const QString &mode, double window, double panel, double blur) {
        return QJsonObject {{u"theme"_s, theme},
                            {u"mainWallpaperMode"_s, mode},
                            {u"mainWindowOpacity"_s, window},
                            {u"mainRightPanelOpacity"_s, panel},
                            {u"mainWallpaperBlur"_s, blur}};
    };
    // The three numbers count as one set. 0/0/0.75 in default mode is replaced by 0.405/0.7/0.75,
    // and 0.3/0.48/0 in system mode by 0.3/0.8/0.3.
    QTest::newRow("default set 0/0/0.75") << set(u"light"_s, u"default"_s, 0, 0, 0.75) << 0.405 << 0.7 << 0.75 << false;
    QTest::newRow("system set 0.3/0.48/0") << set(u"light"_s, u"system"_s, 0.3, 0.48, 0) << 0.3 << 0.8 << 0.3 << false;
    // Matches neither set above, so it is taken as the user's own choice and comes through
    // unchanged.
    QTest::newRow("other set kept") << set(u"light"_s, u"default"_s, 0.5, 0.45, 0.2) << 0.5 << 0.45 << 0.2 << false;
    // In the dark theme the missing version decides, not the numbers: 0.9/0.9/0.1 becomes
    // 0.4/0.26/0.7 and the version is added. The next row stores the same numbers with version 4
    // and keeps them.
    QTest::newRow("dark before the version")
        << set(u"dark"_s, u"default"_s, 0.9, 0.9, 0.1) << 0.4 << 0.26 << 0.7 << true;
    QJsonObject versioned = set(u"dark"_s, u"default"_s, 0.9, 0.9, 0.1);
    versioned.insert(Version, 4);
    QTest::newRow("dark with version 4 kept") << versioned << 0.9 << 0.9 << 0.1 << true;
}

void TodoAppLookTest::settingsLoadRepairsAppearance()
{
    QFETCH(QJsonObject, stored);
    QFETCH(double, window);
    QFETCH(double, panel);
    QFETCH(double, blur);
    QFETCH(bool, versioned);

    Desktop desktop;
    QVERIFY(desktop.writeSettings(stored));
    // The raw bytes are kept rather than the parsed JSON, so a save that only reorders or
    // reformats the file would show as well.
    const QByteArray before = readFile(desktop.settingsFile());
    TodoApp app(desktop.storageFolder());
    app.start();
    QCOMPARE(app.mainWindowOpacity(), window);
    QCOMPARE(app.mainRightPanelOpacity(), panel);
    QCOMPARE(app.mainWallpaperBlur(), blur);
    // Checks the store in memory; the file does not have the new version yet, as the last
    // comparison shows.
    QCOMPARE(app.settingsStore().values().contains(Version), versioned);
    // The start hands the theme to the toolkit; the repair reaches the file with the next save.
    QCOMPARE(Helper::instance()->paletteType(), ThemePalette::paletteTypeFor(app.theme()));
    QCOMPARE(readFile(desktop.settingsFile()), before);
}

void TodoAppLookTest::themeUpdateAppliesPaletteAndDefaults_data()
{
    QTest::addColumn<bool>("overridden");
    QTest::addColumn<double>("window");

    QTest::newRow("opacity follows the defaults") << false << 0.4;
    QTest::newRow("opacity the user set stays") << true << 0.55;
}

// Switches a running app from light to dark. Panel opacity and blur take the dark defaults even
// after the user has changed them; the window opacity alone is spared once it was set by hand.
void TodoAppLookTest::themeUpdateAppliesPaletteAndDefaults()
{
    QFETCH(bool, overridden);
    QFETCH(double, window);

    Desktop desktop;
    QVERIFY(desktop.writeSettings({{u"theme"_s, u"light"_s}}));
    StartedApp started(desktop);
    TodoApp &app = started.app;
    QCOMPARE(Helper::instance()->paletteType(), Helper::LightType);
    // 0.5 and 0.2 differ from both the light and the dark defaults, so the 0.26 and 0.7 expected
    // later can only come from the theme switch.
    app.updateSetting(u"mainRightPanelOpacity"_s, 0.5);
    app.updateSetting(u"mainWallpaperBlur"_s, 0.2);
    if (overridden)
        app.updateSetting(u"mainWindowOpacity"_s, 0.55);
    // The preparing updates emit the signal too; from here on only the theme switch is counted.
    started.settingsChanged.clear();

    app.updateSetting(u"theme"_s, u"dark"_s);
    QCOMPARE(Helper::instance()->paletteType(), Helper::DarkType);
    QVERIFY(app.look().isDarkThemeActive());
    QCOMPARE(app.mainWindowOpacity(), window);
    QCOMPARE(app.mainRightPanelOpacity(), 0.26);
    QCOMPARE(app.mainWallpaperBlur(), 0.7);
    // The theme, the opacities, the blur and the version change together but are announced once.
    QCOMPARE(started.settingsChanged.size(), 1);
    QCOMPARE(desktop.writtenSettings(), app.settingsStore().values());
    QCOMPARE(desktop.writtenSettings().value(Version).toInt(), 4);
}

void TodoAppLookTest::wallpaperSettingsRefresh_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("refreshes");

    // The file already holds "system", so this row changes no value: the refresh hangs on which
    // key is updated, not on a difference.
    QTest::newRow("wallpaper mode") << u"mainWallpaperMode"_s << QVariant(u"system"_s) << true;
    QTest::newRow("window opacity") << u"mainWindowOpacity"_s << QVariant(0.5) << true;
    QTest::newRow("custom path") << u"mainCustomWallpaperPath"_s << QVariant(QString()) << true;
    QTest::newRow("right panel") << u"mainRightPanelOpacity"_s << QVariant(0.6) << true;
    QTest::newRow("blur") << u"mainWallpaperBlur"_s << QVariant(0.5) << false;
    QTest::newRow("note opacity") << u"opacity"_s << QVariant(80) << false;
    QTest::newRow("note theme") << u"noteTheme"_s << QVariant(u"dark"_s) << false;
}

void TodoAppLookTest::wallpaperSettingsRefresh()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(bool, refreshes);

    Desktop desktop;
    // System mode makes a refresh go through the fake desktop, so its result is a cached copy of
    // the bright picture.
    QVERIFY(desktop.writeSettings({{u"theme"_s, u"light"_s}, {u"mainWallpaperMode"_s, u"system"_s}}));
    StartedApp started(desktop);
    TodoApp &app = started.app;
    app.updateSetting(key, value);

    // The spy was never cleared, so the rows expecting 0 also show that the start leaves the
    // wallpaper unresolved. The empty source and null geometry below follow from the same.
    QCOMPARE(started.wallpaperChanged.size(), refreshes ? 1 : 0);
    QCOMPARE(desktop.isCached(app.wallpaperSource()), refreshes);
    QCOMPARE(app.wallpaperScreenGeometry().isNull(), !refreshes);
    QCOMPARE(app.settingsStore().values().value(key), QJsonValue::fromVariant(value));
    // Only a window opacity set by hand survives the bright wallpaper's automatic opacity.
    if (refreshes)
        QCOMPARE(app.mainWindowOpacity(), key == u"mainWindowOpacity"_s ? 0.5 : 0.7);
    QCOMPARE(desktop.writtenSettings(), app.settingsStore().values());
}

// Follows one refresh from the resolved picture to the stored opacity, then repeats it to show
// that an unchanged result causes neither a signal nor a save.
void TodoAppLookTest::refreshStoresAutomaticOpacityOnce()
{
    Desktop desktop;
    QVERIFY(desktop.writeSettings({{u"theme"_s, u"light"_s}, {u"mainWallpaperMode"_s, u"system"_s}}));
    StartedApp started(desktop);
    TodoApp &app = started.app;
    QStringList order;
    connect(&app, &TodoApp::wallpaperChanged, this, [&] { order << u"wallpaper"_s; });
    // Reading the file inside the handler shows that the save comes before the signal, so a
    // listener finds the new opacity on disk already.
    connect(&app, &TodoApp::settingsChanged, this, [&] {
        order << u"settings"_s;
        QCOMPARE(desktop.writtenSettings().value(u"mainWindowOpacity"_s).toDouble(), 0.7);
    });

    app.refreshWallpaper();
    QCOMPARE(order, (QStringList {u"wallpaper"_s, u"settings"_s}));
    QVERIFY(desktop.isCached(app.wallpaperSource()));
    QCOMPARE(app.look().analyzeWallpaperBrightness(QUrl::fromLocalFile(desktop.wallpaper)), 0.6);
    // The test's own file had no storage path; the save adds it.
    QCOMPARE(desktop.writtenSettings().value(u"storagePath"_s).toString(), desktop.storageFolder());

    // The same picture again: nothing to publish, nothing to store.
    order.clear();
    app.refreshWallpaper();
    QVERIFY(order.isEmpty());
    QVERIFY(app.look().autoWindowOpacityEnabled());
    // False means there was nothing to change: the automatic value for this picture, 0.7, is
    // already the stored one.
    QVERIFY(!app.look().applyAutoWindowOpacity(app.wallpaperSource()));
    QCOMPARE(app.look().wallpaperWindowOpacity(app.wallpaperSource()), 0.7);
}

void TodoAppLookTest::setMainWallpaperMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("stored");

    QTest::newRow("default") << u"default"_s << u"default"_s;
    QTest::newRow("system") << u"system"_s << u"system"_s;
    // Custom mode needs a picture, which this call does not take. In these tests "custom" is
    // stored only through chooseMainWindowWallpaper().
    QTest::newRow("custom selects the desktop's") << u"custom"_s << u"system"_s;
    // The comparison is case-sensitive, so "Default" counts as unknown text and ends as "system".
    QTest::newRow("other text") << u"Default"_s << u"system"_s;
}

void TodoAppLookTest::setMainWallpaperMode()
{
    QFETCH(QString, mode);
    QFETCH(QString, stored);

    Desktop desktop;
    QVERIFY(desktop.writeSettings({{u"theme"_s, u"light"_s}, {u"mainWallpaperMode"_s, u"system"_s}}));
    StartedApp started(desktop);
    TodoApp &app = started.app;
    // Setting the opacity by hand marks it as overridden. That gives the mode change something to
    // undo; otherwise the false expected below would hold from the start.
    app.updateSetting(u"mainWindowOpacity"_s, 0.2);
    started.settingsChanged.clear();
    started.usage.clear();

    app.setMainWallpaperMode(mode);
    const QJsonObject written = desktop.writtenSettings();
    QCOMPARE(written.value(u"mainWallpaperMode"_s).toString(), stored);
    QCOMPARE(written.value(u"mainWindowOpacityUserOverridden"_s), QJsonValue(false));
    QCOMPARE(written.value(u"storagePath"_s).toString(), desktop.storageFolder());
    QCOMPARE(written, app.settingsStore().values());
    QCOMPARE(started.settingsChanged.size(), 1);
    const bool defaultMode = stored == u"default"_s;
    // Both values replace the 0.2 set by hand: 0.405 is the light default, 0.7 the automatic
    // opacity for the bright desktop picture.
    QCOMPARE(app.mainWindowOpacity(), defaultMode ? 0.405 : 0.7);
    // The default picture is used straight from the app's resources, while the desktop's picture
    // is served from the cache.
    if (defaultMode)
        QCOMPARE(app.wallpaperSource(), QUrl(u"qrc:/assets/default-main-wallpaper.jpg"_s));
    else
        QVERIFY(desktop.isCached(app.wallpaperSource()));

    QCOMPARE(started.usage.size(), 1);
    const QList<QVariant> event = started.usage.first();
    QCOMPARE(event.at(0).toString(), u"main_wallpaper_mode_changed"_s);
    QCOMPARE(event.at(1).toString(), u"功能点击"_s);
    QCOMPARE(event.at(2).toString(), u"settings"_s);
    // The event reports the mode that was stored, not the one asked for: a request for "custom" is
    // reported as "system".
    QCOMPARE(event.at(3).toJsonObject(), (QJsonObject {{u"mode"_s, stored}}));
}

void TodoAppLookTest::chooseMainWindowWallpaper_data()
{
    QTest::addColumn<QString>("answer"); // a picture name under pictures/, "" to cancel
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("storedName"); // empty when nothing is stored

    // The stored name is fixed and takes only the extension from the chosen file, in lower case:
    // PNG becomes png. Without an extension it becomes jpg, even though the next row's picture
    // holds PNG data.
    QTest::newRow("photo.PNG") << u"photo.PNG"_s << true << u"主窗口背景已更新"_s << u"main-window-wallpaper.png"_s;
    QTest::newRow("no extension") << u"photo"_s << true << u"主窗口背景已更新"_s << u"main-window-wallpaper.jpg"_s;
    QTest::newRow("cancel") << QString() << false << u"已取消选择壁纸"_s << QString();
    QTest::newRow("missing file") << u"gone.png"_s << false << u"壁纸文件不存在"_s << QString();
}

void TodoAppLookTest::chooseMainWindowWallpaper()
{
    QFETCH(QString, answer);
    QFETCH(bool, exists);
    QFETCH(QString, message);
    QFETCH(QString, storedName);

    Desktop desktop;
    QVERIFY(desktop.writeSettings({{u"theme"_s, u"light"_s}}));
    StartedApp started(desktop);
    TodoApp &app = started.app;
    QString chosen;
    if (!answer.isEmpty()) {
        chosen = desktop.fake.path(u"pictures/"_s + answer);
        // The format is given explicitly because the name "photo" has no extension to derive it
        // from. For "gone.png" nothing is saved, so the chooser returns a path that leads nowhere.
        if (exists)
            QVERIFY(WallpaperTestSupport::saveImage(
                WallpaperTestSupport::solidImage({64, 40}, Qt::darkGreen), chosen, "PNG"));
    }
    // Stays empty in the cancel row, which is how the scripted chooser reports a cancelled dialog.
    started.script->openAnswer = chosen;
    const QJsonObject before = app.settingsStore().values();

    QCOMPARE(app.chooseMainWindowWallpaper(), message);
    QCOMPARE(started.script->openRequests.size(), 1);
    QCOMPARE(started.script->openRequests.first().title, u"选择主窗口背景壁纸"_s);
    QCOMPARE(started.script->openRequests.first().filter, u"图片文件 (*.png *.jpg *.jpeg *.webp *.bmp)"_s);
    // Cancelling and a missing file differ only in the message; both must leave settings, signals
    // and usage events untouched.
    if (storedName.isEmpty()) {
        QCOMPARE(app.settingsStore().values(), before);
        QCOMPARE(started.settingsChanged.size(), 0);
        QCOMPARE(started.wallpaperChanged.size(), 0);
        QCOMPARE(started.usage.size(), 0);
        return;
    }
    const QString target = desktop.storageFolder() + u"/wallpapers/"_s + storedName;
    // The picture is copied byte for byte, not encoded again, and the settings point to the copy,
    // not to the user's own file.
    QCOMPARE(readFile(target), readFile(chosen));
    const QJsonObject written = desktop.writtenSettings();
    QCOMPARE(written.value(u"mainWallpaperMode"_s).toString(), u"custom"_s);
    QCOMPARE(written.value(u"mainCustomWallpaperPath"_s).toString(), target);
    QCOMPARE(written.value(u"mainWindowOpacityUserOverridden"_s), QJsonValue(false));
    QCOMPARE(written, app.settingsStore().values());
    // A dark green picture: the darker tint of the light theme.
    QCOMPARE(app.mainWindowOpacity(), 0.4);
    QCOMPARE(started.settingsChanged.size(), 1);
    // Mode, path and opacity all change here, yet the wallpaper is published only once.
    QCOMPARE(started.wallpaperChanged.size(), 1);
    QVERIFY(desktop.isCached(app.wallpaperSource()));
    QCOMPARE(started.usage.size(), 1);
    QCOMPARE(started.usage.first().at(0).toString(), u"custom_wallpaper_changed"_s);
    QCOMPARE(started.usage.first().at(3).toJsonObject(), QJsonObject());
}

void TodoAppLookTest::resetFollowsTheWallpaperAgain()
{
    Desktop desktop;
    QVERIFY(desktop.writeSettings({{u"theme"_s, u"light"_s}, {u"mainWallpaperMode"_s, u"system"_s}}));
    StartedApp started(desktop);
    TodoApp &app = started.app;
    app.updateSetting(u"mainWindowOpacity"_s, 0.2);
    app.updateSetting(u"mainDefaultTodoAlphaLight"_s, 0.9);
    // Confirms that the 0.2 above switched the automatic opacity off, so that the reset has
    // something to switch on again.
    QVERIFY(!app.look().autoWindowOpacityEnabled());
    started.settingsChanged.clear();
    started.usage.clear();

    app.resetMainWindowAppearanceDefaults();
    QVERIFY(app.look().autoWindowOpacityEnabled());
    // 0.7 comes from the bright picture, while the 0.8 and 0.3 below are the same system-mode
    // values the settings load repairs to.
    QCOMPARE(app.mainWindowOpacity(), 0.7);
    QCOMPARE(app.mainRightPanelOpacity(), 0.8);
    QCOMPARE(app.mainWallpaperBlur(), 0.3);
    QCOMPARE(app.mainDefaultTodoAlphaLight(), 0.9);
    QCOMPARE(started.settingsChanged.size(), 1);
    QCOMPARE(desktop.writtenSettings(), app.settingsStore().values());
    // Unlike the mode change and the wallpaper choice, the reset reports no usage event.
    QCOMPARE(started.usage.size(), 0);
}

void TodoAppLookTest::desktopPaletteChange_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("followed");

    QTest::newRow("theme follows the desktop") << u"system"_s << true;
    QTest::newRow("light theme") << u"light"_s << false;
}

void TodoAppLookTest::desktopPaletteChange()
{
    QFETCH(QString, theme);
    QFETCH(bool, followed);

    Desktop desktop;
    QVERIFY(desktop.writeSettings({{u"theme"_s, theme}}));
    StartedApp started(desktop);
    TodoApp &app = started.app;
    const QJsonObject before = app.settingsStore().values();
    // Shows that the app started light, so the version found at the end must come from the palette
    // change.
    QVERIFY(!before.contains(Version));

    // The desktop turns dark by itself.
    Helper::instance()->setPaletteType(Helper::DarkType);
    // Counted right after the call without running an event loop, so the app has to react while
    // the palette change is being signalled.
    QCOMPARE(started.settingsChanged.size(), followed ? 1 : 0);
    if (!followed) {
        QCOMPARE(app.settingsStore().values(), before);
        return;
    }
    // The same three numbers as after choosing the dark theme by hand, although the stored theme
    // remains "system".
    QCOMPARE(app.mainWindowOpacity(), 0.4);
    QCOMPARE(app.mainRightPanelOpacity(), 0.26);
    QCOMPARE(app.mainWallpaperBlur(), 0.7);
    QCOMPARE(desktop.writtenSettings(), app.settingsStore().values());
    QCOMPARE(desktop.writtenSettings().value(Version).toInt(), 4);
}

void TodoAppLookTest::builtInWallpaper_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("the default mode's") << u":/assets/default-main-wallpaper.jpg"_s;
    QTest::newRow("light source") << u":/assets/default-main-wallpaper-source-light.jpg"_s;
    QTest::newRow("dark source") << u":/assets/default-main-wallpaper-source-dark.jpg"_s;
}

// The first row compares the file with itself, so for that name the checks on format, size and
// decoding are the ones that count.
void TodoAppLookTest::builtInWallpaper()
{
    QFETCH(QString, name);

    // One and the same picture under every name.
    QCOMPARE(readFile(name), readFile(u":/assets/default-main-wallpaper.jpg"_s));
    QImageReader reader(name);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), QSize(2560, 1600));
    // size() can be answered from the header alone, so the picture is decoded too, to catch data
    // that cannot be read.
    QVERIFY(!reader.read().isNull());
}

QUILLET_TEST_MAIN(TodoAppLookTest)
#include "tst_todoapplook.moc"
