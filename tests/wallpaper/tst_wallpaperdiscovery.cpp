// Finding the main window's picture: the parsing of the appearance configuration and of the
// desktop commands' output as tables, and the resolution as a whole against fake `xprop` and
// `gsettings` programs and fixture configuration files in a throw-away home folder.

#include "TestMain.h"
#include "WallpaperTestSupport.h"
#include "wallpaper/WallpaperCommands.h"
#include "wallpaper/WallpaperDiscovery.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using WallpaperTestSupport::FakeDesktop;

namespace {

// Picture paths in test data are written as @name@ and created in the fake home folder;
// @missing@ names a file that does not exist, @fifo@ a FIFO that nothing writes to and @zero@ a
// link to /dev/zero.
QString expand(const FakeDesktop &desktop, QString text)
{
    // Matches lower-case letters between two at signs, so the literal "@ms Nothing" in the test
    // data is left alone because of its space.
    static const QRegularExpression placeholder(u"@([a-z]+)@"_s);
    QRegularExpressionMatch match;
    // The search starts over after each replacement, since the text has shifted. It ends because
    // the inserted paths are expected to contain no placeholder themselves.
    while ((match = placeholder.match(text)).hasMatch()) {
        const QString name = match.captured(1);
        QString file;
        if (name == u"missing"_s) {
            // Nothing is created here; the path just has to lie inside the fake home.
            file = desktop.path(u"pictures/missing.jpg"_s);
        } else if (name == u"fifo"_s) {
            file = desktop.path(u"pictures/fifo.png"_s);
            // The folder may not exist yet, and mkfifo does not create it. If the placeholder
            // occurs twice, the second mkfifo fails and the existing FIFO is used again.
            QDir().mkpath(QFileInfo(file).path());
            ::mkfifo(QFile::encodeName(file).constData(), 0600);
        } else if (name == u"zero"_s) {
            file = desktop.path(u"pictures/zero.png"_s);
            QDir().mkpath(QFileInfo(file).path());
            QFile::link(u"/dev/zero"_s, file);
        } else {
            file = desktop.picture(name + u".png"_s);
        }
        text.replace(match.capturedStart(), match.capturedLength(), file);
    }
    return text;
}

// The key joins workspace number and screen name with a plus sign, as in "3+HDMI-1".
QJsonObject entry(const QString &wpIndex, const QString &uri)
{
    return {{u"wpIndex"_s, wpIndex}, {u"uri"_s, uri}};
}

// A configuration with one screen object per list of entries.
QByteArray config(const QList<QList<QJsonObject>> &screens)
{
    // Placeholders are stored as ordinary strings and expanded later in the finished JSON text.
    // This works as long as the home path has no character that JSON must escape.
    QJsonArray array;
    for (const QList<QJsonObject> &entries : screens) {
        QJsonArray info;
        for (const QJsonObject &item : entries)
            info.append(item);
        // Each screen object claims to be primary, so the flag cannot help a test to choose
        // between them.
        array.append(QJsonObject {{u"primary"_s, true}, {u"wallpaperInfo"_s, info}});
    }
    return QJsonDocument(array).toJson();
}

} // namespace

// The first tests feed text straight into the parsing functions. resolve() then runs the whole
// chain in a FakeDesktop: custom picture, appearance configuration, deepin schema, gnome schema.
// Besides the resulting URL it checks which programs were started, so a needless command is a
// failure too.
class WallpaperDiscoveryTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set before each test function because it lasts for one only. No warning is announced in
    // these tests, so even broken input has to be handled quietly.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void workspaceFromXprop_data();
    void workspaceFromXprop();
    void gsettingsOutput_data();
    void gsettingsOutput();
    void urlFromText_data();
    void urlFromText();
    void pickFromConfig_data();
    void pickFromConfig();
    void parseConfig_data();
    void parseConfig();

    void resolve_data();
    void resolve();
    void commandArguments();
    void unansweredCommandsTimeOut();
    void configPathFollowsHome();
};

