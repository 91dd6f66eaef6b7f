import QtQuick
import QtQuick.Controls.Basic as B

// One 50 × 50 window button of the title bar.
B.AbstractButton {
    id: control

    property string iconName
    property color color

    implicitWidth: 50
    implicitHeight: 50
    background: WindowButtonBackground { button: control }
    contentItem: WindowButtonIcon { iconName: control.iconName; color: control.color }
}
