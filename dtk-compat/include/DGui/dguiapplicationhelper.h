#pragma once

#include <QList>
#include <QLocale>
#include <QObject>

namespace Dtk::Gui {

// Application-wide theme state of the deepin tool kit.
class DGuiApplicationHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ColorType themeType READ themeType NOTIFY themeTypeChanged)
    Q_PROPERTY(ColorType paletteType READ paletteType WRITE setPaletteType NOTIFY paletteTypeChanged)
public:
    enum ColorType { UnknownType = 0, LightType = 1, DarkType = 2 };
    Q_ENUM(ColorType)

    static DGuiApplicationHelper *instance();

    // The palette type when one is set, else derived from the lightness of the window colour.
    ColorType themeType() const;
    // UnknownType until the application chooses a palette.
    ColorType paletteType() const;

    // Loads the "qt", "qtbase" and application translations for the first locale that has them.
    static bool loadTranslator(const QList<QLocale> &localeFallback = {QLocale::system()});

public Q_SLOTS:
    void setPaletteType(Dtk::Gui::DGuiApplicationHelper::ColorType paletteType);

Q_SIGNALS:
    void themeTypeChanged(Dtk::Gui::DGuiApplicationHelper::ColorType themeType);
    void paletteTypeChanged(Dtk::Gui::DGuiApplicationHelper::ColorType paletteType);

protected:
    DGuiApplicationHelper();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateThemeType();

    ColorType m_paletteType = UnknownType;
    ColorType m_themeType = UnknownType;
};

} // namespace Dtk::Gui
