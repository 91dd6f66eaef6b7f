#include "TestMain.h"
#include "TestSupport.h"
#include "app/TodoApp.h"
#include "store/SettingsStore.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace TestSupport;

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void readingRules_data();
    void readingRules();
    void unitSettingFallbackIsUnclamped_data();
    void unitSettingFallbackIsUnclamped();
    void storedStoragePathIsIgnoredAndUnknownKeysKept();
    void updateSettingStoresValue_data();
    void updateSettingStoresValue();
    void settingsChangedFollowsTheWrite();
    void settingEntriesFollowTheSettings();
};

// Any warning fails the running test, so a setting of the wrong type has to fall back to its
// default without a warning in the log.
void TestSettings::init()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestSettings::readingRules_data()
{
    // The file content is kept as raw text, so that rows can hold values of the wrong type just as
    // they would stand on disk.
    QTest::addColumn<QByteArray>("settingsFile");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");

    // An object without keys: the rows using it show what a user gets before anything has been
    // set.
    const QByteArray none("{}");
    QTest::newRow("theme default") << none << QByteArray("theme") << QVariant(u"system"_s);
    QTest::newRow("noteTheme default") << none << QByteArray("noteTheme") << QVariant(u"system"_s);
    QTest::newRow("priorityStyle default") << none << QByteArray("priorityStyle") << QVariant(u"colorful"_s);
    QTest::newRow("todosWrapEnabled default") << none << QByteArray("todosWrapEnabled") << QVariant(true);
    QTest::newRow("opacity default") << none << QByteArray("opacity") << QVariant(60);
    QTest::newRow("light todo alpha default") << none << QByteArray("mainDefaultTodoAlphaLight") << QVariant(0.445);
    QTest::newRow("light priority alpha default")
        << none << QByteArray("mainPriorityTodoAlphaLight") << QVariant(0.275);
    QTest::newRow("dark todo alpha default") << none << QByteArray("mainDefaultTodoAlphaDark") << QVariant(0.13);
    QTest::newRow("dark priority alpha default") << none << QByteArray("mainPriorityTodoAlphaDark") << QVariant(0.21);
    // The app writes the light desktop's appearance defaults of the default wallpaper when it is made.
    QTest::newRow("window opacity default") << none << QByteArray("mainWindowOpacity") << QVariant(0.405);
    QTest::newRow("right panel default") << none << QByteArray("mainRightPanelOpacity") << QVariant(0.7);
    QTest::newRow("wallpaper blur default") << none << QByteArray("mainWallpaperBlur") << QVariant(0.75);
    QTest::newRow("wallpaper mode default") << none << QByteArray("mainWallpaperMode") << QVariant(u"default"_s);

    // Text settings: anything but a JSON string reads as the default.
    QTest::newRow("theme text") << QByteArray(R"({"theme":"dark"})") << QByteArray("theme") << QVariant(u"dark"_s);
    QTest::newRow("theme number") << QByteArray(R"({"theme":5})") << QByteArray("theme") << QVariant(u"system"_s);
    QTest::newRow("theme null") << QByteArray(R"({"theme":null})") << QByteArray("theme") << QVariant(u"system"_s);
    QTest::newRow("noteTheme array") << QByteArray(R"({"noteTheme":["dark"]})") << QByteArray("noteTheme")
                                     << QVariant(u"system"_s);
    QTest::newRow("priorityStyle text") << QByteArray(R"({"priorityStyle":"simple"})") << QByteArray("priorityStyle")
                                        << QVariant(u"simple"_s);
    // An empty string counts as a stored text and is returned as it is, not replaced by "default".
    QTest::newRow("empty text is a text")
        << QByteArray(R"({"mainWallpaperMode":""})") << QByteArray("mainWallpaperMode") << QVariant(QString());
    QTest::newRow("wallpaper mode boolean")
        << QByteArray(R"({"mainWallpaperMode":false})") << QByteArray("mainWallpaperMode") << QVariant(u"default"_s);

    // Booleans: only a JSON boolean counts.
    QTest::newRow("wrap false") << QByteArray(R"({"todosWrapEnabled":false})") << QByteArray("todosWrapEnabled")
                                << QVariant(false);
    // The text is not parsed as a boolean. It falls back to the default true, the opposite of what
    // it says.
    QTest::newRow("wrap text false") << QByteArray(R"({"todosWrapEnabled":"false"})") << QByteArray("todosWrapEnabled")
                                     << QVariant(true);
    QTest::newRow("wrap zero") << QByteArray(R"({"todosWrapEnabled":0})") << QByteArray("todosWrapEnabled")
                               << QVariant(true);

    // Opacity: a whole JSON number, not clamped.
    QTest::newRow("opacity 70") << QByteArray(R"({"opacity":70})") << QByteArray("opacity") << QVariant(70);
    QTest::newRow("opacity 150") << QByteArray(R"({"opacity":150})") << QByteArray("opacity") << QVariant(150);
    QTest::newRow("opacity 0") << QByteArray(R"({"opacity":0})") << QByteArray("opacity") << QVariant(0);
    // A fraction is neither rounded nor cut off: 72.5 gives the default 60, not 72 or 73.
    QTest::newRow("opacity 72.5") << QByteArray(R"({"opacity":72.5})") << QByteArray("opacity") << QVariant(60);
    QTest::newRow("opacity text") << QByteArray(R"({"opacity":"70"})") << QByteArray("opacity") << QVariant(60);
    QTest::newRow("opacity boolean") << QByteArray(R"({"opacity":true})") << QByteArray("opacity") << QVariant(60);
    // A whole number, but above the int limit of 2147483647, so it reads as the default instead of
    // a wrapped value.
    QTest::newRow("opacity beyond int") << QByteArray(R"({"opacity":1e12})") << QByteArray("opacity") << QVariant(60);

    // Unit settings: numbers and numeric text, clamped to 0..1; the default otherwise.
    const QByteArray window("mainWindowOpacity");
    QTest::newRow("unit 0.5") << QByteArray(R"({"mainWindowOpacity":0.5})") << window << QVariant(0.5);
    QTest::newRow("unit text 0.5") << QByteArray(R"({"mainWindowOpacity":"0.5"})") << window << QVariant(0.5);
    // Blanks around a numeric text do not keep it from being read.
    QTest::newRow("unit padded text") << QByteArray(R"({"mainWindowOpacity":" 0.25 "})") << window << QVariant(0.25);
    // A number out of range is moved to the nearest limit, unlike text that is no number, which
    // gives the default.
    QTest::newRow("unit 1.7") << QByteArray(R"({"mainWindowOpacity":1.7})") << window << QVariant(1.0);
    QTest::newRow("unit text 1.7") << QByteArray(R"({"mainWindowOpacity":"1.7"})") << window << QVariant(1.0);
    QTest::newRow("unit -0.2") << QByteArray(R"({"mainWindowOpacity":-0.2})") << window << QVariant(0.0);
    QTest::newRow("unit 0") << QByteArray(R"({"mainWindowOpacity":0})") << window << QVariant(0.0);
    QTest::newRow("unit 1") << QByteArray(R"({"mainWindowOpacity":1})") << window << QVariant(1.0);
    // The key is there but cannot be read, which gives 0.3. That differs from the 0.405 of a file
    // without the key, where the app has written a value of its own.
    QTest::newRow("unit text x") << QByteArray(R"({"mainWindowOpacity":"x"})") << window << QVariant(0.3);
    QTest::newRow("unit empty text") << QByteArray(R"({"mainWindowOpacity":""})") << window << QVariant(0.3);
    // Text that reads as not-a-number is a number, and nothing not above 0 reads as more than 0.
    QTest::newRow("unit text NaN") << QByteArray(R"({"mainWindowOpacity":"nan"})") << window << QVariant(0.0);
    QTest::newRow("unit null") << QByteArray(R"({"mainWindowOpacity":null})") << window << QVariant(0.3);
    // A boolean is not taken as 1 or 0, so true ends at the default as well.
    QTest::newRow("unit boolean") << QByteArray(R"({"mainWindowOpacity":true})") << window << QVariant(0.3);
    // The same split as for the window opacity: 0.8 for an unreadable value, 0.7 when the key is
    // missing.
    QTest::newRow("right panel text x") << QByteArray(R"({"mainRightPanelOpacity":"x"})")
                                        << QByteArray("mainRightPanelOpacity") << QVariant(0.8);
    QTest::newRow("blur 0.65") << QByteArray(R"({"mainWallpaperBlur":0.65})") << QByteArray("mainWallpaperBlur")
                               << QVariant(0.65);
    QTest::newRow("dark alpha text") << QByteArray(R"({"mainPriorityTodoAlphaDark":"0.4"})")
                                     << QByteArray("mainPriorityTodoAlphaDark") << QVariant(0.4);
}

