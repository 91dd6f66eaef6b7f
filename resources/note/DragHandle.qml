import QtQuick

// Three dots on the left of an open row to drag it by. Pointer positions are reported as y in
// the coordinates of `track`, the item the rows are laid out in.
Item {
    id: handle

    required property NoteTheme theme
    required property Item track

    signal dragStarted(real pointerY)
    signal dragMoved(real pointerY)
    signal dragEnded()
    signal dragCanceled()

    objectName: "dragHandle"
    width: 9
    Accessible.role: Accessible.Grip
    Accessible.name: "拖动排序"

    // Only the open row shows its dots: hidden rounded dots would still cost the software
    // renderer a painter each.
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
                    color: handleArea.containsMouse
                           ? Qt.rgba(handle.theme.textColor.r, handle.theme.textColor.g, handle.theme.textColor.b, 0.6)
                           : handle.theme.weakColor
                }
            }
        }
    }

    MouseArea {
        id: handleArea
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
