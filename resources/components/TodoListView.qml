import QtQuick
import "LongText.js" as LongText

// A note's todo rows, for the note window and the main window's detail pane alike: the rows come
// from a TodoRowsModel that follows the note by id, so a change made anywhere leaves the row
// being typed in alone. The list brings keyboard focus to rows that may not exist yet, keeps the
// focused row in view, shows one priority menu at a time and lets open rows be dragged into a
// new order by their real heights. Each scene brings its own delegate, which calls back into
// the functions below and offers takeFocus() and menuZoneContains().
ListView {
    id: list

    // The note's rows (TodoRowsModel).
    required property var rows
    // The height taken for a row the view has not created (scrolled far away): one line.
    required property real oneLineHeight

    // Keyboard focus wanted for a row that may not exist yet (see runFocusRequest).
    property string focusTodoId: ""
    property int focusRuns: 0
    property int focusTurnsLeft: 0
    property Item activeEditor: null
    // The row of the active editor. The view's current item is no use here: making a row
    // current gives it the focus scope's focus, away from its editor.
    property var focusedRow: null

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

    // A drop asks for todo `todoId` of note `noteId` to move to open row `target`.
    signal moveRequested(string noteId, string todoId, int target)

    // What a row's editor shows of a todo while it is not being edited.
    function shortened(value: string): string {
        return LongText.shortened(value)
    }

    // The delegate of a row, with the functions of its scene's row; null when not created.
    function rowItem(index: int): var {
        return itemAtIndex(index)
    }

    // A ticked or unticked row gives up its menu, moved or not.
    function rowCompletionChanged(todoId: string) {
        setMenuOpen(todoId, false)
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
        const row = rowItem(rows.indexOf(menuTodoId))
        if (!row || !row.menuZoneContains(item, x, y))
            menuTodoId = ""
    }

    // Tab and Shift+Tab: the focus goes to the next or previous row, if there is one.
    function stepFocus(fromIndex: int, step: int) {
        const target = fromIndex + step
        if (target >= 0 && target < count)
            requestFocus(rows.get(target).todoId)
    }

    // The row's editor took the keyboard focus.
    function rowFocused(row: var, editor: Item) {
        activeEditor = editor
        focusedRow = row
        if (focusTodoId === row.todoId)
            clearFocusRequest()
    }

    function rowFocusLost(editor: Item) {
        if (activeEditor === editor) {
            activeEditor = null
            focusedRow = null
        }
    }

    function requestFocus(todoId: string) {
        if (todoId === "")
            return
        focusTodoId = todoId
        focusRuns = 0
        focusTurnsLeft = 3
        turnTimer.restart()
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
            turnTimer.restart()
    }

    function runFocusRequest() {
        if (focusTodoId === "")
            return
        const index = rows.indexOf(focusTodoId)
        if (index < 0)
            return
        if (focusRuns >= 25) {
            clearFocusRequest()
            return
        }
        ++focusRuns
        currentIndex = index
        revealRow(index)
        const row = rowItem(index)
        if (row && row.takeFocus())
            clearFocusRequest()
        else
            focusRetryTimer.restart()
    }

    // Scrolls just enough for the row to show whole. The layout runs first, so that a row
    // added at the end is measured and the content has grown by it.
    function revealRow(index: int) {
        if (index < 0 || index >= count || dragTodoId !== "")
            return
        forceLayout()
        const row = itemAtIndex(index)
        if (row && row.y >= contentY && row.y + row.height <= contentY + height)
            return
        positionViewAtIndex(index, ListView.Contain)
    }

    // How far a row is drawn from its laid-out place while a drag runs: the dragged row follows
    // the pointer, the open rows between the start and the target make room for it.
    function shiftOf(index: int, todoId: string, completed: bool, y: real): real {
        if (dragTodoId === "")
            return 0
        if (todoId === dragTodoId)
            return dragVisualY - y
        if (completed || dragTargetIndex < 0)
            return 0
        const room = dragHeight + spacing
        if (index > dragStartIndex && index <= dragTargetIndex)
            return -room
        if (index >= dragTargetIndex && index < dragStartIndex)
            return room
        return 0
    }

    // Where open rows 0 … count − 1 lie now (top and height), before any drag shift. Rows can
    // wrap over several lines, so each slot is read from its row.
    function rowSlots(openCount: int): var {
        const slots = []
        let first = -1
        for (let i = 0; i < openCount; ++i) {
            const item = itemAtIndex(i)
            slots.push(item ? { top: item.y, height: item.height } : null)
            if (item && first < 0)
                first = i
        }
        if (first < 0)
            return []
        for (let i = first - 1; i >= 0; --i)
            slots[i] = { top: slots[i + 1].top - oneLineHeight - spacing, height: oneLineHeight }
        for (let i = first + 1; i < openCount; ++i) {
            if (!slots[i])
                slots[i] = { top: slots[i - 1].top + slots[i - 1].height + spacing, height: oneLineHeight }
        }
        return slots
    }

    // The slot whose range (its row and the spacing below it) holds `centre`, clamped to the
    // open rows; -1 without open rows.
    function slotAt(centre: real): int {
        const slots = rowSlots(rows.openRowCount)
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
        const slot = rowSlots(rows.openRowCount)[target]
        return target > dragStartIndex ? slot.top + slot.height - dragHeight : slot.top
    }

    function beginDrag(row: var, pointerY: real) {
        // A drop still settling keeps its commit; the new press waits for the next one.
        if (row.completed || dragTodoId !== "" || pendingCommit !== null)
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
            noteId: rows.noteId,
            todoId: dragTodoId,
            target: dragTargetIndex,
            contentY: contentY
        }
        dragVisualY = landingY(dragTargetIndex)
        commitTimer.restart()
    }

    function cancelDrag(todoId: string) {
        if (todoId !== dragTodoId)
            return
        dropDrag()
    }

    // Forgets the drag and a drop that has not been committed yet.
    function dropDrag() {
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

    // The move goes to the store; the rows follow it at once, without the slide of a move.
    function commitDrag() {
        const commit = pendingCommit
        pendingCommit = null
        if (commit === null)
            return
        dragCommitting = true
        moveRequested(commit.noteId, commit.todoId, commit.target)
        clearDragState()
        restoreContentY = commit.contentY
        restoreTurnsLeft = 3
        restoreTimer.restart()
    }

    // Moving the row can scroll the list; put it back on the next three turns.
    function restoreScroll() {
        forceLayout()
        const top = originY
        contentY = Math.max(top, Math.min(top + Math.max(0, contentHeight - height), restoreContentY))
        if (--restoreTurnsLeft > 0)
            restoreTimer.restart()
        else
            dragCommitting = false
    }

    // Rows that come, go or move under a drag in progress (an edit elsewhere) end the drag.
    function rowsShifted() {
        if (dragTodoId !== "" && !dragSettling)
            clearDragState()
    }

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    interactive: dragTodoId === ""
    keyNavigationEnabled: false
    highlightFollowsCurrentItem: false
    currentIndex: -1
    model: rows

    Connections {
        target: list.rows

        function onRowsInserted() {
            list.rowsShifted()
        }
        function onRowsRemoved() {
            list.rowsShifted()
            if (list.menuTodoId !== "" && list.rows.indexOf(list.menuTodoId) < 0)
                list.menuTodoId = ""
        }
        // A menu left open over a row that moved away would float where the pointer no longer
        // reaches it.
        function onRowsMoved() {
            list.rowsShifted()
            list.menuTodoId = ""
        }
        // Another note: nothing of the drag belongs to it.
        function onModelReset() {
            list.dropDrag()
            list.clearFocusRequest()
            list.menuTodoId = ""
        }
    }

    // The row being typed in stays in view as it grows by a line.
    Connections {
        target: list.focusedRow

        function onHeightChanged() {
            list.revealRow(list.focusedRow.index)
        }
    }

    // One event-loop turn: a timer of no interval fires once the events queued so far are done.
    Timer {
        id: turnTimer
        interval: 0
        onTriggered: list.focusTurn()
    }

    Timer {
        id: restoreTimer
        interval: 0
        onTriggered: list.restoreScroll()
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
}
