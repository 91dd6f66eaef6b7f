/*
 * Checks how stored JSON values are read as settings, what a change to a key sets off, and what
 * the scenes are handed for it. SettingsTable describes the keys with their kind, default, range
 * and choices, while SettingsStore holds the values and settings.json. A change goes through
 * set(), which alters memory and returns the key's effects, and commit(), which writes and then
 * announces. SettingsUpdates::update() runs the whole sequence, with callbacks for theme,
 * telemetry and wallpaper placed around the write. Tests that write make the storage folder and
 * load the store first; tests that only read do neither.
 */
#include "TestMain.h"
#include "TestSupport.h"
#include "store/SettingsStore.h"
#include "store/SettingsUpdates.h"
#include "store/StorageFolder.h"
#include "telemetry/UsageEvents.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace TestSupport;

// The settings table and store, against a temporary folder.
class TestSettingsStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mistypedValuesReadTheTableDefault_data();
    void mistypedValuesReadTheTableDefault();
    void everyDefaultOfTheTableIsInPlaceBeforeLoad();
    void setAppliesTheTableEffectsInMemoryOnly();
    void commitWritesBeforeItAnnounces();
    void entriesReadWithinTheTable_data();
    void entriesReadWithinTheTable();
    void entriesCarryTheTable();
    void updateRunsTheKeysEffectsInOrder_data();
    void updateRunsTheKeysEffectsInOrder();
    void openingTheStorageFolderSaysWhetherItOpened_data();
    void openingTheStorageFolderSaysWhetherItOpened();
};

namespace {

// Stands in for the desktop's file manager.
class FolderOpener final : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;

public Q_SLOTS:
    // Qt calls this by its name, so renaming it means changing the string given to setUrlHandler()
    // as well.
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

void TestSettingsStore::mistypedValuesReadTheTableDefault_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("text as number") << u"priorityStyle"_s << QJsonValue(3) << QVariant(u"colorful"_s);
    // Only the JSON type is checked on reading a text. A word outside the allowed choices comes
    // back as it is, and the choice index in the entry deals with it.
    QTest::newRow("any text is kept") << u"noteTheme"_s << QJsonValue(u"purple"_s) << QVariant(u"purple"_s);
    // The text "false" is not parsed. It is the wrong type, so the default counts, which here is
    // the opposite: true.
    QTest::newRow("boolean as text") << u"todosWrapEnabled"_s << QJsonValue(u"false"_s) << QVariant(true);
    // A fraction is not rounded to 72 or 73 but dropped in favour of the default 60.
    QTest::newRow("whole number as fraction") << u"opacity"_s << QJsonValue(72.5) << QVariant(60);
    QTest::newRow("whole number as text") << u"opacity"_s << QJsonValue(u"70"_s) << QVariant(60);
    // wholeNumber() checks the type and not the range, so 150 comes through. The entry handed to
    // the scenes brings the same value down to 100.
    QTest::newRow("whole number out of range is kept") << u"opacity"_s << QJsonValue(150) << QVariant(150);
    // Units are held to 0 to 1 on reading: 1.7 gives 1.0, and -0.2 in the next row gives 0.0. The
    // default plays no part, since the value is a number.
    QTest::newRow("unit above 1") << u"mainWindowOpacity"_s << QJsonValue(1.7) << QVariant(1.0);
    QTest::newRow("unit below 0") << u"mainWindowOpacity"_s << QJsonValue(-0.2) << QVariant(0.0);
    // Units accept text that reads as a number, while the same kind of text for the whole number
    // "opacity" falls back to the default.
    QTest::newRow("unit as numeric text") << u"mainWindowOpacity"_s << QJsonValue(u"0.5"_s) << QVariant(0.5);
    QTest::newRow("unit as other text") << u"mainWallpaperBlur"_s << QJsonValue(u"x"_s) << QVariant(0.3);
    // A default-built QJsonValue is null. It must lead to the default 0.8 and not be taken for 0,
    // which would make the panel invisible.
    QTest::newRow("unit as null") << u"mainRightPanelOpacity"_s << QJsonValue() << QVariant(0.8);
}