void WallpaperDiscoveryTest::workspaceFromXprop_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<qint64>("workspace");
    // The desktop number counts from 0 and workspaces from 1, hence 2 becomes 3.
    QTest::newRow("second desktop") << "_NET_CURRENT_DESKTOP(CARDINAL) = 2\n"_ba << qint64(3);
    QTest::newRow("first desktop") << "_NET_CURRENT_DESKTOP(CARDINAL) = 0"_ba << qint64(1);
    QTest::newRow("no spaces") << "x=7"_ba << qint64(8);
    // The text after the last equals sign is used: 4 + 1 = 5, not 9 + 1.
    QTest::newRow("last equals sign counts") << "a = 9 = 4"_ba << qint64(5);
    // A negative number is treated like an unreadable one, so the result does not drop below 1.
    QTest::newRow("negative becomes 1") << "x = -5"_ba << qint64(1);
    QTest::newRow("no equals sign") << "_NET_CURRENT_DESKTOP:  not found."_ba << qint64(1);
    QTest::newRow("not a number") << "x = 2x"_ba << qint64(1);
    QTest::newRow("empty value") << "x ="_ba << qint64(1);
    QTest::newRow("empty output") << ""_ba << qint64(1);
    // Adding 1 to the largest int needs a wider type, which is why workspaces are qint64.
    QTest::newRow("largest int") << "x = 2147483647"_ba << qint64(2147483648);
    // A number that does not fit an int counts as unreadable and gives workspace 1.
    QTest::newRow("beyond int") << "x = 99999999999"_ba << qint64(1);
}

void WallpaperDiscoveryTest::workspaceFromXprop()
{
    QFETCH(QByteArray, output);
    QFETCH(qint64, workspace);
    QCOMPARE(WallpaperDiscovery::workspaceNumberFromXprop(output), workspace);
}

void WallpaperDiscoveryTest::gsettingsOutput_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("value");
    QTest::newRow("single quotes") << "'file:///usr/share/backgrounds/x.jpg'\n"_ba
                                   << u"file:///usr/share/backgrounds/x.jpg"_s;
    QTest::newRow("double quotes") << "\"/a/b.png\""_ba << u"/a/b.png"_s;
    QTest::newRow("spaces around") << "  'x'  \n"_ba << u"x"_s;
    // Quotes are removed only as a matching pair.
    QTest::newRow("mixed quotes stay") << "'x\""_ba << u"'x\""_s;
    QTest::newRow("unquoted") << "/a/b.png"_ba << u"/a/b.png"_s;
    QTest::newRow("empty quotes") << "''"_ba << QString();
    // A lone quote is both the first and the last character, so removing a pair must not cut two
    // characters from a text of one.
    QTest::newRow("one quote") << "'"_ba << QString();
    // Passed on unchanged at this stage; wallpaperUrlFromText is what turns it into an empty URL.
    QTest::newRow("nothing value") << "@ms Nothing"_ba << u"@ms Nothing"_s;
    QTest::newRow("utf-8") << "'/home/u/图片/壁纸.jpg'"_ba << u"/home/u/图片/壁纸.jpg"_s;
}

void WallpaperDiscoveryTest::gsettingsOutput()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, value);
    QCOMPARE(WallpaperDiscovery::gsettingsValueFromOutput(output), value);
}

