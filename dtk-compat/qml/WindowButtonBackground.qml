import QtQuick

Rectangle {
    required property Item button
    color: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b,
                   button.pressed ? 0.15 : (button.hovered ? 0.1 : 0))
}
