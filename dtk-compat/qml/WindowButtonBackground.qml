import QtQuick
import QtQuick.Controls.Basic as B

Rectangle {
    required property B.AbstractButton button
    color: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b,
                   button.pressed ? 0.15 : (button.hovered ? 0.1 : 0))
    // The keyboard focus, inside the button so that the title bar's edge does not cut it.
    border.width: button.visualFocus ? 2 : 0
    border.color: palette.highlight
}