void WallpaperDiscoveryTest::urlFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("nothing") << u"@ms Nothing"_s << QString();
    // The expanded path begins with a slash, so the result has the usual three slashes.
    QTest::newRow("file url") << u"file://@a@"_s << u"file://@a@"_s;
    // A file URL is taken at its word even when the file is missing, while a plain path has to
    // exist, as the rows below show.
    QTest::newRow("file url of a missing file") << u"file:///no/such/x.jpg"_s << u"file:///no/such/x.jpg"_s;
    QTest::newRow("plain path") << u"@b@"_s << u"file://@b@"_s;
    QTest::newRow("missing plain path") << u"@missing@"_s << QString();
    // The scene would fetch it from the server on every show.
    QTest::newRow("web address") << u"https://example.org/w.jpg"_s << QString();
    QTest::newRow("plain web address") << u"http://127.0.0.1:9/w.jpg"_s << QString();
    // Reading them would block the main window or fill the memory.
    QTest::newRow("FIFO") << u"@fifo@"_s << QString();
    QTest::newRow("file url of a FIFO") << u"file://@fifo@"_s << QString();
    // The check has to follow the link, as what counts is the device it leads to.
    QTest::newRow("link to /dev/zero") << u"file://@zero@"_s << QString();
    QTest::newRow("resource") << u"qrc:/assets/x.jpg"_s << u"qrc:/assets/x.jpg"_s;
    // Text without a scheme is tried as a path and dropped when no such file exists.
    QTest::newRow("no scheme, no file") << u"just words"_s << QString();
}

void WallpaperDiscoveryTest::urlFromText()
{
    QFETCH(QString, text);
    QFETCH(QString, url);
    const FakeDesktop desktop;
    // Both texts are expanded in the same fake home, so they name the same file. The expansion of
    // the input runs before the call, so the picture exists by the time it is looked up.
    QCOMPARE(WallpaperDiscovery::wallpaperUrlFromText(expand(desktop, text)), QUrl(expand(desktop, url)));
}

void WallpaperDiscoveryTest::pickFromConfig_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<qint64>("workspace");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("url");

    // The order of preference is the exact key, then the workspace, then the screen, then the
    // first usable entry. Entries are searched across the screen objects in file order.
    const QByteArray mixed = config({{entry(u"1+HDMI-1"_s, u"@a@"_s), entry(u"3+eDP-1"_s, u"@b@"_s)},
                                     {entry(u"3+HDMI-1"_s, u"@c@"_s), entry(u"2+HDMI-1"_s, u"@d@"_s)}});
    // "3+HDMI-1" stands in the second screen object and still beats "3+eDP-1", which comes earlier
    // but matches the workspace alone.
    QTest::newRow("exact key wins") << mixed << qint64(3) << u"HDMI-1"_s << u"@c@"_s;
    // There is no entry for DP-2, so the first key starting with "3+" is taken.
    QTest::newRow("workspace beats screen") << mixed << qint64(3) << u"DP-2"_s << u"@b@"_s;
    QTest::newRow("workspace on another screen beats screen on another workspace")
        << config({{entry(u"1+HDMI-1"_s, u"@a@"_s), entry(u"3+eDP-1"_s, u"@b@"_s)}}) << qint64(3) << u"HDMI-1"_s
        << u"@b@"_s;
    // No key starts with "5+", so the one ending in the screen name wins over the entry before it.
    QTest::newRow("screen match without workspace")
        << config({{entry(u"2+eDP-1"_s, u"@a@"_s), entry(u"2+HDMI-1"_s, u"@b@"_s)}}) << qint64(5) << u"HDMI-1"_s
        << u"@b@"_s;
    QTest::newRow("first usable without any match")
        << config({{entry(u"2+eDP-1"_s, u"@a@"_s)}, {entry(u"4+DP-1"_s, u"@b@"_s)}}) << qint64(1) << u"HDMI-1"_s
        << u"@a@"_s;
    QTest::newRow("empty screen: workspace prefix")
        << config({{entry(u"2+HDMI-1"_s, u"@a@"_s), entry(u"1+eDP-1"_s, u"@b@"_s)}}) << qint64(1) << QString()
        << u"@b@"_s;
    // With an empty screen name the suffix would be a bare "+", which "5+" ends in. That must not
    // count as a screen match, so the first entry is used.
    QTest::newRow("empty screen: no screen suffix, first usable")
        << config({{entry(u"2+X"_s, u"@a@"_s), entry(u"5+"_s, u"@b@"_s)}}) << qint64(1) << QString() << u"@a@"_s;
    QTest::newRow("empty screen: a key equal to the prefix is no exact match")
        << config({{entry(u"1+"_s, u"@a@"_s), entry(u"1+X"_s, u"@b@"_s)}}) << qint64(1) << QString() << u"@a@"_s;
    // "11+HDMI-1" comes first and also begins with a 1; comparing with the plus sign included
    // keeps it from matching workspace 1.
    QTest::newRow("workspace prefix is case-sensitive and whole")
        << config({{entry(u"11+HDMI-1"_s, u"@a@"_s), entry(u"1+HDMI-1"_s, u"@b@"_s)}}) << qint64(1) << u"hdmi-1"_s
        << u"@b@"_s;
    // The exact key has no usable picture, so the search goes on to the entry that matches the
    // screen.
    QTest::newRow("missing plain path is skipped")
        << config({{entry(u"1+HDMI-1"_s, u"@missing@"_s), entry(u"2+HDMI-1"_s, u"@a@"_s)}}) << qint64(1) << u"HDMI-1"_s
        << u"@a@"_s;
    // The exact key wins although its file is missing, in line with the rule for file URLs.
    QTest::newRow("file url of a missing file is used")
        << config({{entry(u"2+HDMI-1"_s, u"@a@"_s), entry(u"1+HDMI-1"_s, u"file:///no/such.jpg"_s)}}) << qint64(1)
        << u"HDMI-1"_s << u"file:///no/such.jpg"_s;
    QTest::newRow("nothing entries are skipped")
        << config({{entry(u"1+HDMI-1"_s, u"@ms Nothing"_s), entry(u"1+HDMI-1"_s, QString())}}) << qint64(1)
        << u"HDMI-1"_s << QString();
    // Values of the wrong type are skipped one by one instead of spoiling the whole list. The last
    // entry has no key and can still serve as the first usable one.
    QTest::newRow("odd shapes are ignored")
        << R"([1, "x", {"wallpaperInfo": 3}, {"wallpaperInfo": [7, {"uri": "@a@"}]}])"_ba << qint64(1) << u"HDMI-1"_s
        << u"@a@"_s;
    QTest::newRow("no screens") << "[]"_ba << qint64(1) << u"HDMI-1"_s << QString();
}

