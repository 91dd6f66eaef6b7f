// The main window's appearance rules over a settings object: construction in a light and a dark
// desktop, the defaults per theme and mode, the migration of older files, theme switching with
// and without the override, the wallpaper mode, and the theme palette handed to the toolkit.

#include "TestMain.h"
#include "WallpaperTestSupport.h"
#include "wallpaper/MainAppearance.h"
#include "wallpaper/ThemePalette.h"

#include <DGuiApplicationHelper>

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPalette>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Dtk::Gui::DGuiApplicationHelper;
using WallpaperTestSupport::saveImage;
using WallpaperTestSupport::solidImage;

namespace {

using Helper = DGuiApplicationHelper;

// Changes the window colour of the application palette, from which the toolkit derives a light or
// dark desktop while its palette type is unknown. White counts as light, and construction() uses
// 0x20 grey as dark.
void setDesktopWindowColour(const QColor &colour)
{
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, colour);
    QGuiApplication::setPalette(palette);
}

// Settings holding just the construction values. The theme's strengths are settled by a later call
// that applies the defaults.
QJsonObject constructed()
{
    QJsonObject settings;
    MainAppearance::writeConstructionValues(settings);
    return settings;
}

} // namespace

class MainAppearanceTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around every data row, not just around every function, so
    // each row starts from the same pictures, counter and palette.
    void init();
    void cleanup();

    void darkThemeActive_data();
    void darkThemeActive();
    void lightWindow_data();
    void lightWindow();
    void construction_data();
    void construction();
    void defaults_data();
    void defaults();
    void migration_data();
    void migration();
    void themeSwitch_data();
    void themeSwitch();
    void wallpaperMode_data();
    void wallpaperMode();
    void followingTheWallpaperClearsTheOverride();
    void resetKeepsTheTodoAlphas();

    void paletteTypeForTheme_data();
    void paletteTypeForTheme();
    void applyingThePaletteIsNotHeardBack();
    void applyingKeepsTheSignalBlocking();
    void desktopPaletteChanges_data();
    void desktopPaletteChanges();
    void scenesHearTheAppliedTheme();

private:
    // Resolves "custom" settings to their path and anything else to m_systemPicture.
    MainAppearance::WallpaperResolver resolver();
    QString picture(const QString &name, const QColor &colour);

    QTemporaryDir m_dir;
    // What the resolver answers outside custom mode. init() points it at the bright picture, and a
    // test may swap it before the rules run.
    QUrl m_systemPicture;
    // Counts the calls of the resolver, so a test can tell whether the rules looked for a picture
    // at all.
    int m_resolved = 0;
};

void MainAppearanceTest::init()
{
    // Any warning fails the running test; no test in this class expects one.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    QVERIFY(m_dir.isValid());
    // A grey of 153 counts as bright: the rows below expect a window opacity of 0.7 for it in both
    // themes.
    m_systemPicture = QUrl::fromLocalFile(picture(u"bright.png"_s, QColor(153, 153, 153)));
    m_resolved = 0;
}

void MainAppearanceTest::cleanup()
{
    // The helper and the application palette belong to the whole process, so a forced type would
    // leak into the next test. The unknown type makes the helper follow the desktop again, and
    // white makes that desktop light.
    Helper::instance()->setPaletteType(Helper::UnknownType);
    setDesktopWindowColour(Qt::white);
}

MainAppearance::WallpaperResolver MainAppearanceTest::resolver()
{
    // The resolver holds a pointer to this object and reads m_systemPicture only when called, so
    // swapping the picture after making the resolver still takes effect.
    return [this](const QJsonObject &settings) {
        // Counted ahead of the branch, so custom pictures count as well.
        ++m_resolved;
        if (settings.value(u"mainWallpaperMode"_s).toString() == u"custom"_s)
            return QUrl::fromLocalFile(settings.value(u"mainCustomWallpaperPath"_s).toString());
        return m_systemPicture;
    };
}

QString MainAppearanceTest::picture(const QString &name, const QColor &colour)
{
    const QString path = m_dir.filePath(name);
    // An existing file of the same name is overwritten, so init() can write the same picture
    // before every row.
    saveImage(solidImage({48, 32}, colour), path);
    return path;
}

