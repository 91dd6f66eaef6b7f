import QtQuick
import Quillet

// The right end of a todo row: the priority dot that opens the priority menu, and the delete
// button that deletes only on a second click within a second. The controls exist only while
// the row is active: they take about 60 KiB a row, and twenty notes at login hold dozens of rows.
Item {
    id: actions

    required property NoteTheme theme
    // The row is hovered, dragged or busy with this menu or confirmation.
    required property bool rowActive
    required property string priority
    required property color dotColor
    // The list shows one priority menu at a time; this row asks for it through menuWanted.
    required property bool menuOpen
    // After a pick with the pointer the menu stays shut until the pointer has left it.
    property bool menuSuppressed: false
    property bool confirmingDelete: false
    // The controls come as the row turns active and go one event-loop turn after it is no more:
    // while the focus moves from one control to the next the row is inactive for a moment.
    property bool controlsShown: false

    signal priorityPicked(string priority)
    signal deleteRequested()
    signal menuWanted(bool open)

    // The row's controls while they exist.
    property Item controlsItem: null
    readonly property bool keyboardFocused: controlsItem ? controlsItem.keyboardFocused : false

    // The point (in `item`'s coordinates) lies on the open menu or on the dot that opens it.
    function menuZoneContains(item: Item, x: real, y: real): bool {
        return controlsItem ? controlsItem.menuZoneContains(item, x, y) : false
    }

    function releaseControls() {
        if (!rowActive)
            controlsShown = false
    }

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

    function updateMenu(pointerOnMenuZone: bool) {
        if (pointerOnMenuZone) {
            menuCloseTimer.stop()
            if (!menuSuppressed)
                menuWanted(true)
        } else {
            menuSuppressed = false
            menuCloseTimer.restart()
        }
    }

    width: confirmingDelete ? 86 : 42

    onRowActiveChanged: {
        if (rowActive) {
            controlsShown = true
            return
        }
        // The controls go, and with them the hover that would have lifted this.
        menuSuppressed = false
        Qt.callLater(actions.releaseControls)
    }
    Component.onCompleted: controlsShown = rowActive

    Behavior on width {
        NumberAnimation { duration: 140 }
    }

    Timer {
        id: confirmTimer
        interval: 1000
        onTriggered: actions.confirmingDelete = false
    }

    // Bridges the pointer's way from the dot to the menu.
    Timer {
        id: menuCloseTimer
        interval: 120
        onTriggered: actions.menuWanted(false)
    }

    // A repeater of one, not a loader: a loader is a focus scope, and Tab would stop on it
    // instead of reaching the controls.
    Repeater {
        model: actions.controlsShown ? 1 : 0
        onItemAdded: (index, item) => actions.controlsItem = item
        onItemRemoved: (index, item) => actions.controlsItem = null

        delegate: Item {
            id: rowControls

            anchors.fill: parent

            readonly property bool keyboardFocused: dotArea.activeFocus || deleteButton.activeFocus
                                                    || priorityMenu.activeFocus

            function activates(event: KeyEvent): bool {
                return event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter
            }

            function menuZoneContains(item: Item, x: real, y: real): bool {
                const onDot = dotArea.mapFromItem(item, x, y)
                const onMenu = priorityMenu.mapFromItem(item, x, y)
                return dotArea.contains(onDot) || (priorityMenu.visible && priorityMenu.contains(onMenu))
            }

            function pointerMoved() {
                actions.updateMenu(dotHover.hovered || priorityMenu.hovered)
            }

            function pickPriority(value: string) {
                // A pick made with the keyboard leaves the focus on the dot it started from.
                if (priorityMenu.activeFocus)
                    dotArea.forceActiveFocus()
                actions.menuWanted(false)
                actions.menuSuppressed = dotHover.hovered || priorityMenu.hovered
                actions.priorityPicked(value)
            }

            Rectangle {
                objectName: "priorityDot"
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                radius: 6
                visible: !actions.menuOpen
                color: actions.dotColor
            }

            MouseArea {
                id: dotArea
                objectName: "priorityDotArea"
                x: 10 - width / 2
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 30
                cursorShape: Qt.PointingHandCursor
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: "优先级"
                Accessible.onPressAction: actions.menuWanted(true)
                onClicked: actions.menuWanted(true)
                Keys.onPressed: event => {
                    if (rowControls.activates(event)) {
                        event.accepted = true
                        actions.menuWanted(!actions.menuOpen)
                    }
                }

                // A hover handler, unlike the area's own hover, keeps following the pointer while
                // another item holds the mouse, as the grip does after the window manager took
                // over a resize.
                HoverHandler {
                    id: dotHover
                    onHoveredChanged: rowControls.pointerMoved()
                }
            }

            PriorityMenu {
                id: priorityMenu
                objectName: "priorityMenu"
                x: dotArea.x + dotArea.width - width
                anchors.verticalCenter: parent.verticalCenter
                visible: actions.menuOpen
                lightTheme: actions.theme.light
                currentPriority: actions.priority
                onHoveredChanged: rowControls.pointerMoved()
                onPrioritySelected: value => rowControls.pickPriority(value)
                Keys.onEscapePressed: {
                    dotArea.forceActiveFocus()
                    actions.menuWanted(false)
                }
            }

            FocusRing {
                target: dotArea
                theme: actions.theme
            }

            Item {
                id: deleteButton
                objectName: "deleteButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: actions.confirmingDelete ? 50 : 18
                height: 24
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: "删除"
                Accessible.onPressAction: actions.deleteClicked()
                Keys.onPressed: event => {
                    if (rowControls.activates(event)) {
                        event.accepted = true
                        actions.deleteClicked()
                    }
                }

                Behavior on width {
                    NumberAnimation { duration: 140 }
                }

                Image {
                    anchors.centerIn: parent
                    width: 14
                    height: 14
                    sourceSize: Qt.size(14, 14)
                    source: deleteArea.containsMouse ? "image://assets/trash-hover" : "image://assets/trash-muted"
                    opacity: actions.confirmingDelete ? 0 : 0.85

                    Behavior on opacity {
                        NumberAnimation { duration: 140 }
                    }
                }

                Rectangle {
                    objectName: "deleteConfirm"
                    anchors.fill: parent
                    radius: 12
                    color: "#ff5f57"
                    opacity: actions.confirmingDelete ? 1 : 0

                    Behavior on opacity {
                        NumberAnimation { duration: 140 }
                    }

                    Text {
                        anchors.centerIn: parent
                        text: "删除"
                        color: "white"
                        font.pixelSize: 12
                    }
                }

                MouseArea {
                    id: deleteArea
                    anchors.fill: parent
                    anchors.margins: -4
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: actions.deleteClicked()
                }
            }

            FocusRing {
                target: deleteButton
                theme: actions.theme
            }
        }
    }
}
