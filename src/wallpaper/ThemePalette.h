#pragma once

#include <DGuiApplicationHelper>

#include <QObject>
#include <QString>

#include <functional>

// Hands the theme setting to the toolkit as its palette type, and reports the toolkit's own
// palette changes while the theme setting follows the desktop.
class ThemePalette final : public QObject
{
    Q_OBJECT

public:
    // `theme` reads the current "theme" setting.
    explicit ThemePalette(std::function<QString()> theme, QObject *parent = nullptr);

    // The palette type for a theme setting: "system" follows the desktop, "light" is light and
    // anything else dark.
    static Dtk::Gui::DGuiApplicationHelper::ColorType paletteTypeFor(const QString &theme);

    // Whether a window whose theme setting is `theme` draws its light colours: "light" does,
    // "system" when the desktop's theme type is light, anything else draws dark.
    static bool isLightWindow(const QString &theme, Dtk::Gui::DGuiApplicationHelper::ColorType desktopThemeType);

    // Sets the toolkit's palette type for `theme` without hearing the change back.
    void applyThemePalette(const QString &theme);

Q_SIGNALS:
    // The toolkit's palette type changed by itself while the theme setting is "system".
    void desktopPaletteChanged();

private Q_SLOTS:
    void handlePaletteTypeChanged();

private:
    std::function<QString()> m_theme;
    bool m_applyingTheme = false;
};
