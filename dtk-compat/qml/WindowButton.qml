import QtQuick
import QtQuick.Controls.Basic as B

// One 50 × 50 window button of the title bar.
B.AbstractButton {
    id: control

    property string iconName
    property color color

    implicitWidth: 50
    implicitHeight: 50

    // A screen reader's press and Return or Enter do what a click does; the style itself
    // answers only Space.
    Accessible.role: Accessible.Button
    Accessible.onPressAction: if (control.enabled) control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    background: WindowButtonBackground { button: control }
    contentItem: WindowButtonIcon { iconName: control.iconName; color: control.color }
}
