import QtQuick
import Quillet

// A note action of the detail pane: a 16 px icon and a short label that light up on hover.
Item {
    id: button

    required property ListWindow scene
    required property string label
    required property url restIcon
    required property url hoverIcon
    required property url activeIcon
    // The red action: its label turns the danger colour instead of the accent.
    property bool danger: false
    // The state the action stands for is on (the note shows on the desktop).
    property bool active: false
    readonly property bool hovered: area.containsMouse
    readonly property bool lit: active || area.pressed

    signal clicked()

    implicitWidth: content.implicitWidth
    implicitHeight: 24
    width: implicitWidth
    height: implicitHeight
    // Said after the label for a state the action stands for, e.g. whether the note shows.
    property string stateText: ""

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: stateText === "" ? label : label + "（" + stateText + "）"
    Accessible.onPressAction: button.clicked()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            button.clicked()
        }
    }

    Row {
        id: content
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5

        Image {
            objectName: "actionIcon"
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            sourceSize.width: 16
            sourceSize.height: 16
            source: button.lit ? button.activeIcon : (button.hovered ? button.hoverIcon : button.restIcon)
            opacity: button.lit || button.hovered ? 1 : 0.9
        }

        Text {
            objectName: "actionLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: {
                if (button.danger)
                    return button.lit || button.hovered ? button.scene.toolbarDangerHoverColor : button.scene.textColor
                if (button.lit)
                    return button.scene.toolbarAccentActiveColor
                return button.hovered ? button.scene.toolbarAccentHoverColor : button.scene.textColor
            }

            Behavior on color {
                ColorAnimation { duration: 120 }
            }
        }
    }

    FocusRing {
        objectName: "focusRing"
        target: content
        color: button.scene.focusRingColor
        active: button.activeFocus
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
