import QtQuick
import QtQuick.Controls
import Quillet

// The selected note's todos. The list reaches 7 px further left than the pane's content: the
// rows' drag handles sit in that gutter, left of the rows.
Item {
    id: holder

    // The detail pane (DetailPane): its colours, rows and settings.
    required property var pane
    readonly property alias view: list

    TodoListView {
        id: list

        objectName: "detailTodoList"
        x: -7
        width: parent.width + 7
        height: parent.height
        rows: holder.pane.detailTodosModel
        oneLineHeight: holder.pane.rowHeight
        spacing: holder.pane.rowSpacing

        // The move goes to the note the drag began in, even when the selection moved on since.
        onMoveRequested: (noteId, todoId, target) => app.moveNoteTodoById(noteId, todoId, target)

        TapHandler {
            acceptedButtons: Qt.LeftButton
            onTapped: eventPoint => holder.pane.scene.clearInputFocusAt(list.mapToItem(null, eventPoint.position))
        }

        HoverHandler {
            id: listHover
        }

        ScrollBar.vertical: ScrollBar {
            id: scrollBar
            objectName: "detailScrollBar"
            width: 4
            padding: 0
            policy: ScrollBar.AsNeeded
            Accessible.name: "滚动条"
            contentItem: Rectangle {
                implicitWidth: 4
                radius: 2
                color: holder.pane.scene.weakColor
                opacity: list.contentHeight > list.height && (scrollBar.active || list.moving || listHover.hovered) ? 1 : 0

                Behavior on opacity {
                    NumberAnimation { duration: 200 }
                }
            }
        }

        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 140 }
            NumberAnimation { property: "scale"; from: 0.98; to: 1; duration: 140 }
        }

        remove: Transition {
            NumberAnimation { property: "opacity"; to: 0; duration: 110; easing.type: Easing.InCubic }
            NumberAnimation { property: "scale"; to: 0.98; duration: 110; easing.type: Easing.InCubic }
        }

        displaced: Transition {
            enabled: !list.dragCommitting
            NumberAnimation { properties: "y"; duration: 180; easing.type: Easing.OutCubic }
            // A row displaced while it was still fading in must end fully shown.
            NumberAnimation { property: "opacity"; to: 1; duration: 0 }
            NumberAnimation { property: "scale"; to: 1; duration: 0 }
        }

        delegate: DetailTodoRow {
            pane: holder.pane
            listView: list
        }
    }
}
