import QtQuick
import Quillet

// The right end of a todo row: the priority dot whose zone opens the priority menu, and the
// delete button that deletes only on a second click within a second.
Item {
    id: actions

    required property var scene
    // The row is hovered, dragged or busy with this menu or confirmation.
    required property bool rowActive
    required property string priority
    required property color dotColor
    // The pointer is over the dot's zone or over the open menu.
    readonly property bool menuShown: dotZone.containsMouse || priorityMenu.hovered
    property bool confirmingDelete: false

    signal priorityPicked(string priority)
    signal deleteRequested()

    function deleteClicked() {
        if (confirmingDelete) {
            confirmTimer.stop()
            confirmingDelete = false
            deleteRequested()
        } else {
            confirmingDelete = true
            confirmTimer.restart()
        }
    }

    width: confirmingDelete ? 86 : (rowActive ? 52 : 16)

    Timer {
        id: confirmTimer
        interval: 1000
        onTriggered: actions.confirmingDelete = false
    }

    Rectangle {
        id: dot
        objectName: "priorityDot"
        x: deleteButton.x - 8 - width
        y: 10
        width: 12
        height: 12
        radius: 6
        color: actions.dotColor
        opacity: actions.rowActive && !actions.menuShown ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation { duration: 140 }
        }
    }

    MouseArea {
        id: dotZone
        objectName: "priorityDotZone"
        x: dot.x + (dot.width - width) / 2
        y: dot.y + (dot.height - height) / 2
        width: 28
        height: 30
        visible: actions.rowActive
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        Accessible.role: Accessible.Button
        Accessible.name: "优先级"
    }

    Item {
        id: deleteButton
        objectName: "deleteButton"
        x: actions.width - 2 - width
        y: 4
        width: actions.confirmingDelete ? 50 : 18
        height: 24
        opacity: actions.rowActive ? 1 : 0
        visible: opacity > 0
        Accessible.role: Accessible.Button
        Accessible.name: "删除"
        Accessible.onPressAction: actions.deleteClicked()

        Behavior on width {
            NumberAnimation { duration: 140; easing.type: Easing.OutCubic }
        }
        Behavior on opacity {
            NumberAnimation { duration: 140 }
        }

        Rectangle {
            objectName: "deleteConfirm"
            anchors.fill: parent
            radius: actions.confirmingDelete ? 12 : 4
            color: actions.confirmingDelete ? actions.scene.redColor : "transparent"

            Text {
                anchors.centerIn: parent
                visible: actions.confirmingDelete
                text: "删除"
                color: "white"
                font.pixelSize: 12
            }
        }

        Image {
            anchors.centerIn: parent
            width: 14
            height: 14
            sourceSize: Qt.size(14, 14)
            visible: !actions.confirmingDelete
            source: deleteArea.containsMouse ? "qrc:/assets/trash-hover.svg" : "qrc:/assets/trash-muted.svg"
        }

        MouseArea {
            id: deleteArea
            objectName: "deleteArea"
            anchors.fill: parent
            anchors.margins: -4
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: actions.deleteClicked()
        }
    }

    PriorityMenu {
        id: priorityMenu
        objectName: "priorityMenu"
        x: actions.width - width - 22
        y: 1
        z: 1
        visible: actions.menuShown
        lightTheme: actions.scene.lightTheme
        currentPriority: actions.priority
        onPrioritySelected: value => actions.priorityPicked(value)
    }
}