void MainAppearanceTest::darkThemeActive_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<Helper::ColorType>("themeType");
    QTest::addColumn<bool>("dark");
    // An explicit choice beats the desktop, in both directions.
    QTest::newRow("dark in a light desktop") << u"dark"_s << Helper::LightType << true;
    QTest::newRow("light in a dark desktop") << u"light"_s << Helper::DarkType << false;
    QTest::newRow("system, light desktop") << u"system"_s << Helper::LightType << false;
    QTest::newRow("system, dark desktop") << u"system"_s << Helper::DarkType << true;
    // With no known desktop type the rule settles on dark.
    QTest::newRow("system, unknown desktop") << u"system"_s << Helper::UnknownType << true;
    // The comparison is case-sensitive: "Dark" is not the dark choice, so the light desktop
    // decides and the result is false.
    QTest::newRow("other text follows the desktop") << u"Dark"_s << Helper::LightType << false;
}

void MainAppearanceTest::darkThemeActive()
{
    QFETCH(QString, theme);
    QFETCH(Helper::ColorType, themeType);
    QFETCH(bool, dark);
    QCOMPARE(MainAppearance::isDarkThemeActive(theme, themeType), dark);
}

// The windows' own rule: unlike the main window's strengths, a theme text outside the choices
// draws dark, as the colour choice of the settings window shows it.
void MainAppearanceTest::lightWindow_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<Helper::ColorType>("themeType");
    QTest::addColumn<bool>("light");
    QTest::newRow("light in a dark desktop") << u"light"_s << Helper::DarkType << true;
    QTest::newRow("dark in a light desktop") << u"dark"_s << Helper::LightType << false;
    QTest::newRow("system, light desktop") << u"system"_s << Helper::LightType << true;
    QTest::newRow("system, dark desktop") << u"system"_s << Helper::DarkType << false;
    QTest::newRow("system, unknown desktop") << u"system"_s << Helper::UnknownType << false;
    // For a text outside the choices on a light desktop both rules answer false: not dark here,
    // and not light there. So neither function may be replaced by the negation of the other.
    QTest::newRow("other text draws dark") << u"Light"_s << Helper::LightType << false;
}

void MainAppearanceTest::lightWindow()
{
    QFETCH(QString, theme);
    QFETCH(Helper::ColorType, themeType);
    QFETCH(bool, light);
    QCOMPARE(ThemePalette::isLightWindow(theme, themeType), light);
}

void MainAppearanceTest::construction_data()
{
    QTest::addColumn<QColor>("desktopWindow");
    QTest::addColumn<QJsonObject>("expected");
    const QJsonObject common {{u"theme"_s, u"system"_s},
                              {u"mainWallpaperMode"_s, u"default"_s},
                              {u"mainDefaultTodoAlphaLight"_s, 0.445},
                              {u"mainPriorityTodoAlphaLight"_s, 0.275},
                              {u"mainDefaultTodoAlphaDark"_s, 0.13},
                              {u"mainPriorityTodoAlphaDark"_s, 0.21},
                              {u"mainWindowOpacityUserOverridden"_s, false},
                              {u"mainCustomWallpaperPath"_s, QString()}};
    // The light set carries no version key; that key is written only when the dark values are
    // applied.
    QJsonObject light = common;
    light.insert(u"mainWindowOpacity"_s, 0.405);
    light.insert(u"mainRightPanelOpacity"_s, 0.7);
    light.insert(u"mainWallpaperBlur"_s, 0.75);
    QJsonObject dark = common;
    dark.insert(u"mainWindowOpacity"_s, 0.4);
    dark.insert(u"mainRightPanelOpacity"_s, 0.26);
    dark.insert(u"mainWallpaperBlur"_s, 0.7);
    dark.insert(u"darkThemeMainAppearanceVersion"_s, 4);
    QTest::newRow("light desktop") << QColor(Qt::white) << light;
    QTest::newRow("dark desktop") << QColor(0x20, 0x20, 0x20) << dark;
}

void MainAppearanceTest::construction()
{
    QFETCH(QColor, desktopWindow);
    QFETCH(QJsonObject, expected);
    // The constructed theme is "system", so the desktop colour has to be in place before
    // isDarkThemeActive() asks for it below.
    setDesktopWindowColour(desktopWindow);
    QJsonObject settings = constructed();
    MainAppearance::applyMainAppearanceDefaults(settings, MainAppearance::isDarkThemeActive(settings), resolver());
    // The whole object is compared, so a surplus or missing key fails as well as a wrong value.
    QCOMPARE(settings, expected);
    // Default mode shows no picture, so there is nothing to resolve or measure.
    QCOMPARE(m_resolved, 0);
}