void TestSettings::readingRules()
{
    QFETCH(QByteArray, settingsFile);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);

    // The folder and file are put in place before the app is made, so that it finds the row's
    // values from the start.
    TemporaryStore home;
    QVERIFY(home.makeStorageFolder());
    QVERIFY(writeFile(home.storageFile(u"settings.json"_s), settingsFile));

    TodoApp app(home.storageFolder());
    app.start();
    // The property is looked up by name. A name the app does not have gives an invalid QVariant
    // and fails the comparison.
    QCOMPARE(app.property(property.constData()), expected);
}

void TestSettings::unitSettingFallbackIsUnclamped_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<double>("fallback");

    // Both fallbacks lie outside 0..1 on purpose: clamping would turn 2.5 into 1 and -1 into 0,
    // and the comparison would fail.
    QTest::newRow("missing key, high fallback") << QByteArray("{}") << 2.5;
    QTest::newRow("missing key, negative fallback") << QByteArray("{}") << -1.0;
    QTest::newRow("non-numeric text") << QByteArray(R"({"level":"x"})") << 2.5;
    // The number inside the object is not looked for; an object is neither a number nor a numeric
    // text.
    QTest::newRow("object") << QByteArray(R"({"level":{"value":0.5}})") << -1.0;
}

void TestSettings::unitSettingFallbackIsUnclamped()
{
    QFETCH(QByteArray, settings);
    QFETCH(double, fallback);
    TemporaryStore store;
    // No app and no file are involved here: the values go straight into the store, so only the
    // rule of unitSetting is tested.
    SettingsStore values(store.storageFolder());
    const QJsonObject object = QJsonDocument::fromJson(settings).object();
    // For "{}" the loop does nothing, which leaves "level" missing as the row intends.
    for (auto it = object.begin(); it != object.end(); ++it)
        values.setValue(it.key(), it.value());
    QCOMPARE(values.unitSetting(u"level"_s, fallback), fallback);
}