void TestSettingsStore::mistypedValuesReadTheTableDefault()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, stored);
    QFETCH(QVariant, expected);

    TemporaryStore folder;
    SettingsStore settings(folder.storageFolder());
    // Puts the value in as raw JSON, so that a wrong type gets as far as the typed readers under
    // test.
    settings.setValue(key, stored);
    // The key's kind in the table decides which reader is tried. The result of find() is used
    // unchecked, so each row must name a key that the table knows.
    switch (SettingsTable::find(key)->kind) {
    case SettingsTable::Kind::Text:
        QCOMPARE(settings.text(key), expected.toString());
        break;
    case SettingsTable::Kind::Boolean:
        QCOMPARE(settings.boolean(key), expected.toBool());
        break;
    case SettingsTable::Kind::WholeNumber:
        QCOMPARE(settings.wholeNumber(key), expected.toInt());
        break;
    case SettingsTable::Kind::Unit:
        QCOMPARE(settings.unit(key), expected.toDouble());
        break;
    }
}

void TestSettingsStore::everyDefaultOfTheTableIsInPlaceBeforeLoad()
{
    TemporaryStore folder;
    // load() is not called, so what is found here was laid down by the constructor.
    const SettingsStore settings(folder.storageFolder());
    for (const SettingsTable::Setting &setting : SettingsTable::settings()) {
        // The one key whose value does not come from the table: it is the folder the store was
        // given.
        if (setting.key == u"storagePath"_s)
            QCOMPARE(settings.values().value(setting.key).toString(), folder.storageFolder());
        else
            QCOMPARE(settings.values().value(setting.key), setting.defaultValue);
    }
    // The templates and the appearance version stay absent until something stores them.
    QVERIFY(!settings.values().contains(u"noteSummaryTemplate"_s));
    QVERIFY(!settings.values().contains(u"darkThemeMainAppearanceVersion"_s));
}

void TestSettingsStore::setAppliesTheTableEffectsInMemoryOnly()
{
    TemporaryStore folder;
    QVERIFY(folder.makeStorageFolder());
    SettingsStore settings(folder.storageFolder());
    settings.load();
    QSignalSpy spy(&settings, &SettingsStore::settingsChanged);

    QCOMPARE(settings.set(u"opacity"_s, 40), SettingsTable::Effects());
    // Must be checked before the next call. Changing the note opacity leaves the mark alone; only
    // the main window's opacity sets it.
    QVERIFY(!settings.boolean(u"mainWindowOpacityUserOverridden"_s));
    // One key can have several effects, joined as flags. The caller has to test for each flag
    // rather than compare with a single one.
    QCOMPARE(settings.set(u"mainWindowOpacity"_s, 0.5),
             SettingsTable::Effects(SettingsTable::Effect::MarksOpacityOverridden)
                 | SettingsTable::Effect::RefreshesWallpaper);
    QCOMPARE(settings.set(u"theme"_s, u"dark"_s), SettingsTable::Effects(SettingsTable::Effect::AppliesTheme));
    // set() wrote this second key itself, on account of MarksOpacityOverridden; the other effects
    // are only reported back for the caller to carry out.
    QVERIFY(settings.boolean(u"mainWindowOpacityUserOverridden"_s));
    QCOMPARE(settings.set(u"telemetryEnabled"_s, false),
             SettingsTable::Effects(SettingsTable::Effect::ConfiguresTelemetry));
    QCOMPARE(settings.set(u"telemetryEndpoint"_s, u"https://telemetry.example/api/telemetry/batch"_s),
             SettingsTable::Effects(SettingsTable::Effect::ConfiguresTelemetry));
    // The path follows the folder in which the store lives, so a value set from outside has no
    // effect on it.
    settings.set(u"storagePath"_s, u"/elsewhere"_s);
    QCOMPARE(settings.text(u"storagePath"_s), folder.storageFolder());
    // A key that is not in the table is still stored, with the list turned into a JSON array.
    settings.set(u"myKey"_s, QVariantList {1, u"two"_s});
    QCOMPARE(settings.values().value(u"myKey"_s).toArray().toVariantList(), (QVariantList {1, u"two"_s}));

    // After load() and all the calls above there is still no signal and no file, since both are
    // left to commit().
    QCOMPARE(spy.size(), 0);
    QVERIFY(!QFile::exists(settings.filePath()));
}

void TestSettingsStore::commitWritesBeforeItAnnounces()
{
    TemporaryStore folder;
    QVERIFY(folder.makeStorageFolder());
    SettingsStore settings(folder.storageFolder());
    settings.load();
    QString themeInFile;
    // Reads the file while the signal is being delivered. If the announcement came before the
    // write, no file would exist yet and the theme would read as empty.
    connect(&settings, &SettingsStore::settingsChanged, this, [&] {
        themeInFile = readJson(settings.filePath()).object().value(u"theme"_s).toString();
    });
    settings.set(u"theme"_s, u"dark"_s);
    QVERIFY(settings.commit());
    QCOMPARE(themeInFile, u"dark"_s);
}

