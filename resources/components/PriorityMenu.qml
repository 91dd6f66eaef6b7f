import QtQuick
import Quillet

// Five coloured dots for picking a todo's priority. It only reports the pick; the scene
// stores it and hands the new value back through currentPriority. Tab or the arrow keys move
// between the dots, Space or Enter picks one, Escape asks to close.
FocusScope {
    id: menu

    property string currentPriority: PriorityPalette.gray
    property bool lightTheme: false
    // The pointer is over the menu.
    readonly property bool hovered: hoverHandler.hovered

    signal prioritySelected(string priority)
    signal closeRequested()

    // The dots while they exist, in the palette's order.
    property var dotItems: []

    // The keyboard focus goes to the dot of the current priority (the first one if none is).
    function focusCurrent() {
        const entries = PriorityPalette.entries
        let index = 0
        for (let i = 0; i < entries.length; ++i) {
            if (entries[i].value === currentPriority)
                index = i
        }
        focusDot(index)
    }

    function focusDot(index: int) {
        const count = dotItems.length
        const dot = count > 0 ? dotItems[(index + count) % count] : null
        if (dot)
            dot.forceActiveFocus()
    }

    Keys.onEscapePressed: closeRequested()

    width: 132
    height: 30

    HoverHandler {
        id: hoverHandler
    }

    // The pill and its dots are built only while the menu shows: the software renderer keeps a
    // painter for every rounded rectangle, hidden or not, and every todo row has a menu. The
    // hover handler above stays, so that the menu knows the pointer from the moment it opens.
    Loader {
        anchors.fill: parent
        active: menu.visible

        sourceComponent: Item {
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
                    model: PriorityPalette.entries
                    onItemAdded: (index, item) => {
                        const dots = menu.dotItems.slice()
                        dots[index] = item
                        menu.dotItems = dots
                    }
                    onItemRemoved: (index, item) => menu.dotItems = menu.dotItems.filter(dot => dot !== item)

                    delegate: Rectangle {
                        id: dot

                        required property var modelData
                        required property int index
                        readonly property bool current: modelData.value === menu.currentPriority

                        objectName: "priorityDot_" + modelData.value
                        width: 14
                        height: 14
                        radius: 7
                        color: modelData.color
                        opacity: current ? 1 : 0.55
                        border.width: current ? 2 : 0
                        border.color: "white"
                        scale: dotArea.containsMouse || activeFocus ? 1.2 : 1
                        activeFocusOnTab: true

                        Accessible.role: Accessible.Button
                        Accessible.name: current ? modelData.name + "（当前）" : modelData.name
                        Accessible.checkable: true
                        Accessible.checked: current
                        Accessible.onPressAction: menu.prioritySelected(modelData.value)

                        Keys.onPressed: event => {
                            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                                event.accepted = true
                                menu.prioritySelected(dot.modelData.value)
                            } else if (event.key === Qt.Key_Left || event.key === Qt.Key_Up) {
                                event.accepted = true
                                menu.focusDot(dot.index - 1)
                            } else if (event.key === Qt.Key_Right || event.key === Qt.Key_Down) {
                                event.accepted = true
                                menu.focusDot(dot.index + 1)
                            }
                        }

                        Behavior on scale {
                            NumberAnimation { duration: 120 }
                        }

                        Rectangle {
                            objectName: "focusRing"
                            anchors.centerIn: parent
                            width: 20
                            height: 20
                            radius: 10
                            color: "transparent"
                            border.width: 2
                            border.color: "#0081ff"
                            visible: dot.activeFocus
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
    }
}