void TestSettings::storedStoragePathIsIgnoredAndUnknownKeysKept()
{
    TemporaryStore home;
    QVERIFY(home.makeStorageFolder());
    // Lies inside the temporary folder, so even an app that followed this path would leave nothing
    // behind elsewhere.
    const QString elsewhere = home.path() + u"/elsewhere"_s;
    const QByteArray stored
        = QJsonDocument(QJsonObject {{u"storagePath"_s, elsewhere}, {u"myKey"_s, u"mine"_s}}).toJson();

    // Written at exit, without any setting changed.
    QVERIFY(writeFile(home.storageFile(u"settings.json"_s), stored));
    {
        // The block destroys the app before the file is read back, so whatever it writes on its
        // way out is included.
        TodoApp app(home.storageFolder());
        app.start();
        QCOMPARE(app.storagePath(), home.storageFolder());
    }
    QJsonObject written = readJson(home.storageFile(u"settings.json"_s)).object();
    QCOMPARE(written.value(u"myKey"_s).toString(), u"mine"_s);
    QCOMPARE(written.value(u"storagePath"_s).toString(), home.storageFolder());

    // Written by a setting change.
    QVERIFY(writeFile(home.storageFile(u"settings.json"_s), stored));
    // The stored text was put back just before, so the path corrected by the first app cannot make
    // this half pass.
    TodoApp app(home.storageFolder());
    app.start();
    QCOMPARE(app.storagePath(), home.storageFolder());
    app.updateSetting(u"theme"_s, u"dark"_s);
    // Read while the app is still running, so the change has to be in the file by the time
    // updateSetting() returns.
    written = readJson(home.storageFile(u"settings.json"_s)).object();
    QCOMPARE(written.value(u"myKey"_s).toString(), u"mine"_s);
    QCOMPARE(written.value(u"storagePath"_s).toString(), home.storageFolder());
    QCOMPARE(written.value(u"theme"_s).toString(), u"dark"_s);

    // Even asking for another folder leaves the real one in the file.
    app.updateSetting(u"storagePath"_s, elsewhere);
    // The request neither changes the path in the file nor moves the running app, and the last
    // check shows that the other folder is not even created.
    written = readJson(home.storageFile(u"settings.json"_s)).object();
    QCOMPARE(written.value(u"storagePath"_s).toString(), home.storageFolder());
    QCOMPARE(app.storagePath(), home.storageFolder());
    QVERIFY(!QFileInfo::exists(elsewhere));
}

