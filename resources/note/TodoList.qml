import QtQuick
import Quillet

// The note's todo rows: the shared list over the controller's rows, with the note window's own
// row and editing flow. Every edit goes through the controller by display index.
TodoListView {
    id: list

    required property var controller
    required property NoteTheme theme
    required property string priorityStyle
    required property bool wrapping

    // The pointer is over the list, for its scroll bar.
    readonly property bool pointerOver: listHover.hovered

    // A row wants to give up the keyboard focus.
    signal dropFocusRequested()

    // A blank text removes the todo (the controller keeps one blank row in an empty note).
    function finishEdit(todoId: string, value: string, next: bool) {
        const index = rows.indexOf(todoId)
        if (index < 0)
            return
        if (value.trim() === "")
            controller.deleteTodo(index)
        else if (next)
            requestFocus(controller.commitTodoTextAndAddNext(index, value))
        else
            controller.commitTodoText(index, value)
    }

    function ensureInputRow() {
        if (count === 0)
            requestFocus(controller.ensureTodoInput())
        else if (count === 1 && rows.get(0).text.trim() === "")
            requestFocus(rows.get(0).todoId)
    }

    objectName: "todoList"
    rows: controller.rows
    oneLineHeight: 32
    spacing: 4

    onMoveRequested: (noteId, todoId, target) => list.controller.moveTodoById(todoId, target)

    HoverHandler {
        id: listHover
    }

    displaced: Transition {
        enabled: !list.dragCommitting
        NumberAnimation {
            properties: "y"
            duration: 180
            easing.type: Easing.OutCubic
        }
    }

    delegate: TodoRow {
        id: row

        theme: list.theme
        priorityStyle: list.priorityStyle
        wrapping: list.wrapping
        listView: list

        onMenuWanted: open => list.setMenuOpen(row.todoId, open)
        onToggleRequested: list.controller.toggleTodo(row.index)
        onDeleteRequested: list.controller.deleteTodo(row.index)
        onPriorityPicked: priority => list.controller.setPriority(row.index, priority)
        onEditFinished: (text, next) => list.finishEdit(row.todoId, text, next)
        onTextTyped: text => list.controller.draftTodoText(row.todoId, text)
        onEditorFocused: editor => list.rowFocused(row, editor)
        onEditorFocusLost: editor => list.rowFocusLost(editor)
        onDropFocusRequested: list.dropFocusRequested()
        onFocusStepRequested: step => list.stepFocus(row.index, step)
        onDragStarted: pointerY => list.beginDrag(row, pointerY)
        onDragMoved: pointerY => list.moveDrag(row.todoId, pointerY)
        onDragEnded: list.endDrag(row.todoId)
        onDragCanceled: list.cancelDrag(row.todoId)
    }
}
