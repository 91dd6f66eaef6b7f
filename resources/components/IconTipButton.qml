import QtQuick

// A small icon button: a 16-px icon over a 24-px rounded square that tints while hovered or
// pressed, the icon brighter while hovered, and a tooltip below the button while hovered. The
// window gives the icon and its colours.
Item {
    id: button

    required property url iconSource
    required property string tip
    required property color hoverColor
    property color pressedColor: hoverColor
    required property color tooltipColor
    required property color tooltipBorderColor
    required property color tooltipTextColor
    // The space between the button and its tooltip.
    property real tipGap: 2
    property bool tipAllowed: true
    // The tooltip ends at the button's right edge instead of being centred under it.
    property bool tipRightAligned: false
    // A click hides the tooltip until the pointer has left the button and come back.
    property bool tipHiddenAfterClick: false
    property bool tipSuppressed: false
    // The tinted square, for a focus ring drawn round it.
    readonly property Item square: hoverSquare

    signal triggered()

    width: 28
    height: 28
    Accessible.role: Accessible.Button
    Accessible.name: tip
    Accessible.onPressAction: triggered()

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            button.triggered()
        }
    }

    Rectangle {
        id: hoverSquare
        anchors.centerIn: parent
        width: 24
        height: 24
        radius: 5
        color: buttonArea.pressed ? button.pressedColor : buttonArea.containsMouse ? button.hoverColor : "transparent"

        Behavior on color {
            ColorAnimation { duration: 120 }
        }
    }

    Image {
        objectName: "headerIcon"
        anchors.centerIn: parent
        width: 16
        height: 16
        sourceSize.width: 16
        sourceSize.height: 16
        source: button.iconSource
        opacity: buttonArea.containsMouse ? 1 : 0.72

        Behavior on opacity {
            NumberAnimation { duration: 120 }
        }
    }

    MouseArea {
        id: buttonArea
        anchors.fill: parent
        hoverEnabled: true
        onContainsMouseChanged: {
            if (!containsMouse)
                button.tipSuppressed = false
        }
        onClicked: {
            if (button.tipHiddenAfterClick)
                button.tipSuppressed = true
            button.triggered()
        }
    }

    // Built only while shown: the software renderer keeps a painter for every rounded
    // rectangle, hidden or not.
    Loader {
        objectName: "tooltip"
        visible: buttonArea.containsMouse && button.tipAllowed && !button.tipSuppressed
        active: visible
        y: parent.height + button.tipGap
        x: button.tipRightAligned ? parent.width - width : (parent.width - width) / 2

        sourceComponent: Rectangle {
            width: tipLabel.implicitWidth + 18
            height: 28
            radius: 6
            color: button.tooltipColor
            border.width: 1
            border.color: button.tooltipBorderColor

            Text {
                id: tipLabel
                objectName: "tooltipLabel"
                anchors.centerIn: parent
                text: button.tip
                color: button.tooltipTextColor
                font.pixelSize: 12
            }
        }
    }
}