void TestSettingsStore::updateRunsTheKeysEffectsInOrder_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    // Each step with whether settings.json held the new value when it ran.
    QTest::addColumn<QStringList>("steps");

    // The theme is the one effect that runs ahead of the write: applying it may change further
    // settings, and these have to reach the file in the same commit.
    QTest::newRow("theme: its defaults are written with it")
        << u"theme"_s << QVariant(u"dark"_s)
        << QStringList {u"applyTheme before the write"_s, u"announced after the write"_s, u"reported"_s};
    // Telemetry and wallpaper are handled after the announcement, when both the file and the
    // listeners already have the new value.
    QTest::newRow("telemetry switch") << u"telemetryEnabled"_s << QVariant(false)
                                      << QStringList {u"announced after the write"_s,
                                                      u"configureTelemetry after the write"_s,
                                                      u"reported"_s};
    QTest::newRow("wallpaper mode") << u"mainWallpaperMode"_s << QVariant(u"system"_s)
                                    << QStringList {u"announced after the write"_s,
                                                    u"refreshWallpaper after the write"_s,
                                                    u"reported"_s};
    QTest::newRow("no effect") << u"noteTheme"_s << QVariant(u"dark"_s)
                               << QStringList {u"announced after the write"_s, u"reported"_s};
    // An unknown key has no effects, but it is written, announced and reported like the others.
    QTest::newRow("a key the table does not know")
        << u"myKey"_s << QVariant(7) << QStringList {u"announced after the write"_s, u"reported"_s};
}

void TestSettingsStore::updateRunsTheKeysEffectsInOrder()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QStringList, steps);

    TemporaryStore folder;
    QVERIFY(folder.makeStorageFolder());
    SettingsStore settings(folder.storageFolder());
    settings.load();
    UsageEventHook usageEvents;
    QStringList ran;
    // Labels each step with whether the file already holds the new value. Both sides pass through
    // JSON and back, so that an int such as 7 is compared in the form that JSON gives it. Before
    // the first write there is no file, the value is undefined and the label says "before".
    const auto step = [&](const QString &name) {
        const bool written = readJson(settings.filePath()).object().value(key).toVariant()
            == QJsonValue::fromVariant(value).toVariant();
        ran.append(name + (written ? u" after the write"_s : u" before the write"_s));
    };
    connect(&settings, &SettingsStore::settingsChanged, this, [&] { step(u"announced"_s); });
    // A failed check in this lambda leaves it before "reported" is appended, so the list of steps
    // comes out short as well.
    connect(&usageEvents,
            &UsageEventHook::reported,
            this,
            [&](const QString &name, const QString &type, const QString &module, const QJsonObject &properties) {
                QCOMPARE(name, u"setting_changed"_s);
                QCOMPARE(type, UsageEventType::FeatureClick);
                QCOMPARE(module, u"settings"_s);
                // The event names the key that changed and nothing else; the new value must not
                // appear in it.
                QCOMPARE(properties, (QJsonObject {{u"key"_s, key}}));
                ran.append(u"reported"_s);
            });
    // The callbacks are matched by position: theme, telemetry, wallpaper. A change of order in the
    // aggregate would attach effects to the wrong ones.
    SettingsUpdates updates(
        settings,
        usageEvents,
        {[&] { step(u"applyTheme"_s); }, [&] { step(u"configureTelemetry"_s); }, [&] { step(u"refreshWallpaper"_s); }});

    updates.update(key, value);
    // One comparison covers the order of the steps, that each ran once, that no other effect ran,
    // and on which side of the write each fell.
    QCOMPARE(ran, steps);
}

void TestSettingsStore::openingTheStorageFolderSaysWhetherItOpened_data()
{
    QTest::addColumn<bool>("fileManager");
    QTest::addColumn<QString>("message");

    QTest::newRow("opened") << true << u"已打开存储路径"_s;
    // Without a display and a file manager nothing can show the folder.
    QTest::newRow("nothing to open it") << false << u"无法打开存储路径"_s;
}