void WallpaperDiscoveryTest::pickFromConfig()
{
    // From here on config is the fetched data and hides the helper function of that name.
    QFETCH(QByteArray, config);
    QFETCH(qint64, workspace);
    QFETCH(QString, screen);
    QFETCH(QString, url);
    const FakeDesktop desktop;
    const auto screens = WallpaperDiscovery::parseAppearanceConfig(expand(desktop, QString::fromUtf8(config)).toUtf8());
    // Stops the test before the optional is dereferenced below.
    QVERIFY(screens);
    // The expected text goes through the same conversion as the entries, so a plain path and its
    // file URL compare equal.
    const QUrl expected = url.isEmpty() ? QUrl() : WallpaperDiscovery::wallpaperUrlFromText(expand(desktop, url));
    QCOMPARE(WallpaperDiscovery::pickAppearanceWallpaper(*screens, workspace, screen), expected);
}

void WallpaperDiscoveryTest::parseConfig_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("parsed");
    QTest::newRow("array") << "[{}]"_ba << true;
    // Valid JSON is not enough: the top level has to be an array.
    QTest::newRow("object") << R"({"wallpaperInfo": []})"_ba << false;
    QTest::newRow("broken") << "[{"_ba << false;
    QTest::newRow("empty") << ""_ba << false;
}

void WallpaperDiscoveryTest::parseConfig()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, parsed);
    QCOMPARE(WallpaperDiscovery::parseAppearanceConfig(content).has_value(), parsed);
}