void MainAppearanceTest::defaults_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("overridden");
    QTest::addColumn<QString>("systemPicture"); // "bright", "dark" or "none"
    QTest::addColumn<double>("window");
    QTest::addColumn<double>("panel");
    QTest::addColumn<double>("blur");
    // Whether the settings must hold the dark version key afterwards.
    QTest::addColumn<bool>("version");
    // How often the rules may ask for the picture: once when its brightness decides the window
    // opacity, otherwise not at all.
    QTest::addColumn<int>("resolved");
    QTest::newRow("dark default") << true << u"default"_s << false << u"bright"_s << 0.4 << 0.26 << 0.7 << true << 0;
    // In the dark theme the picture moves only the window opacity, 0.7 for a bright one and 0.4
    // for a dark one. Panel and blur stay at 0.26 and 0.7.
    QTest::newRow("dark system, bright picture")
        << true << u"system"_s << false << u"bright"_s << 0.7 << 0.26 << 0.7 << true << 1;
    QTest::newRow("dark system, dark picture")
        << true << u"system"_s << false << u"dark"_s << 0.4 << 0.26 << 0.7 << true << 1;
    // A picture that cannot be measured gets 0.7 in the dark theme, the same as a bright one; in
    // the light theme it gets 0.3, which neither picture gives.
    QTest::newRow("dark system, unmeasurable")
        << true << u"system"_s << false << u"none"_s << 0.7 << 0.26 << 0.7 << true << 1;
    // Any mode other than "default" is treated as showing a picture, even a text that is no known
    // mode.
    QTest::newRow("dark other mode") << true << u"slideshow"_s << false << u"dark"_s << 0.4 << 0.26 << 0.7 << true << 1;
    // The override protects the window opacity alone: 0.55 stays, while panel and blur are still
    // set. With no opacity to work out, the picture is not resolved.
    QTest::newRow("dark, overridden") << true << u"system"_s << true << u"bright"_s << 0.55 << 0.26 << 0.7 << true << 0;
    // The dark picture has no influence in default mode, and the counter stays at 0.
    QTest::newRow("light default") << false << u"default"_s << false << u"dark"_s << 0.405 << 0.7 << 0.75 << false << 0;
    QTest::newRow("light default, overridden")
        << false << u"default"_s << true << u"dark"_s << 0.55 << 0.7 << 0.75 << false << 0;
    QTest::newRow("light system, bright picture")
        << false << u"system"_s << false << u"bright"_s << 0.7 << 0.8 << 0.3 << false << 1;
    // Custom mode is measured like system mode, but through the path stored in the settings.
    QTest::newRow("light custom, dark picture")
        << false << u"custom"_s << false << u"dark"_s << 0.4 << 0.8 << 0.3 << false << 1;
    QTest::newRow("light system, unmeasurable")
        << false << u"system"_s << false << u"none"_s << 0.3 << 0.8 << 0.3 << false << 1;
}

void MainAppearanceTest::defaults()
{
    QFETCH(bool, dark);
    QFETCH(QString, mode);
    QFETCH(bool, overridden);
    QFETCH(QString, systemPicture);
    QFETCH(double, window);
    QFETCH(double, panel);
    QFETCH(double, blur);
    QFETCH(bool, version);
    QFETCH(int, resolved);
    // The swap comes before the rules run, as the resolver reads the member at call time. The web
    // address of the "none" case is no local file, so it cannot be measured.
    if (systemPicture == u"dark"_s)
        m_systemPicture = QUrl::fromLocalFile(picture(u"dark.png"_s, QColor(30, 30, 30)));
    else if (systemPicture == u"none"_s)
        m_systemPicture = QUrl(u"https://example.org/w.jpg"_s);
    QJsonObject settings = constructed();
    settings.insert(u"mainWallpaperMode"_s, mode);
    // None of the rules produces 0.55, so a row that expects it proves that the value was left
    // alone.
    settings.insert(u"mainWindowOpacity"_s, 0.55);
    settings.insert(u"mainWindowOpacityUserOverridden"_s, overridden);
    // In custom mode the resolver takes the path from the settings, so the row's picture has to be
    // stored there too.
    if (mode == u"custom"_s)
        settings.insert(u"mainCustomWallpaperPath"_s, m_systemPicture.toLocalFile());

    MainAppearance::applyMainAppearanceDefaults(settings, dark, resolver());
    QCOMPARE(settings.value(u"mainWindowOpacity"_s).toDouble(), window);
    QCOMPARE(settings.value(u"mainRightPanelOpacity"_s).toDouble(), panel);
    QCOMPARE(settings.value(u"mainWallpaperBlur"_s).toDouble(), blur);
    QCOMPARE(settings.contains(u"darkThemeMainAppearanceVersion"_s), version);
    if (version)
        QCOMPARE(settings.value(u"darkThemeMainAppearanceVersion"_s).toInt(), 4);
    QCOMPARE(settings.value(u"mainWindowOpacityUserOverridden"_s).toBool(), overridden);
    QCOMPARE(m_resolved, resolved);
}