void TestSettingsStore::openingTheStorageFolderSaysWhetherItOpened()
{
    QFETCH(bool, fileManager);
    QFETCH(QString, message);

    // makeStorageFolder() is not called in this test, so that the isDir() check further down does
    // not pass on its account.
    TemporaryStore folder;
    FolderOpener opener;
    if (fileManager)
        QDesktopServices::setUrlHandler(u"file"_s, &opener, "open");
    const QString result = StorageFolder::openInFileManager(folder.storageFolder());
    // Withdrawn before the checks, because a failing one returns from the test and would leave the
    // handler registered to a local object.
    QDesktopServices::unsetUrlHandler(u"file"_s);

    QCOMPARE(result, message);
    // The folder is made before it is shown.
    QVERIFY(QFileInfo(folder.storageFolder()).isDir());
    // With the handler in place exactly one request arrives, for the folder as a file URL. Without
    // it the list must stay empty.
    QCOMPARE(opener.opened, fileManager ? QList<QUrl> {QUrl::fromLocalFile(folder.storageFolder())} : QList<QUrl>());
}

// What the scenes are handed for a key: numbers within the range of their control, texts as
// the position of their choice.
void TestSettingsStore::entriesReadWithinTheTable_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("choiceIndex");

    // Undefined marks the rows in which nothing is stored and the default has to show.
    const QJsonValue missing(QJsonValue::Undefined);
    // Numbers are handed over as doubles, even for whole-number keys. The -1 stands for a key
    // without choices.
    QTest::newRow("opacity default") << u"opacity"_s << missing << QVariant(60.0) << -1;
    // Out-of-range numbers move to the nearest end of the control's range, here 0 to 100, instead
    // of falling back to the default 60.
    QTest::newRow("opacity above the range") << u"opacity"_s << QJsonValue(150) << QVariant(100.0) << -1;
    QTest::newRow("opacity below the range") << u"opacity"_s << QJsonValue(-5) << QVariant(0.0) << -1;
    // The type is judged before the range: 72.5 lies within 0 to 100, yet it is no whole number
    // and gives the default.
    QTest::newRow("opacity as fraction") << u"opacity"_s << QJsonValue(72.5) << QVariant(60.0) << -1;
    QTest::newRow("window opacity above 1") << u"mainWindowOpacity"_s << QJsonValue(1.7) << QVariant(1.0) << -1;
    // The value is a valid unit, but this control ends at 0.8, so the narrower limit applies.
    QTest::newRow("right panel above its control")
        << u"mainRightPanelOpacity"_s << QJsonValue(0.9) << QVariant(0.8) << -1;
    // Two steps follow each other: the text is read as 0.7, then held to the control's upper end
    // of 0.6.
    QTest::newRow("todo alpha above its control")
        << u"mainDefaultTodoAlphaLight"_s << QJsonValue(u"0.7"_s) << QVariant(0.6) << -1;
    QTest::newRow("todo alpha default") << u"mainPriorityTodoAlphaDark"_s << missing << QVariant(0.21) << -1;
    QTest::newRow("blur as other text") << u"mainWallpaperBlur"_s << QJsonValue(u"x"_s) << QVariant(0.3) << -1;
    // The index is the position in the list system, dark, light, so "system" is 0, "dark" 1 and
    // "light" 2.
    QTest::newRow("note theme default") << u"noteTheme"_s << missing << QVariant(u"system"_s) << 0;
    QTest::newRow("note theme dark") << u"noteTheme"_s << QJsonValue(u"dark"_s) << QVariant(u"dark"_s) << 1;
    QTest::newRow("note theme light") << u"noteTheme"_s << QJsonValue(u"light"_s) << QVariant(u"light"_s) << 2;
    // The unknown word stays as the value, while the index points to dark, the look the scenes
    // fall back to.
    QTest::newRow("note theme unknown draws dark")
        << u"noteTheme"_s << QJsonValue(u"purple"_s) << QVariant(u"purple"_s) << 1;
    QTest::newRow("theme light") << u"theme"_s << QJsonValue(u"light"_s) << QVariant(u"light"_s) << 2;
    QTest::newRow("priority style simple")
        << u"priorityStyle"_s << QJsonValue(u"simple"_s) << QVariant(u"simple"_s) << 1;
    // The fallback differs from key to key: an unknown style selects the first choice, an unknown
    // note theme the second.
    QTest::newRow("priority style unknown is colourful")
        << u"priorityStyle"_s << QJsonValue(u"fancy"_s) << QVariant(u"fancy"_s) << 0;
    QTest::newRow("wallpaper mode custom")
        << u"mainWallpaperMode"_s << QJsonValue(u"custom"_s) << QVariant(u"custom"_s) << 2;
    // For the wallpaper mode an unknown word selects nothing, so -1 can also occur for a key that
    // does have choices.
    QTest::newRow("wallpaper mode unknown is none")
        << u"mainWallpaperMode"_s << QJsonValue(u"other"_s) << QVariant(u"other"_s) << -1;
    QTest::newRow("wrap as text") << u"todosWrapEnabled"_s << QJsonValue(u"false"_s) << QVariant(true) << -1;
}

