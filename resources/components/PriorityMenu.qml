import QtQuick
import "Priorities.js" as Priorities

// Five coloured dots for picking a todo's priority. It only reports the pick; the scene
// stores it and hands the new value back through currentPriority.
Item {
    id: menu

    property string currentPriority: "gray"
    property bool lightTheme: false
    // The pointer is over the menu.
    readonly property bool hovered: hoverHandler.hovered

    signal prioritySelected(string priority)

    width: 132
    height: 30

    HoverHandler {
        id: hoverHandler
    }

    Rectangle {
        objectName: "menuPill"
        anchors.fill: parent
        radius: 15
        color: menu.lightTheme ? Qt.rgba(40 / 255, 40 / 255, 40 / 255, 0.95) : Qt.rgba(0, 0, 0, 0.95)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.20)
    }

    Row {
        anchors.centerIn: parent
        spacing: 8

        Repeater {
            model: Priorities.palette

            delegate: Rectangle {
                id: dot

                required property var modelData
                readonly property bool current: modelData.value === menu.currentPriority

                objectName: "priorityDot_" + modelData.value
                width: 14
                height: 14
                radius: 7
                color: modelData.color
                opacity: current ? 1 : 0.55
                border.width: current ? 2 : 0
                border.color: "white"
                scale: dotArea.containsMouse ? 1.2 : 1

                Accessible.role: Accessible.Button
                Accessible.name: modelData.name
                Accessible.checkable: true
                Accessible.checked: current
                Accessible.onPressAction: menu.prioritySelected(modelData.value)

                Behavior on scale {
                    NumberAnimation { duration: 120 }
                }

                MouseArea {
                    id: dotArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: menu.prioritySelected(dot.modelData.value)
                }
            }
        }
    }
}