void MainAppearanceTest::migration_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QJsonArray>("stored"); // window, panel, blur; null means missing
    QTest::addColumn<QJsonValue>("version"); // undefined means missing
    QTest::addColumn<QJsonArray>("expected"); // window, panel, blur
    QTest::addColumn<bool>("versionWritten");
    const QJsonValue missing(QJsonValue::Undefined);

    // Window 0, panel 0 and blur 0.75 together mark an untouched older file in default mode. All
    // three are replaced by today's light default.
    QTest::newRow("old default set") << false << u"default"_s << QJsonArray {0, 0, 0.75} << missing
                                     << QJsonArray {0.405, 0.7, 0.75} << false;
    // Each value may be off by less than 0.0005. Here 0.0004 and 0.75 - 0.7496 = 0.0004 still
    // match.
    QTest::newRow("old default set, nearly")
        << false << u"default"_s << QJsonArray {0.0004, 0, 0.7496} << missing << QJsonArray {0.405, 0.7, 0.75} << false;
    // Numbers stored as text are recognised too and come out as the new values.
    QTest::newRow("old default set as text") << false << u"default"_s << QJsonArray {u"0"_s, u"0"_s, u"0.75"_s}
                                             << missing << QJsonArray {0.405, 0.7, 0.75} << false;
    // All three values must match. A blur of 0.7 is off by 0.05, so the set counts as the user's
    // own and is left alone.
    QTest::newRow("other default set stays")
        << false << u"default"_s << QJsonArray {0, 0, 0.7} << missing << QJsonArray {0, 0, 0.7} << false;
    // The tolerance is exclusive: a difference of exactly 0.0005 is no match.
    QTest::newRow("off by the tolerance stays")
        << false << u"default"_s << QJsonArray {0.0005, 0, 0.75} << missing << QJsonArray {0.0005, 0, 0.75} << false;
    // Only panel and blur move, to 0.8 and 0.3. The window opacity stays at 0.3, although applying
    // the defaults with the same bright picture would give 0.7.
    QTest::newRow("old system set") << false << u"system"_s << QJsonArray {0.3, 0.48, 0} << missing
                                    << QJsonArray {0.3, 0.8, 0.3} << false;
    QTest::newRow("old custom set") << false << u"custom"_s << QJsonArray {0.3, 0.48, 0} << missing
                                    << QJsonArray {0.3, 0.8, 0.3} << false;
    // Each old set counts only in its own mode, as this row and the next one show from both sides.
    QTest::newRow("default set in system mode stays")
        << false << u"system"_s << QJsonArray {0, 0, 0.75} << missing << QJsonArray {0, 0, 0.75} << false;
    QTest::newRow("system set in default mode stays")
        << false << u"default"_s << QJsonArray {0.3, 0.48, 0} << missing << QJsonArray {0.3, 0.48, 0} << false;
    // A missing value is not read as 0 or filled in; the key must still be missing afterwards.
    QTest::newRow("missing value is no match") << false << u"system"_s << QJsonArray {0.3, QJsonValue::Null, 0}
                                               << missing << QJsonArray {0.3, QJsonValue::Null, 0} << false;
    // In the dark theme the version key decides, not the stored numbers. Without it, even values
    // the user may have chosen are replaced by the dark defaults.
    QTest::newRow("dark before the version key")
        << true << u"default"_s << QJsonArray {0.5, 0.5, 0.5} << missing << QJsonArray {0.4, 0.26, 0.7} << true;
    // A version below 4 is renewed as well. In system mode the bright picture is measured, which
    // gives 0.7 for the window.
    QTest::newRow("dark at version 3") << true << u"system"_s << QJsonArray {0.5, 0.5, 0.5} << QJsonValue(3)
                                       << QJsonArray {0.7, 0.26, 0.7} << true;
    // At version 4 the dark values are current, so the user's 0.5 is kept.
    QTest::newRow("dark at version 4 stays")
        << true << u"default"_s << QJsonArray {0.5, 0.5, 0.5} << QJsonValue(4) << QJsonArray {0.5, 0.5, 0.5} << true;
    // The dark values must win over the light replacement for this old set: the window ends at
    // 0.4, not 0.405.
    QTest::newRow("dark, old default set")
        << true << u"default"_s << QJsonArray {0, 0, 0.75} << missing << QJsonArray {0.4, 0.26, 0.7} << true;
    QTest::newRow("light before the version key stays")
        << false << u"default"_s << QJsonArray {0.5, 0.5, 0.5} << missing << QJsonArray {0.5, 0.5, 0.5} << false;
}

