import QtQuick

// The note's todo rows. The list keeps its own row model in step with the controller so that
// a refresh does not disturb the row being typed in, brings keyboard focus to rows that may
// not exist yet, and lets open rows be dragged into a new order.
ListView {
    id: list

    required property var controller
    required property NoteTheme theme
    required property string priorityStyle
    required property bool wrapping

    // Keyboard focus wanted for a row that may not exist yet (see runFocusRequest).
    property string focusTodoId: ""
    property int focusRuns: 0
    property int focusTurnsLeft: 0
    property Item activeEditor: null

    // Dragging an open row: positions are in the list's content coordinates.
    property string dragTodoId: ""
    property int dragStartIndex: -1
    property int dragTargetIndex: -1
    property real dragGrabOffset: 0
    property real dragVisualY: 0
    property real dragHeight: 0
    property bool dragSettling: false
    property var pendingCommit: null
    property bool dragCommitting: false
    property real restoreContentY: 0
    property int restoreTurnsLeft: 0

    // The one row whose priority menu shows; opening another closes it.
    property string menuTodoId: ""
    // The pointer is over the list, for its scroll bar.
    readonly property bool pointerOver: listHover.hovered

    // A row wants to give up the keyboard focus.
    signal dropFocusRequested()

    // The controller's todo maps are complete; the model only names the id role its own way.
    function rowEntry(todo: var): var {
        return { todoId: todo.id, text: todo.text, completed: todo.completed, priority: todo.priority }
    }

    function setMenuOpen(todoId: string, open: bool) {
        if (open)
            menuTodoId = todoId
        else if (menuTodoId === todoId)
            menuTodoId = ""
    }

    // A press anywhere but on the open menu or its dot closes the menu (`x`, `y` in `item`).
    function closeMenuUnlessAt(item: Item, x: real, y: real) {
        if (menuTodoId === "")
            return
        const row = itemAtIndex(rowIndexOf(menuTodoId))
        if (!row || !row.menuZoneContains(item, x, y))
            menuTodoId = ""
    }

    // Tab and Shift+Tab: the focus goes to the next or previous row, if there is one.
    function stepFocus(fromIndex: int, step: int) {
        const target = fromIndex + step
        if (target >= 0 && target < rowModel.count)
            requestFocus(rowModel.get(target).todoId)
    }

    // Rows are kept by id: removed, inserted and moved one by one, so that the rows that stay
    // keep their editors, their focus and the list its scroll position. Only a note that
    // shares no todo with the rows shown is filled anew, in one go.
    // The todo list is read once: every read builds the whole list anew.
    function syncRows() {
        const todos = controller.todos
        const count = todos.length
        const wantedIds = new Set(todos.map(todo => todo.id))
        let shared = 0
        for (let i = 0; i < rowModel.count; ++i) {
            if (wantedIds.has(rowModel.get(i).todoId))
                ++shared
        }
        let changed = shared !== rowModel.count || shared !== count
        if (shared === 0) {
            refillRows(todos)
            return
        }
        for (let i = rowModel.count - 1; i >= 0; --i) {
            if (!wantedIds.has(rowModel.get(i).todoId))
                rowModel.remove(i)
        }
        for (let i = 0; i < count; ++i) {
            const id = todos[i].id
            if (i < rowModel.count && rowModel.get(i).todoId === id)
                continue
            changed = true
            const from = rowIndexFrom(id, i + 1)
            if (from < 0) {
                rowModel.insert(i, rowEntry(todos[i]))
                continue
            }
            // When the row here belongs further down (a ticked todo), move it, not all the others.
            const leaving = rowModel.get(i).todoId
            const leavingTo = from === i + 1 ? todos.findIndex(todo => todo.id === leaving) : -1
            if (leavingTo > i)
                rowModel.move(i, Math.min(rowModel.count - 1, leavingTo), 1)
            else
                rowModel.move(from, i, 1)
        }
        if (rowModel.count > count)
            rowModel.remove(count, rowModel.count - count)
        if (changed && dragTodoId !== "" && !dragSettling)
            clearDragState()
        for (let i = 0; i < count; ++i) {
            const entry = rowModel.get(i)
            const wanted = rowEntry(todos[i])
            for (const role of ["text", "completed", "priority"]) {
                if (entry[role] !== wanted[role])
                    rowModel.setProperty(i, role, wanted[role])
            }
        }
    }

    function refillRows(todos: var) {
        if (dragTodoId !== "" && !dragSettling)
            clearDragState()
        rowModel.clear()
        if (todos.length > 0)
            rowModel.append(todos.map(rowEntry))
    }

    // The index of the row of `todoId` at `from` or later, or -1.
    function rowIndexFrom(todoId: string, from: int): int {
        for (let i = from; i < rowModel.count; ++i) {
            if (rowModel.get(i).todoId === todoId)
                return i
        }
        return -1
    }

    function rowIndexOf(todoId: string): int {
        for (let i = 0; i < rowModel.count; ++i) {
            if (rowModel.get(i).todoId === todoId)
                return i
        }
        return -1
    }

    // The row's index in the note as it is now, or -1 once the todo is gone.
    function displayIndexOf(todoId: string): int {
        return controller.todos.findIndex(todo => todo.id === todoId)
    }

    function openRowCount(): int {
        let count = 0
        for (let i = 0; i < rowModel.count; ++i) {
            if (!rowModel.get(i).completed)
                ++count
        }
        return count
    }

    // A blank text removes the todo (the controller keeps one blank row in an empty note).
    function finishEdit(todoId: string, value: string, next: bool) {
        const index = displayIndexOf(todoId)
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
        if (rowModel.count === 0)
            requestFocus(controller.ensureTodoInput())
        else if (rowModel.count === 1 && rowModel.get(0).text.trim() === "")
            requestFocus(rowModel.get(0).todoId)
    }

    function requestFocus(todoId: string) {
        if (todoId === "")
            return
        focusTodoId = todoId
        focusRuns = 0
        focusTurnsLeft = 3
        Qt.callLater(list.focusTurn)
    }

    function clearFocusRequest() {
        focusTodoId = ""
        focusTurnsLeft = 0
        focusRetryTimer.stop()
    }

    // The window is active again: a pending request gets another try.
    function resumeFocusRequest() {
        if (focusTodoId !== "")
            focusRetryTimer.restart()
    }

    // One run on each of the next event-loop turns.
    function focusTurn() {
        if (focusTurnsLeft <= 0)
            return
        --focusTurnsLeft
        runFocusRequest()
        if (focusTurnsLeft > 0)
            Qt.callLater(list.focusTurn)
    }

    function runFocusRequest() {
        if (focusTodoId === "")
            return
        const index = rowIndexOf(focusTodoId)
        if (index < 0)
            return
        if (focusRuns >= 25) {
            clearFocusRequest()
            return
        }
        ++focusRuns
        // Scroll only when the row is not in view already.
        const shown = itemAtIndex(index)
        if (!shown || shown.y < contentY || shown.y + shown.height > contentY + height) {
            const top = originY
            const bottom = top + Math.max(0, contentHeight - height)
            contentY = Math.max(top, Math.min(bottom, top + index * 36 - height + 32))
        }
        currentIndex = index
        forceLayout()
        const row = itemAtIndex(index)
        if (row && row.takeFocus())
            clearFocusRequest()
        else
            focusRetryTimer.restart()
    }

    // Where open rows 0 … count − 1 lie now (top and height), before any drag shift. Rows can
    // wrap over several lines, so each slot is read from its row; rows the view has not created
    // (scrolled far away) are taken as one line high.
    function rowSlots(count: int): var {
        const slots = []
        let first = -1
        for (let i = 0; i < count; ++i) {
            const item = itemAtIndex(i)
            slots.push(item ? { top: item.y, height: item.height } : null)
            if (item && first < 0)
                first = i
        }
        if (first < 0)
            return []
        for (let i = first - 1; i >= 0; --i)
            slots[i] = { top: slots[i + 1].top - 32 - spacing, height: 32 }
        for (let i = first + 1; i < count; ++i) {
            if (!slots[i])
                slots[i] = { top: slots[i - 1].top + slots[i - 1].height + spacing, height: 32 }
        }
        return slots
    }

    // The slot whose range (its row and the spacing below it) holds `centre`, clamped to the
    // open rows; -1 without open rows.
    function slotAt(centre: real): int {
        const slots = rowSlots(openRowCount())
        if (slots.length === 0)
            return -1
        let index = 0
        while (index < slots.length - 1 && centre >= slots[index].top + slots[index].height + spacing)
            ++index
        return index
    }

    // Where the dragged row is laid out once it moved to `target`: rows after the start move up
    // by its room, rows before it move down.
    function landingY(target: int): real {
        const slot = rowSlots(openRowCount())[target]
        return target > dragStartIndex ? slot.top + slot.height - dragHeight : slot.top
    }

    function beginDrag(row: Item, pointerY: real) {
        // A drop still settling keeps its commit; the new press waits for the next one.
        if (dragTodoId !== "" || pendingCommit !== null)
            return
        dragTodoId = row.todoId
        dragStartIndex = row.index
        dragTargetIndex = row.index
        dragGrabOffset = pointerY - row.y
        dragVisualY = row.y
        dragHeight = row.height
        dragSettling = false
    }

    function moveDrag(todoId: string, pointerY: real) {
        if (todoId !== dragTodoId || dragSettling)
            return
        dragVisualY = pointerY - dragGrabOffset
        dragTargetIndex = slotAt(dragVisualY + dragHeight / 2)
    }

    function endDrag(todoId: string) {
        if (todoId !== dragTodoId || dragSettling)
            return
        if (dragTargetIndex < 0 || dragTargetIndex === dragStartIndex) {
            clearDragState()
            return
        }
        dragSettling = true
        pendingCommit = {
            todoId: dragTodoId,
            start: dragStartIndex,
            target: dragTargetIndex,
            contentY: contentY
        }
        dragVisualY = landingY(dragTargetIndex)
        commitTimer.restart()
    }

    function cancelDrag(todoId: string) {
        if (todoId !== dragTodoId)
            return
        commitTimer.stop()
        pendingCommit = null
        clearDragState()
        dragCommitting = false
    }

    function clearDragState() {
        dragTodoId = ""
        dragStartIndex = -1
        dragTargetIndex = -1
        dragSettling = false
    }

    function commitDrag() {
        const commit = pendingCommit
        pendingCommit = null
        if (commit === null)
            return
        dragCommitting = true
        if (commit.start < rowModel.count && rowModel.get(commit.start).todoId === commit.todoId)
            rowModel.move(commit.start, commit.target, 1)
        controller.moveTodoById(commit.todoId, commit.target)
        clearDragState()
        restoreContentY = commit.contentY
        restoreTurnsLeft = 3
        Qt.callLater(list.restoreScroll)
        Qt.callLater(list.syncRows)
    }

    // Moving the model entry can scroll the list; put it back on the next three turns.
    function restoreScroll() {
        contentY = restoreContentY
        if (--restoreTurnsLeft > 0)
            Qt.callLater(list.restoreScroll)
        else
            dragCommitting = false
    }

    objectName: "todoList"
    spacing: 4
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    interactive: dragTodoId === ""
    keyNavigationEnabled: false
    highlightFollowsCurrentItem: false
    currentIndex: -1
    model: rowModel

    Component.onCompleted: syncRows()

    Connections {
        target: list.controller

        function onNoteChanged() {
            list.syncRows()
        }
    }

    ListModel {
        id: rowModel
    }

    Timer {
        id: focusRetryTimer
        interval: 80
        onTriggered: list.runFocusRequest()
    }

    Timer {
        id: commitTimer
        interval: 120
        onTriggered: list.commitDrag()
    }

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
        dragTodoId: list.dragTodoId
        dragStartIndex: list.dragStartIndex
        dragTargetIndex: list.dragTargetIndex
        dragVisualY: list.dragVisualY
        dragRoom: list.dragHeight + list.spacing
        dragSettling: list.dragSettling
        dragCommitting: list.dragCommitting
        menuTodoId: list.menuTodoId

        onMenuWanted: open => list.setMenuOpen(row.todoId, open)
        onToggleRequested: list.controller.toggleTodo(row.index)
        onDeleteRequested: list.controller.deleteTodo(row.index)
        onPriorityPicked: priority => list.controller.setPriority(row.index, priority)
        onEditFinished: (text, next) => list.finishEdit(row.todoId, text, next)
        onTextTyped: text => list.controller.draftTodoText(row.todoId, text)
        onEditorFocused: editor => {
            list.activeEditor = editor
            if (list.focusTodoId === row.todoId)
                list.clearFocusRequest()
        }
        onEditorFocusLost: editor => {
            if (list.activeEditor === editor)
                list.activeEditor = null
        }
        onDropFocusRequested: list.dropFocusRequested()
        onFocusStepRequested: step => list.stepFocus(row.index, step)
        onDragStarted: pointerY => list.beginDrag(row, pointerY)
        onDragMoved: pointerY => list.moveDrag(row.todoId, pointerY)
        onDragEnded: list.endDrag(row.todoId)
        onDragCanceled: list.cancelDrag(row.todoId)
    }
}
