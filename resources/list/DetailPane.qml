import QtQuick
import QtQuick.Layouts
import Quillet
import "../components/Priorities.js" as Priorities
import "RowSync.js" as RowSync

// The right-hand pane of the main window: the selected note's title, date, actions, progress,
// its todos as editable rows and a field that appends one. The rows live in a model of their
// own, kept by id, so that an edit in progress survives the store announcing a change.
Item {
    id: pane

    // The scene root: colours, search and selection, dialogs and messages.
    required property var scene

    // The selected note's entry of app.notesList as last read, or null.
    property var detailNote: null
    readonly property bool hasNote: detailNote !== null
    readonly property string noteId: hasNote ? String(todoField(detailNote, "id", "")) : ""
    readonly property ListModel detailTodosModel: ListModel {}
    readonly property string priorityStyle: app.priorityStyle
    readonly property bool wrapping: app.todosWrapEnabled

    readonly property real rowHeight: 35.2
    readonly property real rowSpacing: 4.4
    readonly property real dragStep: rowHeight + rowSpacing

    // Dragging an open row; pointer positions are in the list's content coordinates.
    property string draggingTodoId: ""
    property int dragStartIndex: -1
    property int dragTargetIndex: -1
    property int draggingIndex: -1
    property real dragGrabOffsetY: 0
    // How far the dragged row is drawn from its laid-out place.
    property real draggingRowOffset: 0
    property bool dragSettling: false
    property string pendingDragNoteId: ""
    property string pendingDragTodoId: ""
    property int pendingDragStartIndex: -1
    property int pendingDragTargetIndex: -1
    property real pendingDragContentY: 0
    property bool committingTodoMove: false

    function priorityColor(priority: string): string {
        return Priorities.colorOf(priority)
    }

    function priorityBg(priority: string): color {
        if (priorityStyle === "simple")
            return "transparent"
        switch (priority) {
        case "red":
            return Qt.rgba(255 / 255, 95 / 255, 87 / 255, 0.08)
        case "orange":
            return Qt.rgba(255 / 255, 189 / 255, 46 / 255, 0.08)
        case "blue":
            return Qt.rgba(29 / 255, 140 / 255, 248 / 255, 0.08)
        case "green":
            return Qt.rgba(40 / 255, 200 / 255, 64 / 255, 0.08)
        }
        return "transparent"
    }

    function hasPriorityStripe(priority: string): bool {
        return priorityStyle !== "simple" && priority !== "gray" && priority !== "none"
    }

    function todoField(todo: var, name: string, fallback: var): var {
        const value = todo ? todo[name] : undefined
        return value === undefined || value === null ? fallback : value
    }

    function rowEntry(todo: var): var {
        return {
            id: String(todoField(todo, "id", "")),
            text: String(todoField(todo, "text", "")),
            completed: !!todoField(todo, "completed", false),
            priority: String(todoField(todo, "priority", "gray"))
        }
    }

    function unfinishedTodoCount(): int {
        let count = 0
        for (let i = 0; i < detailTodosModel.count; ++i) {
            if (!detailTodosModel.get(i).completed)
                ++count
        }
        return count
    }

    function priorityTodoCount(): int {
        const todos = hasNote ? todoField(detailNote, "todos", []) : []
        return todos.filter(todo => {
            const priority = String(todoField(todo, "priority", "gray"))
            return !todoField(todo, "completed", false) && priority !== "gray" && priority !== "none"
        }).length
    }

    // A forced sync (another note) rebuilds every row; otherwise rows are kept by id, updated
    // in place, and only moved, added or removed where the note changed.
    function syncDetailTodos(force: bool) {
        // Edits in progress belong to the note shown until now: they are committed first.
        if (force)
            clearInputFocus()
        const note = scene.selectedNote()
        detailNote = note ? note : null
        const rows = hasNote ? todoField(detailNote, "todos", []).map(rowEntry) : []
        if (force) {
            resetDragState()
            detailTodosModel.clear()
            if (rows.length > 0)
                detailTodosModel.append(rows)
            return
        }
        const reordered = RowSync.apply(detailTodosModel, rows)
        if (reordered && draggingTodoId !== "" && !dragSettling) {
            draggingRowOffset = 0
            resetDragState()
        }
    }

    // The mended rule: the dragged row takes the slot its centre lies in.
    function dragDropIndexFromPointer(pointerY: real): int {
        const count = unfinishedTodoCount()
        if (count === 0)
            return -1
        const centre = pointerY - dragGrabOffsetY + rowHeight / 2
        return Math.max(0, Math.min(count - 1, Math.floor(centre / dragStep)))
    }

    function resetDragState() {
        draggingTodoId = ""
        dragStartIndex = -1
        dragTargetIndex = -1
        draggingIndex = -1
        dragGrabOffsetY = 0
        dragSettling = false
    }

    function clearPendingDragCommit() {
        pendingDragNoteId = ""
        pendingDragTodoId = ""
        pendingDragStartIndex = -1
        pendingDragTargetIndex = -1
        pendingDragContentY = 0
    }

    function queueTodoDragCommit(noteId: string, todoId: string, start: int, target: int, contentY: real) {
        pendingDragNoteId = noteId
        pendingDragTodoId = todoId
        pendingDragStartIndex = start
        pendingDragTargetIndex = target
        pendingDragContentY = contentY
        dragCommitTimer.restart()
    }

    function clampTodoContentY(contentY: real): real {
        const list = todoList.view
        const top = list.originY
        return Math.max(top, Math.min(top + Math.max(0, list.contentHeight - list.height), contentY))
    }

    function restoreTodoContentY(contentY: real, retries: int) {
        const list = todoList.view
        list.forceLayout()
        list.contentY = clampTodoContentY(contentY)
        if (retries > 0)
            Qt.callLater(() => pane.restoreTodoContentY(contentY, retries - 1))
    }

    function beginTodoDrag(row: Item, pointerY: real) {
        // A drop still settling keeps its commit; a new press waits for it.
        if (row.completed || draggingTodoId !== "" || pendingDragTodoId !== "")
            return
        draggingTodoId = row.todoId
        dragStartIndex = row.index
        dragTargetIndex = row.index
        draggingIndex = row.index
        dragGrabOffsetY = pointerY - row.y
        draggingRowOffset = 0
        dragSettling = false
    }

    function moveTodoDrag(row: Item, pointerY: real) {
        if (row.todoId !== draggingTodoId || dragSettling)
            return
        draggingRowOffset = pointerY - dragGrabOffsetY - row.y
        dragTargetIndex = dragDropIndexFromPointer(pointerY)
    }

    function endTodoDrag(row: Item) {
        if (row.todoId !== draggingTodoId || dragSettling)
            return
        if (dragTargetIndex < 0 || dragTargetIndex === dragStartIndex) {
            draggingRowOffset = 0
            resetDragState()
            return
        }
        dragSettling = true
        draggingRowOffset = (dragTargetIndex - dragStartIndex) * dragStep
        queueTodoDragCommit(noteId, draggingTodoId, dragStartIndex, dragTargetIndex, todoList.view.contentY)
    }

    function cancelTodoDrag(row: Item) {
        if (row.todoId !== draggingTodoId)
            return
        dragCommitTimer.stop()
        clearPendingDragCommit()
        draggingRowOffset = 0
        resetDragState()
    }

    function commitTodoDrag() {
        const noteId = pendingDragNoteId
        const todoId = pendingDragTodoId
        const start = pendingDragStartIndex
        const target = pendingDragTargetIndex
        const contentY = pendingDragContentY
        const moving = noteId !== "" && todoId !== "" && target >= 0
        if (moving) {
            committingTodoMove = true
            const count = detailTodosModel.count
            if (start >= 0 && start < count && target < count && start !== target
                    && detailTodosModel.get(start).id === todoId)
                detailTodosModel.move(start, target, 1)
            app.moveNoteTodoById(noteId, todoId, target)
        }
        draggingRowOffset = 0
        resetDragState()
        clearPendingDragCommit()
        if (!moving)
            return
        Qt.callLater(() => pane.restoreTodoContentY(contentY, 3))
        Qt.callLater(pane.finishTodoMove)
    }

    function finishTodoMove() {
        committingTodoMove = false
        syncDetailTodos(false)
    }

    // `point` is in window coordinates.
    function holdsInputAt(point: point): bool {
        const editor = scene.activeTodoEdit
        return holdsPoint(header.titleEditor, point) || holdsPoint(addBox, point)
            || (editor !== null && holdsPoint(editor, point))
    }

    function holdsPoint(item: Item, point: point): bool {
        return item.visible && item.contains(item.mapFromItem(null, point.x, point.y))
    }

    function clearInputFocus() {
        if (header.titleEditor.activeFocus || addBox.field.activeFocus
                || (scene.activeTodoEdit && scene.activeTodoEdit.activeFocus))
            focusSink.forceActiveFocus()
    }

    function focusAddField() {
        addBox.field.forceActiveFocus()
    }

    objectName: "detailPane"

    Timer {
        id: dragCommitTimer
        interval: 120
        onTriggered: pane.commitTodoDrag()
    }

    // Takes the keyboard focus that the pane's editors give up.
    Item {
        id: focusSink
        objectName: "detailFocusSink"
    }

    LiquidGlassSurface {
        objectName: "readabilityGlass"
        anchors.fill: parent
        anchors.leftMargin: 2
        anchors.rightMargin: 5
        anchors.topMargin: 5
        anchors.bottomMargin: 5
        visible: pane.scene.rightPanelOpacity > 0.001
        variant: "readability"
        blurEnabled: false
        lightTheme: pane.scene.lightTheme
        radius: 12
        tintColor: pane.scene.lightTheme ? Qt.rgba(235 / 255, 244 / 255, 1, pane.scene.rightPanelLightTint)
                                         : Qt.rgba(0.08, 0.09, 0.10, pane.scene.rightPanelDarkTint)
        edgeOpacity: pane.scene.lightTheme ? 0.10 : 0.07
    }

    Item {
        objectName: "detailEmptyState"
        anchors.fill: parent
        visible: !pane.hasNote

        Text {
            id: emptyTitle
            anchors.horizontalCenter: parent.horizontalCenter
            y: (parent.height - height) / 2
            text: "暂无待办"
            color: pane.scene.textColor
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: emptyTitle.bottom
            anchors.topMargin: 12
            width: Math.min(implicitWidth, Math.max(0, parent.width - 56))
            text: "从左侧选择一个待办窗口，或点击左上角 + 新建。"
            color: pane.scene.mutedColor
            font.pixelSize: 13
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    ColumnLayout {
        objectName: "detailContent"
        anchors.fill: parent
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        anchors.topMargin: 35
        anchors.bottomMargin: 10
        spacing: 12
        visible: pane.hasNote

        DetailHeader {
            id: header
            Layout.fillWidth: true
            Layout.preferredHeight: 68
            Layout.fillHeight: false
            pane: pane
        }

        ProgressRow {
            Layout.fillWidth: true
            Layout.preferredHeight: 38
            Layout.fillHeight: false
            pane: pane
        }

        DetailTodoList {
            id: todoList
            Layout.fillWidth: true
            Layout.fillHeight: true
            pane: pane
        }

        AddTodoBox {
            id: addBox
            Layout.fillWidth: true
            Layout.preferredHeight: 38
            pane: pane
        }
    }
}
