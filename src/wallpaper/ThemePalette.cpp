/*
 * Passes the theme setting to the application-wide DGuiApplicationHelper and relays its palette
 * changes, keeping the two directions apart with a flag and a signal block while a theme is being
 * set.
 */
#include "ThemePalette.h"

using Dtk::Gui::DGuiApplicationHelper;

ThemePalette::ThemePalette(std::function<QString()> theme, QObject *parent)
    : QObject(parent)
    , m_theme(std::move(theme))
{
    connect(DGuiApplicationHelper::instance(),
            &DGuiApplicationHelper::paletteTypeChanged,
            this,
            &ThemePalette::handlePaletteTypeChanged,
            Qt::UniqueConnection);
}

DGuiApplicationHelper::ColorType ThemePalette::paletteTypeFor(const QString &theme)
{
    // The unknown type lifts a forced palette and leaves the choice to the desktop.
    if (theme == QLatin1String("system"))
        return DGuiApplicationHelper::UnknownType;
    return theme == QLatin1String("light") ? DGuiApplicationHelper::LightType : DGuiApplicationHelper::DarkType;
}

bool ThemePalette::isLightWindow(const QString &theme, DGuiApplicationHelper::ColorType desktopThemeType)
{
    if (theme == QLatin1String("system"))
        return desktopThemeType == DGuiApplicationHelper::LightType;
    return theme == QLatin1String("light");
}

void ThemePalette::applyThemePalette(const QString &theme)
{
    DGuiApplicationHelper *helper = DGuiApplicationHelper::instance();
    m_applyingTheme = true;
    // The block silences the helper for every listener, not just this object. Restoring the
    // earlier state, rather than plainly unblocking, keeps a block set by the caller.
    const bool wasBlocked = helper->blockSignals(true);
    helper->setPaletteType(paletteTypeFor(theme));
    m_applyingTheme = false;
    helper->blockSignals(wasBlocked);
}

void ThemePalette::handlePaletteTypeChanged()
{
    if (m_applyingTheme || m_theme() != QLatin1String("system"))
        return;
    Q_EMIT desktopPaletteChanged();
}
