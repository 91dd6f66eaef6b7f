/*
 * Edits the caller's settings object in place and saves nothing, so a caller can work on a copy
 * and drop it. Mode changes and resets clear the override flag and then run the shared defaults
 * routine, which reads mode and flag back from the object; both must be written before it runs.
 * Migration first repairs stored values, then falls through to the same defaults for older
 * settings under the dark theme.
 */
#include "MainAppearance.h"

#include "WallpaperOpacity.h"
#include "store/SettingsTable.h"

#include <QGuiApplication>

#include <cmath>

namespace MainAppearance {

namespace {

using Helper = Dtk::Gui::DGuiApplicationHelper;

const QString WindowOpacity = QStringLiteral("mainWindowOpacity");
const QString RightPanelOpacity = QStringLiteral("mainRightPanelOpacity");
const QString WallpaperBlur = QStringLiteral("mainWallpaperBlur");
const QString WallpaperMode = QStringLiteral("mainWallpaperMode");
const QString Overridden = QStringLiteral("mainWindowOpacityUserOverridden");
const QString Version = QStringLiteral("darkThemeMainAppearanceVersion");

// Stored decimals are compared with slack: 0.3004 still counts as 0.3, while 0.4 and 0.405, ten
// tolerances apart, stay distinct.
constexpr double Tolerance = 0.0005;

bool isDefaultMode(const QJsonObject &settings)
{
    return SettingsTable::text(settings, WallpaperMode) == QLatin1String("default");
}

// Numbers and numeric text read as numbers; anything else as `fallback`.
double storedNumber(const QJsonObject &settings, const QString &key, double fallback)
{
    const QJsonValue value = settings.value(key);
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        return ok ? number : fallback;
    }
    return fallback;
}

bool storedSetIs(const QJsonObject &settings, double window, double panel, double blur)
{
    const auto near = [&settings](const QString &key, double expected) {
        // A missing or non-numeric value reads as -1, at least 1 away from the strengths compared
        // here, so an incomplete set does not match.
        return std::abs(storedNumber(settings, key, -1.0) - expected) < Tolerance;
    };
    return near(WindowOpacity, window) && near(RightPanelOpacity, panel) && near(WallpaperBlur, blur);
}

void writeStrengths(QJsonObject &settings, double window, double panel, double blur)
{
    settings.insert(WindowOpacity, window);
    settings.insert(RightPanelOpacity, panel);
    settings.insert(WallpaperBlur, blur);
}

} // namespace

void writeConstructionValues(QJsonObject &settings)
{
    const QStringList keys {
        QStringLiteral("theme"),
        WallpaperMode,
        WindowOpacity,
        RightPanelOpacity,
        WallpaperBlur,
        QStringLiteral("mainDefaultTodoAlphaLight"),
        QStringLiteral("mainPriorityTodoAlphaLight"),
        QStringLiteral("mainDefaultTodoAlphaDark"),
        QStringLiteral("mainPriorityTodoAlphaDark"),
        Overridden,
        QStringLiteral("mainCustomWallpaperPath"),
    };
    // The lookup result is dereferenced directly, so a key added to the list needs its row in
    // SettingsTable.
    for (const QString &key : keys)
        settings.insert(key, SettingsTable::find(key)->defaultValue);
}

bool isDarkThemeActive(const QString &theme, Helper::ColorType themeType)
{
    if (theme == QLatin1String("dark"))
        return true;
    if (theme == QLatin1String("light"))
        return false;
    // An unknown type counts as dark, which is what "system" gives in a process without a GUI
    // application.
    return themeType != Helper::LightType;
}

bool hasDesktopTheme()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

bool isDarkThemeActive(const QJsonObject &settings)
{
    const Helper::ColorType desktop = hasDesktopTheme() ? Helper::instance()->themeType() : Helper::UnknownType;
    return isDarkThemeActive(SettingsTable::text(settings, QStringLiteral("theme")), desktop);
}

void applyMainAppearanceDefaults(QJsonObject &settings, bool darkTheme, const WallpaperResolver &resolve)
{
    const bool defaultMode = isDefaultMode(settings);
    if (!SettingsTable::boolean(settings, Overridden)) {
        // Default mode takes a fixed value, 0.405 for light, without calling the resolver; other
        // modes measure the picture selected by these settings, including edits not yet stored.
        const double window = defaultMode ? (darkTheme ? 0.4 : 0.405)
                                          : WallpaperOpacity::wallpaperWindowOpacity(resolve(settings), darkTheme);
        settings.insert(WindowOpacity, window);
    }
    if (darkTheme) {
        settings.insert(RightPanelOpacity, 0.26);
        settings.insert(WallpaperBlur, 0.7);
        // Storing 4 makes the version test in the migration fail from then on, so later loads keep
        // the stored strengths.
        settings.insert(Version, DarkAppearanceVersion);
    } else {
        settings.insert(RightPanelOpacity, defaultMode ? 0.7 : 0.8);
        settings.insert(WallpaperBlur, defaultMode ? 0.75 : 0.3);
    }
}

void migrateMainAppearanceSettings(QJsonObject &settings, bool darkTheme, const WallpaperResolver &resolve)
{
    if (isDefaultMode(settings)) {
        if (storedSetIs(settings, 0.0, 0.0, 0.75))
            writeStrengths(settings, 0.405, 0.7, 0.75);
    } else if (storedSetIs(settings, 0.3, 0.48, 0.0)) {
        writeStrengths(settings, 0.3, 0.8, 0.3);
    }
    // A missing version reads as 0 and qualifies. Under the light theme the version stays as it
    // is, so the step waits for a run under the dark one. It overwrites a repair made above,
    // except for an overridden window opacity.
    if (storedNumber(settings, Version, 0.0) <= 3.0 && darkTheme)
        applyMainAppearanceDefaults(settings, darkTheme, resolve);
}

void markWindowOpacityOverridden(QJsonObject &settings)
{
    settings.insert(Overridden, true);
}

QString
setMainWallpaperMode(QJsonObject &settings, const QString &mode, bool darkTheme, const WallpaperResolver &resolve)
{
    const QString stored = mode == QLatin1String("default") ? mode : QStringLiteral("system");
    settings.insert(WallpaperMode, stored);
    // Left set, the flag would make the defaults skip the window opacity and keep the value of the
    // previous mode.
    settings.insert(Overridden, false);
    applyMainAppearanceDefaults(settings, darkTheme, resolve);
    return stored;
}

void resetMainWindowAppearanceDefaults(QJsonObject &settings, bool darkTheme, const WallpaperResolver &resolve)
{
    settings.insert(Overridden, false);
    applyMainAppearanceDefaults(settings, darkTheme, resolve);
}

} // namespace MainAppearance
