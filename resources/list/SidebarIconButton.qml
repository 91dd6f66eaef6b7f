import QtQuick
import "../components"

// One of the sidebar's two top buttons: the shared icon button in the main window's colours.
IconTipButton {
    id: button

    required property QtObject scene
    // "ai" or "plus": the icon is the themed "header-<kind>".
    required property string kind

    tipGap: 4
    iconSource: scene.themedIcon("header-" + kind)
    hoverColor: scene.iconButtonHoverColor
    pressedColor: scene.iconButtonPressedColor
    tooltipColor: scene.tooltipColor
    tooltipBorderColor: scene.tooltipBorderColor
    tooltipTextColor: scene.textColor
}