void MainAppearanceTest::migration()
{
    QFETCH(bool, dark);
    QFETCH(QString, mode);
    QFETCH(QJsonArray, stored);
    QFETCH(QJsonValue, version);
    QFETCH(QJsonArray, expected);
    QFETCH(bool, versionWritten);
    // The order must match the arrays in the rows: window, panel, blur.
    const QStringList keys {u"mainWindowOpacity"_s, u"mainRightPanelOpacity"_s, u"mainWallpaperBlur"_s};
    // Built by hand instead of with constructed(), so that only the row decides which keys exist.
    // The override is off, so the window opacity may be replaced.
    QJsonObject settings {{u"mainWallpaperMode"_s, mode}, {u"mainWindowOpacityUserOverridden"_s, false}};
    for (int i = 0; i < keys.size(); ++i) {
        if (!stored.at(i).isNull())
            settings.insert(keys.at(i), stored.at(i));
    }
    if (!version.isUndefined())
        settings.insert(u"darkThemeMainAppearanceVersion"_s, version);

    MainAppearance::migrateMainAppearanceSettings(settings, dark, resolver());
    for (int i = 0; i < keys.size(); ++i) {
        if (expected.at(i).isNull())
            QVERIFY(!settings.contains(keys.at(i)));
        else
            QCOMPARE(settings.value(keys.at(i)).toVariant().toDouble(), expected.at(i).toDouble());
    }
    // Every dark row ends with the version key and no light row does, so a later switch to dark
    // can still find the file outdated.
    QCOMPARE(settings.contains(u"darkThemeMainAppearanceVersion"_s), versionWritten);
}

void MainAppearanceTest::themeSwitch_data()
{
    QTest::addColumn<bool>("overridden");
    QTest::addColumn<double>("window");
    QTest::newRow("opacity follows the theme") << false << 0.4;
    QTest::newRow("opacity set by the user stays") << true << 0.62;
}

void MainAppearanceTest::themeSwitch()
{
    QFETCH(bool, overridden);
    QFETCH(double, window);
    QJsonObject settings = constructed();
    // The theme is named explicitly, so the desktop colour plays no part in either step.
    settings.insert(u"theme"_s, u"light"_s);
    MainAppearance::applyMainAppearanceDefaults(settings, MainAppearance::isDarkThemeActive(settings), resolver());
    // The user's own strengths.
    settings.insert(u"mainRightPanelOpacity"_s, 0.5);
    settings.insert(u"mainWallpaperBlur"_s, 0.2);
    if (overridden) {
        // Panel and blur have no such flag. Only the window opacity can be protected from the
        // theme switch.
        MainAppearance::markWindowOpacityOverridden(settings);
        settings.insert(u"mainWindowOpacity"_s, 0.62);
    }

    settings.insert(u"theme"_s, u"dark"_s);
    // The switch replaces the user's 0.5 and 0.2 with 0.26 and 0.7. The window goes from the light
    // 0.405 to 0.4, or keeps 0.62 when the override is set.
    MainAppearance::applyMainAppearanceDefaults(settings, MainAppearance::isDarkThemeActive(settings), resolver());
    QCOMPARE(settings.value(u"mainRightPanelOpacity"_s).toDouble(), 0.26);
    QCOMPARE(settings.value(u"mainWallpaperBlur"_s).toDouble(), 0.7);
    QCOMPARE(settings.value(u"mainWindowOpacity"_s).toDouble(), window);
    QCOMPARE(settings.value(u"mainWindowOpacityUserOverridden"_s).toBool(), overridden);
}