void WallpaperDiscoveryTest::resolve_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("customPath");
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QByteArray>("xprop");
    QTest::addColumn<QByteArray>("deepinGsettings");
    QTest::addColumn<QByteArray>("gnomeGsettings");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("runs");

    // Empty "config" means no file, "fifo" a FIFO in its place; empty "xprop" means no such
    // program; "exit 1" fails; a gsettings output of "-" makes that schema fail.
    const QByteArray config3 = config({{entry(u"1+HDMI-1"_s, u"@a@"_s), entry(u"3+HDMI-1"_s, u"@c@"_s)}});
    // Workspace 1 has no key for HDMI-1 here, so @a@ is found through the "1+" prefix, while
    // workspace 3 would give @c@.
    const QByteArray config1 = config({{entry(u"3+HDMI-1"_s, u"@c@"_s), entry(u"1+eDP-1"_s, u"@a@"_s)}});
    // These texts match the recorded runs, program name first and then the arguments, as resolve()
    // puts them together.
    const QString deepin = u"gsettings get com.deepin.wrap.gnome.desktop.background picture-uri"_s;
    const QString gnome = u"gsettings get org.gnome.desktop.background picture-uri"_s;
    const QString xprop = u"xprop -root _NET_CURRENT_DESKTOP"_s;
    // Zero-based, so this means workspace 3.
    const QByteArray current2 = "_NET_CURRENT_DESKTOP(CARDINAL) = 2";

    // The other sources are filled in as well, to show that this mode ignores them.
    QTest::newRow("default mode asks nothing")
        << u"default"_s << u"@a@"_s << config3 << current2 << "'@b@'"_ba
        << "'@b@'"_ba << u"qrc:/assets/default-main-wallpaper.jpg"_s << QStringList();
    QTest::newRow("custom picture") << u"custom"_s << u"@b@"_s << config3 << current2 << "-"_ba
                                    << "-"_ba << u"file://@b@"_s << QStringList();
    // The configuration answers, so gsettings is not started.
    QTest::newRow("deleted custom picture falls back to the system wallpaper")
        << u"custom"_s << u"@missing@"_s << config3 << current2 << "-"_ba
        << "-"_ba << u"file://@c@"_s << QStringList {xprop};
    QTest::newRow("empty custom path falls back to the system wallpaper")
        << u"custom"_s << QString() << config3 << current2 << "-"_ba
        << "-"_ba << u"file://@c@"_s << QStringList {xprop};
    QTest::newRow("third workspace on HDMI-1") << u"system"_s << QString() << config3 << current2 << "-"_ba
                                               << "-"_ba << u"file://@c@"_s << QStringList {xprop};
    // A program that does not exist leaves no record, hence the empty list of runs.
    QTest::newRow("without xprop workspace 1 wins") << u"system"_s << QString() << config1 << QByteArray() << "-"_ba
                                                    << "-"_ba << u"file://@a@"_s << QStringList();
    QTest::newRow("failing xprop means workspace 1") << u"system"_s << QString() << config1 << "exit 1"_ba
                                                     << "-"_ba
                                                     << "-"_ba << u"file://@a@"_s << QStringList {xprop};
    QTest::newRow("any other mode is the system wallpaper")
        << u"slideshow"_s << u"@b@"_s << config3 << current2 << "-"_ba
        << "-"_ba << u"file://@c@"_s << QStringList {xprop};
    // Without an array there is no entry to choose, so the workspace is not needed and xprop is
    // not asked.
    QTest::newRow("configuration object falls through to gsettings")
        << u"system"_s << QString() << R"({"wallpaperInfo": []})"_ba << current2
        << "'file:///usr/share/backgrounds/x.jpg'"_ba
        << "-"_ba << u"file:///usr/share/backgrounds/x.jpg"_s << QStringList {deepin};
    QTest::newRow("unparsable configuration falls through to gsettings")
        << u"system"_s << QString() << "[{"_ba << current2 << "'@b@'"_ba
        << "-"_ba << u"file://@b@"_s << QStringList {deepin};
    // The array parses, so xprop is asked first; gsettings follows when the only entry turns out
    // to be unusable.
    QTest::newRow("configuration without a usable entry")
        << u"system"_s << QString() << config({{entry(u"1+HDMI-1"_s, u"@missing@"_s)}}) << current2 << "'@b@'"_ba
        << "-"_ba << u"file://@b@"_s << QStringList {xprop, deepin};
    // The quotes are stripped first and the remaining text is then recognised as no picture, so
    // the second schema gets its turn.
    QTest::newRow("deepin schema says nothing, gnome schema answers")
        << u"system"_s << QString() << QByteArray() << current2 << "'@ms Nothing'"_ba
        << "\"@a@\""_ba << u"file://@a@"_s << QStringList {deepin, gnome};
    QTest::newRow("deepin schema missing")
        << u"system"_s << QString() << QByteArray() << current2 << "-"_ba
        << "'file:///w/y.png'"_ba << u"file:///w/y.png"_s << QStringList {deepin, gnome};
    QTest::newRow("nothing anywhere") << u"system"_s << QString() << QByteArray() << current2 << "-"_ba
                                      << "''"_ba << QString() << QStringList {deepin, gnome};
    QTest::newRow("custom FIFO falls back to the system wallpaper")
        << u"custom"_s << u"@fifo@"_s << config3 << current2 << "-"_ba
        << "-"_ba << u"file://@c@"_s << QStringList {xprop};
    // The FIFO and the web address are both rejected, so the configuration counts as having no
    // usable entry.
    QTest::newRow("configuration naming a FIFO and a web picture")
        << u"system"_s << QString()
        << config({{entry(u"1+HDMI-1"_s, u"@fifo@"_s), entry(u"3+HDMI-1"_s, u"http://127.0.0.1:9/w.jpg"_s)}})
        << current2 << "'@b@'"_ba
        << "-"_ba << u"file://@b@"_s << QStringList {xprop, deepin};
    // Opening the FIFO for reading would wait for a writer that never comes, so it has to be
    // passed over like a missing file.
    QTest::newRow("configuration file is a FIFO") << u"system"_s << QString() << "fifo"_ba << current2 << "'@b@'"_ba
                                                  << "-"_ba << u"file://@b@"_s << QStringList {deepin};
    QTest::newRow("both commands missing") << u"system"_s << QString() << config1 << QByteArray() << QByteArray()
                                           << QByteArray() << u"file://@a@"_s << QStringList();
    QTest::newRow("both commands missing, no configuration")
        << u"system"_s << QString() << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QString()
        << QStringList();
}