void TestSettingsStore::entriesReadWithinTheTable()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, stored);
    QFETCH(QVariant, value);
    QFETCH(int, choiceIndex);

    TemporaryStore folder;
    SettingsStore settings(folder.storageFolder());
    // Rows without a stored value leave the default from the constructor untouched.
    if (!stored.isUndefined())
        settings.setValue(key, stored);
    const QVariantMap entry = SettingsTable::entry(settings.values(), key);
    QCOMPARE(entry.value(u"value"_s), value);
    // The fallback of -1 lets an entry that carries no index pass as one without a choice.
    QCOMPARE(entry.value(u"choiceIndex"_s, -1).toInt(), choiceIndex);
    // Only the numeric rows expect a double, so texts and booleans skip this. For the numbers
    // inRange() must agree with the value in the entry.
    if (value.typeId() == QMetaType::Double)
        QCOMPARE(SettingsTable::inRange(settings.values(), key), value.toDouble());
}

void TestSettingsStore::entriesCarryTheTable()
{
    TemporaryStore folder;
    const SettingsStore settings(folder.storageFolder());
    const QVariantMap entries = SettingsTable::entries(settings.values());
    // The entries are keyed by setting, so an equal count together with the loop below shows that
    // none is missing and none has been added.
    QCOMPARE(entries.size(), SettingsTable::settings().size());
    for (const SettingsTable::Setting &setting : SettingsTable::settings()) {
        const QVariantMap entry = entries.value(setting.key).toMap();
        QCOMPARE(entry.value(u"key"_s).toString(), setting.key);
        QCOMPARE(entry.value(u"defaultValue"_s), setting.defaultValue.toVariant());
        QCOMPARE(entry.value(u"choices"_s).toStringList(), setting.allowedValues);
        QCOMPARE(entry.value(u"minimum"_s).toDouble(), setting.minimum);
        QCOMPARE(entry.value(u"maximum"_s).toDouble(), setting.maximum);
        QCOMPARE(entry.value(u"step"_s).toDouble(), setting.step);
    }
    // The controls of the settings window, as the table gives them.
    const auto range = [&entries](const QString &key) {
        // Gathers minimum, maximum and step in that order, so that a control's whole range is
        // compared at once.
        const QVariantMap entry = entries.value(key).toMap();
        return QList<double> {entry.value(u"minimum"_s).toDouble(),
                              entry.value(u"maximum"_s).toDouble(),
                              entry.value(u"step"_s).toDouble()};
    };
    QCOMPARE(range(u"opacity"_s), (QList<double> {0, 100, 1}));
    // A step of 0.005 gives 200 positions from 0 to 1, 160 up to 0.8 and 120 up to 0.6.
    QCOMPARE(range(u"mainWindowOpacity"_s), (QList<double> {0, 1, 0.005}));
    QCOMPARE(range(u"mainRightPanelOpacity"_s), (QList<double> {0, 0.8, 0.005}));
    QCOMPARE(range(u"mainWallpaperBlur"_s), (QList<double> {0, 1, 0.005}));
    for (const QString &key : {u"mainDefaultTodoAlphaLight"_s,
                               u"mainPriorityTodoAlphaLight"_s,
                               u"mainDefaultTodoAlphaDark"_s,
                               u"mainPriorityTodoAlphaDark"_s})
        QCOMPARE(range(key), (QList<double> {0, 0.6, 0.005}));
    // The order matters as much as the words: the scenes receive a position in this list, so
    // swapping two entries would select the wrong choice.
    const QStringList themes {u"system"_s, u"dark"_s, u"light"_s};
    QCOMPARE(entries.value(u"noteTheme"_s).toMap().value(u"choices"_s).toStringList(), themes);
    QCOMPARE(entries.value(u"theme"_s).toMap().value(u"choices"_s).toStringList(), themes);
}

QUILLET_TEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