void MainAppearanceTest::wallpaperMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("stored");
    QTest::newRow("default") << u"default"_s << u"default"_s;
    QTest::newRow("system") << u"system"_s << u"system"_s;
    // This call does not accept "custom", because it brings no picture along. That mode is set by
    // the upload in CustomWallpaper, which stores the path together with it.
    QTest::newRow("custom selects the desktop wallpaper") << u"custom"_s << u"system"_s;
    // Only the exact text "default" is kept; different case and the empty text both end in system
    // mode.
    QTest::newRow("other text") << u"Default"_s << u"system"_s;
    QTest::newRow("empty") << QString() << u"system"_s;
}

void MainAppearanceTest::wallpaperMode()
{
    QFETCH(QString, mode);
    QFETCH(QString, stored);
    QJsonObject settings = constructed();
    // Set first, so the check below shows that choosing a mode clears the override.
    MainAppearance::markWindowOpacityOverridden(settings);
    QCOMPARE(MainAppearance::setMainWallpaperMode(settings, mode, false, resolver()), stored);
    QCOMPARE(settings.value(u"mainWallpaperMode"_s).toString(), stored);
    QCOMPARE(settings.value(u"mainWindowOpacityUserOverridden"_s), QJsonValue(false));
    // Light theme: 0.405 without a picture, 0.7 measured from the bright system picture.
    QCOMPARE(settings.value(u"mainWindowOpacity"_s).toDouble(), stored == u"default"_s ? 0.405 : 0.7);
}

void MainAppearanceTest::followingTheWallpaperClearsTheOverride()
{
    // The slider, then "跟随系统壁纸".
    QJsonObject settings = constructed();
    settings.insert(u"mainWallpaperMode"_s, u"system"_s);
    MainAppearance::markWindowOpacityOverridden(settings);
    settings.insert(u"mainWindowOpacity"_s, 0.55);
    // The mode is already "system", yet the call must still clear the override and measure again.
    // Returning early for an unchanged mode would leave the slider's 0.55 in place.
    MainAppearance::setMainWallpaperMode(settings, u"system"_s, false, resolver());
    QCOMPARE(settings.value(u"mainWindowOpacityUserOverridden"_s), QJsonValue(false));
    QCOMPARE(settings.value(u"mainWindowOpacity"_s).toDouble(), 0.7);
}

void MainAppearanceTest::resetKeepsTheTodoAlphas()
{
    QJsonObject settings = constructed();
    settings.insert(u"mainWallpaperMode"_s, u"system"_s);
    // Different from the constructed 0.445, as 0.01 below differs from 0.21, so a reset that
    // rewrote the alphas would be noticed.
    settings.insert(u"mainDefaultTodoAlphaLight"_s, 0.9);
    settings.insert(u"mainPriorityTodoAlphaDark"_s, 0.01);
    settings.insert(u"mainWindowOpacity"_s, 0.1);
    MainAppearance::markWindowOpacityOverridden(settings);
    // The reset keeps the wallpaper mode. In dark system mode with the bright picture the window
    // therefore gets 0.7, not the 0.4 of default mode.
    MainAppearance::resetMainWindowAppearanceDefaults(settings, true, resolver());
    QCOMPARE(settings.value(u"mainWindowOpacityUserOverridden"_s), QJsonValue(false));
    QCOMPARE(settings.value(u"mainWindowOpacity"_s).toDouble(), 0.7);
    QCOMPARE(settings.value(u"mainRightPanelOpacity"_s).toDouble(), 0.26);
    QCOMPARE(settings.value(u"mainDefaultTodoAlphaLight"_s).toDouble(), 0.9);
    QCOMPARE(settings.value(u"mainPriorityTodoAlphaDark"_s).toDouble(), 0.01);
}

void MainAppearanceTest::paletteTypeForTheme_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<Helper::ColorType>("paletteType");
    // The unknown type forces nothing and hands the decision back to the desktop.
    QTest::newRow("system follows the desktop") << u"system"_s << Helper::UnknownType;
    QTest::newRow("light") << u"light"_s << Helper::LightType;
    QTest::newRow("dark") << u"dark"_s << Helper::DarkType;
    // Text outside the choices is dark here, in line with isLightWindow(), whereas
    // isDarkThemeActive() would follow the desktop.
    QTest::newRow("anything else is dark") << u"sepia"_s << Helper::DarkType;
}

