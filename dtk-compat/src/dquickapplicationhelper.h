/*
 * Gives QML a property view of the application helper without keeping a copy of its state. Reads
 * and writes go straight to the shared helper, and its change signals are relayed, so a change
 * made through one engine updates the bindings in the others.
 */
#pragma once

#include "dguiapplicationhelper.h"

#include <QObject>

namespace Dtk::Quick {

// QML's "ApplicationHelper": the application helper's palette and theme types, with its
// ColorType values. One per QML engine, all forwarding to the one application helper.
class QuickApplicationHelper final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ColorType themeType READ themeType NOTIFY themeTypeChanged)
    Q_PROPERTY(ColorType paletteType READ paletteType WRITE setPaletteType NOTIFY paletteTypeChanged)

    using Helper = Dtk::Gui::DGuiApplicationHelper;

public:
    // The values are taken from the helper's enum, which is what lets the static_casts below
    // convert in both directions without a mapping.
    enum ColorType {
        UnknownType = Helper::UnknownType,
        LightType = Helper::LightType,
        DarkType = Helper::DarkType,
    };
    Q_ENUM(ColorType)

    QuickApplicationHelper()
    {
        // The relayed signals carry no argument; bindings read the property again when notified.
        connect(Helper::instance(), &Helper::themeTypeChanged, this, &QuickApplicationHelper::themeTypeChanged);
        connect(Helper::instance(), &Helper::paletteTypeChanged, this, &QuickApplicationHelper::paletteTypeChanged);
    }

    ColorType themeType() const { return static_cast<ColorType>(Helper::instance()->themeType()); }
    ColorType paletteType() const { return static_cast<ColorType>(Helper::instance()->paletteType()); }

public Q_SLOTS:
    void setPaletteType(ColorType paletteType)
    {
        Helper::instance()->setPaletteType(static_cast<Helper::ColorType>(paletteType));
    }

Q_SIGNALS:
    void themeTypeChanged();
    void paletteTypeChanged();
};

} // namespace Dtk::Quick