void WallpaperDiscoveryTest::resolve()
{
    QFETCH(QString, mode);
    QFETCH(QString, customPath);
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, xprop);
    QFETCH(QByteArray, deepinGsettings);
    QFETCH(QByteArray, gnomeGsettings);
    QFETCH(QString, url);
    QFETCH(QStringList, runs);

    const FakeDesktop desktop;
    QVERIFY(desktop.isValid());
    const auto expanded
        = [&desktop](const QByteArray &text) { return expand(desktop, QString::fromUtf8(text)).toUtf8(); };
    if (config == "fifo") {
        // The configuration is written first so that its folder exists, and then replaced by the
        // FIFO.
        QVERIFY(desktop.writeConfig({}));
        QVERIFY(QFile::remove(desktop.configPath()));
        QCOMPARE(::mkfifo(QFile::encodeName(desktop.configPath()).constData(), 0600), 0);
    } else if (!config.isEmpty()) {
        QVERIFY(desktop.writeConfig(expanded(config)));
    }
    // This text is used as the fake program's script, whereas setXpropOutput below takes what the
    // program should print.
    if (xprop.startsWith("exit"))
        desktop.setXprop(xprop);
    else if (!xprop.isEmpty())
        desktop.setXpropOutput(xprop);
    QMap<QString, QByteArray> outputs;
    if (deepinGsettings != "-")
        outputs.insert(u"com.deepin.wrap.gnome.desktop.background"_s, expanded(deepinGsettings));
    if (gnomeGsettings != "-")
        outputs.insert(u"org.gnome.desktop.background"_s, expanded(gnomeGsettings));
    // With both texts empty no fake gsettings is installed at all, unlike "-", where the program
    // runs and fails for that schema.
    if (!deepinGsettings.isEmpty() || !gnomeGsettings.isEmpty())
        desktop.setGsettingsOutputs(outputs);

    const QJsonObject settings {{u"mainWallpaperMode"_s, mode},
                                {u"mainCustomWallpaperPath"_s, expand(desktop, customPath)}};
    // The screen name is the same for all rows, so their keys are written with HDMI-1 in mind.
    const QUrl resolved = WallpaperDiscovery::resolveMainWallpaperUrl(settings, u"HDMI-1"_s);
    QCOMPARE(resolved, QUrl(expand(desktop, url)));
    // Collected after the call. The xprop runs are listed ahead of the gsettings runs whatever
    // their real order, so the comparison checks the order among the gsettings runs only.
    QStringList ran;
    for (const QString &line : desktop.runsOf(u"xprop"_s))
        ran << u"xprop "_s + line;
    for (const QString &line : desktop.runsOf(u"gsettings"_s))
        ran << u"gsettings "_s + line;
    QCOMPARE(ran, runs);
}

