import QtQuick
import QtQuick.Controls.Basic as B
import QtQuick.Controls.impl

// A square button showing only its icon (icon.name names one of this module's icons). Its
// text is not drawn; it stays the accessible name unless Accessible.name is set.
B.Button {
    id: control

    implicitWidth: 36
    implicitHeight: 36
    padding: 9
    icon.width: 16
    icon.height: 16
    icon.color: palette.buttonText

    // A screen reader's press and Return or Enter do what a click does; the style itself
    // answers only Space.
    Accessible.role: Accessible.Button
    Accessible.name: control.text
    Accessible.onPressAction: if (control.enabled) control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: IconImage {
        source: control.icon.name !== "" ? "qrc:/dtk-compat/icons/" + control.icon.name + ".svg" : ""
        sourceSize: Qt.size(control.icon.width, control.icon.height)
        fillMode: Image.Pad
        color: control.icon.color
        opacity: control.enabled ? 1 : 0.4
    }

    background: Rectangle {
        implicitWidth: 36
        implicitHeight: 36
        radius: 8
        // The keyboard focus: a ring in the accent, which reads on light and dark surfaces.
        border.width: control.visualFocus ? 2 : 0
        border.color: control.palette.highlight
        color: Qt.rgba(control.palette.buttonText.r, control.palette.buttonText.g, control.palette.buttonText.b,
                       control.down ? 0.15 : (control.hovered ? 0.08 : 0))
    }
}