void MainAppearanceTest::paletteTypeForTheme()
{
    QFETCH(QString, theme);
    QFETCH(Helper::ColorType, paletteType);
    QCOMPARE(ThemePalette::paletteTypeFor(theme), paletteType);
    // The callback tells the palette object which theme is current. It refers to the local
    // variable, which must outlive the object.
    ThemePalette palette([&theme] { return theme; });
    palette.applyThemePalette(theme);
    QCOMPARE(Helper::instance()->paletteType(), paletteType);
}

void MainAppearanceTest::applyingThePaletteIsNotHeardBack()
{
    QString theme = u"system"_s;
    // The reference lets the assignments below change the current theme without making a new
    // object.
    ThemePalette palette([&theme] { return theme; });
    QSignalSpy desktop(&palette, &ThemePalette::desktopPaletteChanged);
    QSignalSpy toolkit(Helper::instance(), &Helper::paletteTypeChanged);
    theme = u"dark"_s;
    palette.applyThemePalette(theme);
    // With "system" as the current theme a palette change is normally passed on, so this second
    // step would be heard if applying did not hold the signal back.
    theme = u"system"_s;
    palette.applyThemePalette(theme);
    QCOMPARE(Helper::instance()->paletteType(), Helper::UnknownType);
    // The type went to dark and back, yet the helper announced neither change. Otherwise the
    // application would take its own choice for a change of the desktop.
    QCOMPARE(toolkit.size(), 0);
    QCOMPARE(desktop.size(), 0);
    // The silence must end with the call, as a helper left blocked would stay mute for the whole
    // process.
    QVERIFY(!Helper::instance()->signalsBlocked());
}

void MainAppearanceTest::applyingKeepsTheSignalBlocking()
{
    ThemePalette palette([] { return u"system"_s; });
    // Someone else has already blocked the helper. Applying a theme must put back the state it
    // found, not simply unblock.
    Helper::instance()->blockSignals(true);
    palette.applyThemePalette(u"light"_s);
    QVERIFY(Helper::instance()->signalsBlocked());
    // The helper is shared with the tests that follow, so the blocking is lifted here.
    Helper::instance()->blockSignals(false);
    QCOMPARE(Helper::instance()->paletteType(), Helper::LightType);
}

void MainAppearanceTest::desktopPaletteChanges_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("heard");
    // Only "system" passes the change on. With a fixed theme the desktop has no say, so nothing is
    // reported.
    QTest::newRow("system follows the desktop") << u"system"_s << 1;
    QTest::newRow("light ignores it") << u"light"_s << 0;
    QTest::newRow("dark ignores it") << u"dark"_s << 0;
}

void MainAppearanceTest::desktopPaletteChanges()
{
    QFETCH(QString, theme);
    QFETCH(int, heard);
    ThemePalette palette([&theme] { return theme; });
    QSignalSpy desktop(&palette, &ThemePalette::desktopPaletteChanged);
    // Set on the helper directly, not through applyThemePalette(), so it looks like a change from
    // outside. The type was unknown before, so this is a real change; the signal is counted
    // without waiting and must arrive during the call.
    Helper::instance()->setPaletteType(Helper::DarkType);
    QCOMPARE(desktop.size(), heard);
}

void MainAppearanceTest::scenesHearTheAppliedTheme()
{
    // A light desktop at the start makes dark a real change of the theme type.
    setDesktopWindowColour(Qt::white);
    ThemePalette palette([] { return u"dark"_s; });
    QSignalSpy themeType(Helper::instance(), &Helper::themeTypeChanged);
    palette.applyThemePalette(u"dark"_s);
    QCOMPARE(Helper::instance()->themeType(), Helper::DarkType);
    // Although applying silences the helper, the scenes still have to learn the new theme type.
    // The signal must arrive from the event loop after the call: wait() succeeds only for one
    // emitted while it waits.
    QVERIFY(themeType.wait());
    // The last emission counts, so an intermediate one would do no harm as long as the final type
    // is dark.
    QCOMPARE(themeType.last().at(0).value<Helper::ColorType>(), Helper::DarkType);
}

QUILLET_TEST_MAIN(MainAppearanceTest)

#include "tst_mainappearance.moc"
