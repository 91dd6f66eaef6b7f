import QtQuick

// A header button: its icon over a hover square, and its tooltip below while hovered.
Item {
    id: button

    required property NoteTheme theme
    // Served as "image://assets/header-<icon>-<tone>".
    required property string icon
    required property string tip
    // The tooltip ends at the button's right edge instead of being centred under it.
    property bool tipRightAligned: false
    // A click hides the tooltip until the pointer has left the button and come back.
    property bool tipHiddenAfterClick: false
    property bool tipSuppressed: false

    signal triggered()

    width: 28
    height: 32
    activeFocusOnTab: true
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
        color: buttonArea.containsMouse ? button.theme.hoverFill : "transparent"

        Behavior on color {
            ColorAnimation { duration: 120 }
        }
    }

    FocusRing {
        objectName: "focusRing"
        target: hoverSquare
        theme: button.theme
        // The ring goes round the hover square but follows the button's focus.
        active: button.activeFocus
    }

    Image {
        objectName: "headerIcon"
        anchors.centerIn: parent
        width: 16
        height: 16
        sourceSize: Qt.size(16, 16)
        source: "image://assets/header-" + button.icon + "-" + button.theme.iconTone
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
        visible: buttonArea.containsMouse && !button.tipSuppressed
        active: visible
        y: parent.height + 2
        x: button.tipRightAligned ? parent.width - width : (parent.width - width) / 2

        sourceComponent: Rectangle {
            width: tipLabel.implicitWidth + 18
            height: 28
            radius: 6
            color: button.theme.tooltipColor
            border.width: 1
            border.color: button.theme.tooltipBorderColor

            Text {
                id: tipLabel
                objectName: "tooltipLabel"
                anchors.centerIn: parent
                text: button.tip
                color: button.theme.textColor
                font.pixelSize: 12
            }
        }
    }
}
