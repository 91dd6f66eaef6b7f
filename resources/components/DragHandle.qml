import QtQuick

// Three dots on the left of an open todo row to drag it by. Pointer positions are reported as
// y in the coordinates of `track`, the item the rows are laid out in.
Item {
    id: handle

    required property Item track
    required property color dotColor
    // The dots while the pointer is over the handle.
    required property color hoverDotColor
    readonly property bool hovered: area.containsMouse

    signal dragStarted(real pointerY)
    signal dragMoved(real pointerY)
    signal dragEnded()
    signal dragCanceled()

    objectName: "dragHandle"
    Accessible.role: Accessible.Grip
    Accessible.name: "拖动排序"

    // Only a shown handle has dots: hidden rounded dots would still cost the software renderer
    // a painter each.
    Loader {
        anchors.centerIn: parent
        active: handle.visible

        sourceComponent: Column {
            spacing: 3.5

            Repeater {
                model: 3

                delegate: Rectangle {
                    width: 2.7
                    height: 2.7
                    radius: 1.35
                    antialiasing: true
                    color: area.containsMouse ? handle.hoverDotColor : handle.dotColor
                }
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