void WallpaperDiscoveryTest::commandArguments()
{
    // Arguments reach the program as a list, untouched by any shell.
    const FakeDesktop desktop;
    // The fake program prints each argument followed by a bar, which makes the argument borders
    // visible.
    desktop.setGsettings("printf '%s|' \"$@\"");
    // The space, the semicolon and the $(key) arrive unchanged, and "get" is put in front by
    // readGsettingsValue itself.
    QCOMPARE(WallpaperDiscovery::readGsettingsValue(u"a b; c"_s, u"$(key)"_s), u"get|a b; c|$(key)|"_s);
    // A program that cannot be started gives no result.
    QVERIFY(!WallpaperDiscovery::runDesktopCommand(u"no-such-program"_s, {}));
}

void WallpaperDiscoveryTest::unansweredCommandsTimeOut()
{
    const FakeDesktop desktop;
    // exec replaces the shell with sleep, so ending the process ends the sleep too and leaves no
    // child behind.
    desktop.setGsettings("exec /bin/sleep 30");
    bool turned = false;
    // A timer of 0 ms fires as soon as events are processed, so the flag shows whether an event
    // loop ran during the call.
    QTimer::singleShot(0, this, [&turned] { turned = true; });

    QElapsedTimer clock;
    clock.start();
    // There is no configuration file and no xprop here, so the whole wait comes from the two
    // gsettings calls.
    const QUrl resolved
        = WallpaperDiscovery::resolveMainWallpaperUrl({{u"mainWallpaperMode"_s, u"system"_s}}, u"HDMI-1"_s);
    // Two commands that never answer are each given up after their wait, far below their 30 s.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(resolved, QUrl());
    QCOMPARE(desktop.runsOf(u"gsettings"_s).size(), 2);
    // Waiting must not process events, or other code could run in the middle of the resolution.
    QVERIFY(!turned);
    // The timer does fire once the loop runs, which proves that the check before it was
    // meaningful.
    QTRY_VERIFY(turned);
}

void WallpaperDiscoveryTest::configPathFollowsHome()
{
    const FakeDesktop desktop;
    // The path has to be worked out from the current home folder, or the tests above would read
    // the real configuration of whoever runs them.
    QCOMPARE(WallpaperDiscovery::ddeAppearanceConfigPath(), desktop.configPath());
}

// The screen is passed as a name and no picture is decoded, so these tests do without a GUI
// application.
QUILLET_TEST_GUILESS_MAIN(WallpaperDiscoveryTest)

#include "tst_wallpaperdiscovery.moc"
