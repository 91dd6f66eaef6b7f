import QtQuick

// Three dots left of an open row to drag it by. Pointer positions are reported as y in the
// coordinates of `track`, the item the rows are laid out in.
Item {
    id: handle

    required property var scene
    required property Item track
    readonly property bool hovered: area.containsMouse

    signal dragStarted(real pointerY)
    signal dragMoved(real pointerY)
    signal dragEnded()
    signal dragCanceled()

    objectName: "dragHandle"
    width: 10
    Accessible.role: Accessible.Grip
    Accessible.name: "拖动排序"

    Item {
        anchors.centerIn: parent
        width: 6
        height: 12

        Repeater {
            model: [2.5, 6, 9.5]

            delegate: Rectangle {
                required property real modelData
                x: 4 - 1.35
                y: modelData - 1.35
                width: 2.7
                height: 2.7
                radius: 1.35
                antialiasing: true
                color: area.containsMouse ? (handle.scene.lightTheme ? Qt.rgba(0, 0, 0, 0.6) : Qt.rgba(1, 1, 1, 0.6))
                                          : handle.scene.weakColor
            }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        acceptedButtons: Qt.LeftButton
        cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
        onPressed: mouse => handle.dragStarted(mapToItem(handle.track, mouse.x, mouse.y).y)
        onPositionChanged: mouse => {
            if (pressed)
                handle.dragMoved(mapToItem(handle.track, mouse.x, mouse.y).y)
        }
        onReleased: handle.dragEnded()
        onCanceled: handle.dragCanceled()
    }
}