void TestSettings::updateSettingStoresValue_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QJsonValue>("stored");
    // The expected value of mainWindowOpacityUserOverridden, which turns true when the window
    // opacity itself is set and stays false for the other keys.
    QTest::addColumn<bool>("overridden");

    QTest::newRow("window opacity") << u"mainWindowOpacity"_s << QVariant(0.5) << QJsonValue(0.5) << true;
    // Stored as given, without clamping, in line with how readingRules reads it back.
    QTest::newRow("opacity 150") << u"opacity"_s << QVariant(150) << QJsonValue(150) << false;
    QTest::newRow("theme") << u"theme"_s << QVariant(u"dark"_s) << QJsonValue(u"dark"_s) << false;
    QTest::newRow("wrap") << u"todosWrapEnabled"_s << QVariant(false) << QJsonValue(false) << false;
    QTest::newRow("new key") << u"myKey"_s << QVariant(u"v"_s) << QJsonValue(u"v"_s) << false;
}

void TestSettings::updateSettingStoresValue()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QJsonValue, stored);
    QFETCH(bool, overridden);

    TemporaryStore home;
    // No settings file is written first, so the app starts from its defaults and has to produce
    // the file itself.
    TodoApp app(home.storageFolder());
    app.start();
    app.updateSetting(key, value);

    const QJsonObject written = readJson(home.storageFile(u"settings.json"_s)).object();
    QCOMPARE(written.value(key), stored);
    // A missing key would read as undefined, which is not equal to false, so the flag has to be in
    // the file even when nothing was overridden.
    QCOMPARE(written.value(u"mainWindowOpacityUserOverridden"_s), QJsonValue(overridden));
    // The values in memory and those in the file must match as a whole, not just for the key that
    // was set.
    QCOMPARE(app.settingsStore().values(), written);
    // indexOfProperty gives -1 for a key without a property, such as "myKey", which can then be
    // checked only in the file.
    if (app.metaObject()->indexOfProperty(key.toLatin1().constData()) >= 0)
        QCOMPARE(app.property(key.toLatin1().constData()), value);
}

void TestSettings::settingsChangedFollowsTheWrite()
{
    TemporaryStore home;
    TodoApp app(home.storageFolder());
    app.start();

    // The handler sees the value just set already in settings.json.
    QStringList themesSeenInFile;
    // App and test live in one thread, so the handler runs while the signal is being sent and
    // reads the file as it is at that moment. A write made after the signal would show the older
    // theme.
    connect(&app, &TodoApp::settingsChanged, this, [&] {
        themesSeenInFile << readJson(home.storageFile(u"settings.json"_s)).object().value(u"theme"_s).toString();
    });
    QSignalSpy spy(&app, &TodoApp::settingsChanged);

    app.updateSetting(u"theme"_s, u"dark"_s);
    QCOMPARE(spy.size(), 1);
    app.updateSetting(u"theme"_s, u"light"_s);
    QCOMPARE(spy.size(), 2);
    // Two different themes are set so that the second read cannot pass with the content left by
    // the first.
    QCOMPARE(themesSeenInFile, (QStringList {u"dark"_s, u"light"_s}));
}

// The scenes read the table through "app": defaults, ranges and the value as read, kept up
// with every change.
void TestSettings::settingEntriesFollowTheSettings()
{
    TemporaryStore home;
    TodoApp app(home.storageFolder());
    app.start();
    QSignalSpy spy(&app, &TodoApp::settingsChanged);
    // Fetches the property anew on each call, since a map kept from before a change would still
    // hold the old values.
    const auto entry = [&app](const QString &key) { return app.property("settingEntries").toMap().value(key).toMap(); };

    QCOMPARE(entry(u"mainDefaultTodoAlphaLight"_s).value(u"defaultValue"_s), QVariant(0.445));
    QCOMPARE(entry(u"opacity"_s).value(u"value"_s), QVariant(60.0));
    app.updateSetting(u"opacity"_s, 150);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(app.opacity(), 150);
    // The table holds the value limited to its range, here 100, while the opacity property above
    // keeps the 150 that was set.
    QCOMPARE(entry(u"opacity"_s).value(u"value"_s), QVariant(100.0));
    app.updateSetting(u"noteTheme"_s, u"light"_s);
    QCOMPARE(entry(u"noteTheme"_s).value(u"choiceIndex"_s), QVariant(2));
}

QUILLET_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
