import QtQuick
import Quillet

// The right end of a todo row, in both windows: the priority dot that opens the priority menu,
// and the delete button that deletes only on a second click within a second. The controls
// exist only while the row is active: they take about 60 KiB a row, and twenty notes at login
// hold dozens of rows.
Item {
    id: actions

    required property bool lightTheme
    required property color focusColor
    // The pill that asks for the second click.
    required property color confirmColor
    required property url trashIcon
    required property url trashHoverIcon
    // The width while the row is not active, and while it is.
    required property real restWidth
    required property real activeWidth
    // Room right of the delete button.
    required property real buttonMargin
    // The controls sit at the top of the row (a row that wraps grows below them), or centred.
    required property bool topAligned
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
    property var controlsItem: null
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

    // Only the widening for the confirmation slides: the controls that come with the hover must
    // be where the pointer finds them at once.
    property real confirmShare: confirmingDelete ? 1 : 0
    width: (rowActive ? activeWidth : restWidth) + confirmShare * (86 - activeWidth)

    onRowActiveChanged: {
        if (rowActive) {
            controlsShown = true
            return
        }
        // The controls go, and with them the hover that would have lifted this.
        menuSuppressed = false
        releaseTimer.restart()
    }
    Component.onCompleted: controlsShown = rowActive

    Behavior on confirmShare {
        NumberAnimation { duration: 140 }
    }

    Timer {
        id: releaseTimer
        interval: 0
        onTriggered: actions.releaseControls()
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

            readonly property string priorityName: {
                const entry = PriorityPalette.entries.find(entry => entry.value === actions.priority)
                return entry ? entry.name : actions.priority
            }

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
                id: dot
                objectName: "priorityDot"
                // 8 left of the delete button at rest; it stays there while the button widens.
                x: actions.activeWidth - actions.buttonMargin - 18 - 8 - width
                y: actions.topAligned ? 10 : (parent.height - height) / 2
                width: 12
                height: 12
                radius: 6
                visible: !actions.menuOpen
                color: actions.dotColor
            }

            MouseArea {
                id: dotArea
                objectName: "priorityDotArea"
                x: dot.x + (dot.width - width) / 2
                y: dot.y + (dot.height - height) / 2
                width: 28
                height: 30
                cursorShape: Qt.PointingHandCursor
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: "优先级：" + rowControls.priorityName
                Accessible.onPressAction: actions.menuWanted(true)
                onClicked: actions.menuWanted(true)
                Keys.onPressed: event => {
                    if (rowControls.activates(event)) {
                        event.accepted = true
                        actions.menuWanted(!actions.menuOpen)
                    } else if (event.key === Qt.Key_Escape && actions.menuOpen) {
                        event.accepted = true
                        actions.menuWanted(false)
                    } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down
                               || event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
                        // The arrows open the menu and go into it at the current colour.
                        event.accepted = true
                        actions.menuWanted(true)
                        if (actions.menuOpen)
                            priorityMenu.focusCurrent()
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
                y: actions.topAligned ? 1 : (parent.height - height) / 2
                visible: actions.menuOpen
                lightTheme: actions.lightTheme
                currentPriority: actions.priority
                onHoveredChanged: rowControls.pointerMoved()
                onPrioritySelected: value => rowControls.pickPriority(value)
                onCloseRequested: {
                    dotArea.forceActiveFocus()
                    actions.menuWanted(false)
                }
                // Tab, Shift+Tab or a click elsewhere takes the focus away: the menu goes with it.
                onActiveFocusChanged: {
                    if (!activeFocus && actions.menuOpen)
                        actions.menuWanted(false)
                }
            }

            FocusRing {
                target: dotArea
                color: actions.focusColor
            }

            Item {
                id: deleteButton
                objectName: "deleteButton"
                anchors.right: parent.right
                anchors.rightMargin: actions.buttonMargin
                y: actions.topAligned ? 4 : (parent.height - height) / 2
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
                    sourceSize.width: 14
                    sourceSize.height: 14
                    source: deleteArea.containsMouse ? actions.trashHoverIcon : actions.trashIcon
                    opacity: actions.confirmingDelete ? 0 : 0.85

                    Behavior on opacity {
                        NumberAnimation { duration: 140 }
                    }
                }

                Rectangle {
                    objectName: "deleteConfirm"
                    anchors.fill: parent
                    radius: 12
                    color: actions.confirmColor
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
                color: actions.focusColor
            }
        }
    }
}
