import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import org.deepin.dtk 1.0 as D
import "components"

// One note on the desktop: a rounded card with the title and four buttons, the todo rows and
// a footer. Every edit goes through "noteController"; the scene keeps its own row model so
// that a refresh of the note does not disturb the row being typed in.
Item {
    id: root

    objectName: "noteRoot"
    width: 350
    height: 500

    readonly property bool lightTheme: app.noteTheme === "light"
        || (app.noteTheme === "system" && D.DTK.themeType === D.ApplicationHelper.LightType)
    readonly property real cardOpacity: Math.max(0, Math.min(100, app.opacity)) / 100
    readonly property bool colorfulStyle: app.priorityStyle === "colorful"
    readonly property bool simpleStyle: app.priorityStyle === "simple"
    readonly property bool wrapping: app.todosWrapEnabled

    readonly property color textColor: lightTheme ? "#333333" : "white"
    readonly property color mutedColor: lightTheme ? Qt.rgba(0, 0, 0, 0.42) : Qt.rgba(1, 1, 1, 0.42)
    readonly property color weakColor: lightTheme ? Qt.rgba(0, 0, 0, 0.30) : Qt.rgba(1, 1, 1, 0.30)
    readonly property color hoverFill: lightTheme ? Qt.rgba(0, 0, 0, 0.07) : Qt.rgba(1, 1, 1, 0.12)
    readonly property color activeRowFill: lightTheme ? Qt.rgba(0, 0, 0, 0.03) : Qt.rgba(1, 1, 1, 0.05)
    readonly property string iconTone: lightTheme ? "dark" : "light"

    readonly property string shortTitle: shortenedTitle(noteController.title !== "" ? noteController.title : "便签标题")

    // Keyboard focus wanted for a row that may not exist yet (see runFocusRequest).
    property string focusTodoId: ""
    property int focusRuns: 0
    property int focusTurnsLeft: 0
    property Item activeEditor: null
    property bool windowShown: false

    // Dragging an open row: positions are in the list's content coordinates.
    property string dragTodoId: ""
    property int dragStartIndex: -1
    property int dragTargetIndex: -1
    property real dragPointerY: 0
    property real dragGrabOffset: 0
    property real dragVisualY: 0
    property bool dragSettling: false
    property var pendingCommit: null
    property bool dragCommitting: false
    property real restoreContentY: 0
    property int restoreTurnsLeft: 0

    function priorityColor(priority: string): string {
        switch (priority) {
        case "red":
            return "#ff5f57"
        case "orange":
            return "#ffbd2e"
        case "blue":
            return "#1d8cf8"
        case "green":
            return "#28c840"
        default:
            return "#8e8e93"
        }
    }

    // Unknown values, "none" and "" are drawn like "gray".
    function hasPriorityColor(priority: string): bool {
        return priority === "red" || priority === "orange" || priority === "blue" || priority === "green"
    }

    // Cuts after a width of 16, where ASCII counts 1 and everything else 2.
    function shortenedTitle(title: string): string {
        let width = 0
        let shown = ""
        for (const character of title) {
            width += character.codePointAt(0) <= 0x7f ? 1 : 2
            if (width > 16)
                return shown + "..."
            shown += character
        }
        return shown
    }

    function layerText(layer: string): string {
        if (layer === "bottom")
            return "强制置底"
        if (layer === "top")
            return "强制置顶"
        return "默认显示层级"
    }

    function headerAction(kind: string) {
        if (kind === "ai") {
            if (typeof noteController.summarizeToday === "function")
                toast.show(String(noteController.summarizeToday() ?? ""))
        } else if (kind === "plus") {
            requestFocus(noteController.addTodo())
        } else if (kind === "layer") {
            if (typeof noteController.cycleWindowLayer === "function") {
                noteController.cycleWindowLayer()
                toast.show(layerText(noteController.windowLayer))
            }
        } else if (kind === "close") {
            toast.show("便签已隐藏")
            // The toast is seen before the window goes.
            hideTimer.restart()
        }
    }

    function commitTitle() {
        if (titleField.text !== noteController.title)
            noteController.title = titleField.text
    }

    function rowEntry(todo: var): var {
        return {
            todoId: String(todo.id ?? ""),
            text: String(todo.text ?? ""),
            completed: todo.completed === true,
            priority: todo.priority === undefined ? "gray" : String(todo.priority)
        }
    }

    // Same ids in the same order: update in place so editors and focus survive; else refill.
    function syncRows() {
        const todos = noteController.todos
        let sameRows = todos.length === rowModel.count
        for (let i = 0; sameRows && i < todos.length; ++i)
            sameRows = rowModel.get(i).todoId === String(todos[i].id)
        if (sameRows) {
            for (let i = 0; i < todos.length; ++i) {
                const entry = rowModel.get(i)
                const wanted = rowEntry(todos[i])
                for (const role of ["text", "completed", "priority"]) {
                    if (entry[role] !== wanted[role])
                        rowModel.setProperty(i, role, wanted[role])
                }
            }
            return
        }
        if (dragTodoId !== "" && !dragSettling)
            clearDragState()
        rowModel.clear()
        for (const todo of todos)
            rowModel.append(rowEntry(todo))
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
        const todos = noteController.todos
        for (let i = 0; i < todos.length; ++i) {
            if (String(todos[i].id) === todoId)
                return i
        }
        return -1
    }

    function openRowCount(): int {
        let count = 0
        for (let i = 0; i < rowModel.count; ++i) {
            if (!rowModel.get(i).completed)
                ++count
        }
        return count
    }

    function ensureInputRow() {
        if (rowModel.count === 0)
            requestFocus(noteController.ensureTodoInput())
        else if (rowModel.count === 1 && rowModel.get(0).text.trim() === "")
            requestFocus(rowModel.get(0).todoId)
    }

    function requestFocus(todoId: string) {
        if (todoId === "")
            return
        focusTodoId = todoId
        focusRuns = 0
        focusTurnsLeft = 3
        Qt.callLater(root.focusTurn)
    }

    function clearFocusRequest() {
        focusTodoId = ""
        focusTurnsLeft = 0
        focusRetryTimer.stop()
    }

    // One run on each of the next event-loop turns.
    function focusTurn() {
        if (focusTurnsLeft <= 0)
            return
        --focusTurnsLeft
        runFocusRequest()
        if (focusTurnsLeft > 0)
            Qt.callLater(root.focusTurn)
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
        const top = list.originY
        const bottom = top + Math.max(0, list.contentHeight - list.height)
        list.contentY = Math.max(top, Math.min(bottom, top + index * 36 - list.height + 32))
        list.currentIndex = index
        list.forceLayout()
        const row = list.itemAtIndex(index)
        if (row && row.takeFocus())
            clearFocusRequest()
        else
            focusRetryTimer.restart()
    }

    function windowActiveChanged() {
        if (Window.active) {
            if (focusTodoId !== "")
                focusRetryTimer.restart()
            return
        }
        clearFocusRequest()
        if (!titleField.focus)
            focusSink.forceActiveFocus()
    }

    function windowVisibilityChanged() {
        const shown = Window.visibility !== Window.Hidden
        if (shown && !windowShown)
            inputTimer.restart()
        windowShown = shown
    }

    // A left press outside the field being edited ends that edit; the press goes on below.
    function observePress(x: real, y: real) {
        const editor = activeEditor
        if (editor && editor.activeFocus && !editor.contains(pressObserver.mapToItem(editor, x, y)))
            focusSink.forceActiveFocus()
        else if (titleField.activeFocus && !titleField.contains(pressObserver.mapToItem(titleField, x, y)))
            focusSink.forceActiveFocus()
    }

    function beginDrag(row: Item, pointerY: real) {
        // A drop still settling keeps its commit; the new press waits for the next one.
        if (dragTodoId !== "" || pendingCommit !== null)
            return
        dragTodoId = row.todoId
        dragStartIndex = row.index
        dragTargetIndex = row.index
        dragPointerY = pointerY
        dragGrabOffset = pointerY - row.y
        dragVisualY = row.y
        dragSettling = false
    }

    function moveDrag(todoId: string, pointerY: real) {
        if (todoId !== dragTodoId || dragSettling)
            return
        dragPointerY = pointerY
        dragVisualY = pointerY - dragGrabOffset
        const open = openRowCount()
        if (open === 0) {
            dragTargetIndex = -1
            return
        }
        const centre = pointerY - dragGrabOffset + 16
        dragTargetIndex = Math.max(0, Math.min(open - 1, Math.floor((centre + 18) / 36)))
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
            contentY: list.contentY
        }
        dragVisualY = dragTargetIndex * 36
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
        noteController.moveTodoById(commit.todoId, commit.target)
        clearDragState()
        restoreContentY = commit.contentY
        restoreTurnsLeft = 3
        Qt.callLater(root.restoreScroll)
        Qt.callLater(root.syncRows)
    }

    // Moving the model entry can scroll the list; put it back on the next three turns.
    function restoreScroll() {
        list.contentY = restoreContentY
        if (--restoreTurnsLeft > 0)
            Qt.callLater(root.restoreScroll)
        else
            dragCommitting = false
    }

    Window.onActiveChanged: windowActiveChanged()
    Window.onVisibilityChanged: windowVisibilityChanged()

    Component.onCompleted: {
        syncRows()
        inputTimer.start()
    }

    Connections {
        target: noteController

        function onNoteChanged() {
            root.syncRows()
        }
    }

    ListModel {
        id: rowModel
    }

    Timer {
        id: inputTimer
        interval: 160
        onTriggered: root.ensureInputRow()
    }

    Timer {
        id: focusRetryTimer
        interval: 80
        onTriggered: root.runFocusRequest()
    }

    Timer {
        id: hideTimer
        interval: 300
        onTriggered: {
            if (typeof noteController.hide === "function")
                noteController.hide()
        }
    }

    Timer {
        id: commitTimer
        interval: 120
        onTriggered: root.commitDrag()
    }

    // Holds the keyboard focus that editors give up.
    Item {
        id: focusSink
        objectName: "focusSink"
    }

    Rectangle {
        id: card
        objectName: "card"
        anchors.fill: parent
        radius: 12
        clip: true
        color: root.lightTheme ? Qt.rgba(240 / 255, 240 / 255, 240 / 255, root.cardOpacity)
                               : Qt.rgba(40 / 255, 40 / 255, 40 / 255, root.cardOpacity)
        border.width: 1
        border.color: root.lightTheme ? Qt.rgba(0, 0, 0, 0.10) : Qt.rgba(1, 1, 1, 0.10)

        Item {
            id: header
            objectName: "header"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            height: 46
            z: 3

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                onPressed: {
                    if (root.Window.window)
                        root.Window.window.startSystemMove()
                }
            }

            TextInput {
                id: titleField
                objectName: "titleField"
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(Math.max(60, Math.min(230, Math.max(contentWidth, titlePlaceholder.visible ? titlePlaceholder.implicitWidth : 0) + 8)),
                                Math.max(60, header.width - 16 - headerButtons.width))
                height: 28
                clip: true
                text: root.shortTitle
                color: root.textColor
                font.pixelSize: 15
                font.weight: Font.DemiBold
                horizontalAlignment: TextInput.AlignLeft
                verticalAlignment: TextInput.AlignVCenter
                selectByMouse: true
                Accessible.name: "便签标题"

                onActiveFocusChanged: {
                    if (activeFocus) {
                        text = noteController.title
                        cursorPosition = text.length
                    } else {
                        root.commitTitle()
                        text = Qt.binding(() => root.shortTitle)
                    }
                }
                onAccepted: root.commitTitle()
                onCursorPositionChanged: {
                    if (!activeFocus && cursorPosition !== 0)
                        cursorPosition = 0
                }
                Keys.onEscapePressed: focusSink.forceActiveFocus()

                Text {
                    id: titlePlaceholder
                    anchors.verticalCenter: parent.verticalCenter
                    visible: titleField.text === "" && titleField.preeditText === ""
                    text: "便签标题"
                    color: root.mutedColor
                    font: titleField.font
                }
            }

            Row {
                id: headerButtons
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter

                Repeater {
                    model: [
                        { action: "ai", tip: "AI总结" },
                        { action: "plus", tip: "新建待办" },
                        { action: "layer", tip: "层级切换" },
                        { action: "close", tip: "关闭" }
                    ]

                    delegate: Item {
                        id: headerButton

                        required property var modelData
                        readonly property string iconKind: modelData.action === "layer"
                            ? "layer-" + noteController.windowLayer : modelData.action
                        // The layer button keeps its tooltip hidden after a click until re-entered.
                        property bool tipSuppressed: false

                        objectName: "headerButton_" + modelData.action
                        width: 28
                        height: 32
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.tip
                        Accessible.onPressAction: root.headerAction(modelData.action)

                        Rectangle {
                            anchors.centerIn: parent
                            width: 24
                            height: 24
                            radius: 5
                            color: buttonArea.containsMouse ? root.hoverFill : "transparent"

                            Behavior on color {
                                ColorAnimation { duration: 120 }
                            }
                        }

                        Image {
                            objectName: "headerIcon"
                            anchors.centerIn: parent
                            width: 16
                            height: 16
                            sourceSize: Qt.size(16, 16)
                            source: "qrc:/assets/header-" + headerButton.iconKind + "-" + root.iconTone + ".svg"
                            opacity: buttonArea.containsMouse ? 1 : 0.72

                            Behavior on opacity {
                                NumberAnimation { duration: 120 }
                            }
                        }

                        MouseArea {
                            id: buttonArea
                            anchors.fill: parent
                            hoverEnabled: true
                            onContainsMouseChanged: {
                                if (!containsMouse)
                                    headerButton.tipSuppressed = false
                            }
                            onClicked: {
                                if (headerButton.modelData.action === "layer")
                                    headerButton.tipSuppressed = true
                                root.headerAction(headerButton.modelData.action)
                            }
                        }

                        Rectangle {
                            objectName: "tooltip"
                            visible: buttonArea.containsMouse && !headerButton.tipSuppressed
                            y: parent.height + 2
                            x: headerButton.modelData.action === "close" ? parent.width - width : (parent.width - width) / 2
                            width: tipLabel.implicitWidth + 18
                            height: 28
                            radius: 6
                            color: root.lightTheme ? Qt.rgba(245 / 255, 245 / 255, 245 / 255, 0.88)
                                                   : Qt.rgba(42 / 255, 42 / 255, 42 / 255, 0.88)
                            border.width: 1
                            border.color: root.lightTheme ? Qt.rgba(0, 0, 0, 0.08) : Qt.rgba(1, 1, 1, 0.10)

                            Text {
                                id: tipLabel
                                anchors.centerIn: parent
                                text: headerButton.modelData.tip
                                color: root.textColor
                                font.pixelSize: 12
                            }
                        }
                    }
                }
            }
        }

        ListView {
            id: list
            objectName: "todoList"
            anchors.top: header.bottom
            anchors.bottom: footer.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 9
            anchors.rightMargin: 14
            spacing: 4
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: root.dragTodoId === ""
            keyNavigationEnabled: false
            highlightFollowsCurrentItem: false
            currentIndex: -1
            model: rowModel

            ScrollBar.vertical: ScrollBar {
                objectName: "scrollBar"
                width: 4
                padding: 0
                policy: ScrollBar.AsNeeded
                // Hidden until the style fades it in while the list is scrolled or hovered.
                contentItem: Rectangle {
                    implicitWidth: 4
                    radius: 2
                    color: root.weakColor
                    opacity: 0
                }
            }

            displaced: Transition {
                enabled: !root.dragCommitting
                NumberAnimation {
                    properties: "y"
                    duration: 180
                    easing.type: Easing.OutCubic
                }
            }

            delegate: Item {
                id: row

                required property int index
                required property string todoId
                required property string text
                required property bool completed
                required property string priority

                readonly property bool dragged: root.dragTodoId === todoId
                readonly property bool active: rowHover.hovered || menuOpen || confirmingDelete || dragged
                readonly property bool coloured: root.hasPriorityColor(priority)
                readonly property color dotColor: root.priorityColor(priority)
                property bool menuOpen: false
                // After a pick the menu stays shut until the pointer has left it.
                property bool menuSuppressed: false
                property bool confirmingDelete: false
                // Set once the view let go of this row; its editor must not commit any more.
                property bool released: false
                // The focus loss that follows a finish with "next" must not commit again.
                property bool skipFocusCommit: false
                property bool lineBreakAllowed: false
                property bool cleaningText: false
                property string lastText: ""

                readonly property real dragShift: {
                    if (root.dragTodoId === "")
                        return 0
                    if (dragged)
                        return root.dragVisualY - y
                    if (completed || root.dragTargetIndex < 0)
                        return 0
                    if (index > root.dragStartIndex && index <= root.dragTargetIndex)
                        return -36
                    if (index >= root.dragTargetIndex && index < root.dragStartIndex)
                        return 36
                    return 0
                }
                property real visualShift: dragShift

                objectName: "todoRow_" + todoId
                width: ListView.view ? ListView.view.width : 0
                height: root.wrapping ? Math.max(32, editor.contentHeight + 8) : 32
                z: dragged ? 10 : (menuOpen ? 5 : 0)
                transform: Translate { y: row.visualShift }

                Behavior on visualShift {
                    enabled: !root.dragCommitting && (!row.dragged || root.dragSettling)
                    NumberAnimation { duration: 110; easing.type: Easing.OutCubic }
                }

                ListView.onRemove: released = true

                function takeFocus(): bool {
                    if (root.Window.window)
                        root.Window.window.requestActivate()
                    editor.forceActiveFocus()
                    editor.selectAll()
                    return editor.activeFocus
                }

                function finishEdit(next: bool) {
                    if (released)
                        return
                    const index = root.displayIndexOf(todoId)
                    if (index < 0)
                        return
                    const value = editor.text
                    if (value.trim() === "") {
                        noteController.deleteTodo(index)
                    } else if (next) {
                        skipFocusCommit = true
                        root.requestFocus(noteController.commitTodoTextAndAddNext(index, value))
                    } else {
                        noteController.commitTodoText(index, value)
                    }
                }

                function handleKey(event: KeyEvent) {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        if ((event.modifiers & Qt.ShiftModifier) && root.wrapping) {
                            // The editor inserts the line break itself.
                            lineBreakAllowed = true
                            return
                        }
                        event.accepted = true
                        finishEdit(true)
                    } else if (event.key === Qt.Key_Escape) {
                        event.accepted = true
                        if (editor.text.trim() === "")
                            finishEdit(false)
                        else
                            focusSink.forceActiveFocus()
                    }
                }

                function editorFocusChanged() {
                    if (editor.activeFocus) {
                        root.activeEditor = editor
                        lastText = editor.text
                        if (root.focusTodoId === todoId)
                            root.clearFocusRequest()
                        return
                    }
                    if (root.activeEditor === editor)
                        root.activeEditor = null
                    if (skipFocusCommit) {
                        skipFocusCommit = false
                        return
                    }
                    finishEdit(false)
                }

                // A typed or pasted line break ends the edit like Enter does.
                function editorTextChanged() {
                    const before = lastText
                    const now = editor.text
                    lastText = now
                    if (cleaningText || !editor.activeFocus)
                        return
                    if (lineBreakAllowed) {
                        lineBreakAllowed = false
                        return
                    }
                    let start = 0
                    while (start < before.length && start < now.length && before[start] === now[start])
                        ++start
                    let end = now.length
                    while (end > start && before.length - (now.length - end) > start
                           && before[before.length - (now.length - end) - 1] === now[end - 1])
                        --end
                    const inserted = now.slice(start, end)
                    if (!/[\r\n\u2028\u2029]/.test(inserted))
                        return
                    cleaningText = true
                    editor.remove(start, end)
                    editor.insert(start, inserted.replace(/[\r\n\u2028\u2029]/g, ""))
                    cleaningText = false
                    lastText = editor.text
                    editor.cursorPosition = editor.length
                    finishEdit(true)
                }

                function deleteClicked() {
                    if (confirmingDelete) {
                        confirmTimer.stop()
                        confirmingDelete = false
                        noteController.deleteTodo(index)
                    } else {
                        confirmingDelete = true
                        confirmTimer.restart()
                    }
                }

                function updateMenu() {
                    if (dotArea.containsMouse || priorityMenu.hovered) {
                        menuCloseTimer.stop()
                        if (!menuSuppressed)
                            menuOpen = true
                    } else {
                        menuSuppressed = false
                        menuCloseTimer.restart()
                    }
                }

                function pickPriority(priority: string) {
                    menuOpen = false
                    menuSuppressed = true
                    noteController.setPriority(index, priority)
                }

                Timer {
                    id: confirmTimer
                    interval: 1000
                    onTriggered: row.confirmingDelete = false
                }

                // Bridges the pointer's way from the dot to the menu.
                Timer {
                    id: menuCloseTimer
                    interval: 120
                    onTriggered: row.menuOpen = false
                }

                HoverHandler {
                    id: rowHover
                }

                Rectangle {
                    objectName: "rowSurface"
                    x: 11
                    width: parent.width - 11
                    height: parent.height
                    radius: 2
                    color: row.active ? root.activeRowFill
                                      : (root.colorfulStyle && row.coloured
                                         ? Qt.rgba(row.dotColor.r, row.dotColor.g, row.dotColor.b, 0.08) : "transparent")
                }

                // Outer corners rounded by 5, inner ones by 2, shared out over the 3 px width.
                Shape {
                    objectName: "priorityStripe"
                    x: 11
                    width: 3
                    height: parent.height
                    visible: root.colorfulStyle && row.coloured
                    layer.enabled: visible
                    layer.samples: 4

                    ShapePath {
                        strokeWidth: -1
                        fillColor: row.dotColor
                        startX: 3 * 5 / 7
                        startY: 0
                        PathArc { x: 3; y: 2; radiusX: 3 * 2 / 7; radiusY: 2 }
                        PathLine { x: 3; y: row.height - 2 }
                        PathArc { x: 3 * 5 / 7; y: row.height; radiusX: 3 * 2 / 7; radiusY: 2 }
                        PathArc { x: 0; y: row.height - 5; radiusX: 3 * 5 / 7; radiusY: 5 }
                        PathLine { x: 0; y: 5 }
                        PathArc { x: 3 * 5 / 7; y: 0; radiusX: 3 * 5 / 7; radiusY: 5 }
                    }
                }

                Item {
                    id: handle
                    objectName: "dragHandle"
                    width: 9
                    height: parent.height
                    visible: !row.completed && row.active
                    Accessible.role: Accessible.Grip
                    Accessible.name: "拖动排序"

                    Column {
                        anchors.centerIn: parent
                        spacing: 3.5

                        Repeater {
                            model: 3

                            delegate: Rectangle {
                                width: 2.7
                                height: 2.7
                                radius: 1.35
                                color: handleArea.containsMouse
                                       ? Qt.rgba(root.textColor.r, root.textColor.g, root.textColor.b, 0.6) : root.weakColor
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
                        onPressed: mouse => root.beginDrag(row, mapToItem(list.contentItem, mouse.x, mouse.y).y)
                        onPositionChanged: mouse => {
                            if (pressed)
                                root.moveDrag(row.todoId, mapToItem(list.contentItem, mouse.x, mouse.y).y)
                        }
                        onReleased: root.endDrag(row.todoId)
                        onCanceled: root.cancelDrag(row.todoId)
                    }
                }

                Rectangle {
                    id: checkBox
                    objectName: "checkBox"
                    x: 19
                    y: root.wrapping ? 8 : (row.height - height) / 2
                    width: 16
                    height: 16
                    radius: 4
                    border.width: 1.2
                    color: row.completed ? Qt.rgba(1, 1, 1, 0.30) : "transparent"
                    border.color: row.completed
                                  ? (root.lightTheme ? Qt.rgba(0, 0, 0, 0.42) : Qt.rgba(1, 1, 1, 0.60))
                                  : (root.simpleStyle || row.coloured ? row.dotColor : root.mutedColor)
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: row.text !== "" ? row.text : "新待办"
                    Accessible.checkable: true
                    Accessible.checked: row.completed
                    Accessible.onToggleAction: noteController.toggleTodo(row.index)
                    Accessible.onPressAction: noteController.toggleTodo(row.index)

                    Text {
                        anchors.centerIn: parent
                        visible: row.completed
                        text: "✓"
                        color: root.textColor
                        font.pixelSize: 11
                    }

                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -3
                        cursorShape: Qt.PointingHandCursor
                        onClicked: noteController.toggleTodo(row.index)
                    }
                }

                Item {
                    id: editorBox
                    anchors.left: checkBox.right
                    anchors.right: rightSide.left
                    y: (row.height - height) / 2
                    height: editor.height
                    clip: true

                    TextEdit {
                        id: editor
                        objectName: "todoEditor"
                        // Without wrapping the line slides left so the cursor stays in view.
                        x: root.wrapping || !activeFocus ? 0
                                                         : Math.min(0, editorBox.width - cursorRectangle.x - cursorRectangle.width - 2)
                        width: root.wrapping ? editorBox.width : Math.max(editorBox.width, contentWidth + leftPadding + 2)
                        height: root.wrapping ? Math.max(24, contentHeight + 2) : 24
                        leftPadding: 6
                        text: row.text
                        textFormat: TextEdit.PlainText
                        wrapMode: root.wrapping ? TextEdit.Wrap : TextEdit.NoWrap
                        verticalAlignment: TextEdit.AlignVCenter
                        color: row.completed ? root.mutedColor : root.textColor
                        font.pixelSize: 13
                        font.strikeout: row.completed
                        selectByMouse: true
                        Accessible.name: row.text !== "" ? row.text : "新待办"

                        Keys.onPressed: event => row.handleKey(event)
                        onActiveFocusChanged: row.editorFocusChanged()
                        onTextChanged: row.editorTextChanged()
                    }

                    Text {
                        objectName: "todoPlaceholder"
                        x: editor.x + editor.leftPadding
                        y: editor.y
                        height: 24
                        verticalAlignment: Text.AlignVCenter
                        visible: editor.text === "" && editor.preeditText === ""
                        text: "新待办"
                        color: root.mutedColor
                        font.pixelSize: 13
                    }
                }

                Item {
                    id: rightSide
                    anchors.right: parent.right
                    height: parent.height
                    width: row.confirmingDelete ? 86 : 42

                    Behavior on width {
                        NumberAnimation { duration: 140 }
                    }

                    Rectangle {
                        objectName: "priorityDot"
                        x: 4
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12
                        height: 12
                        radius: 6
                        color: row.dotColor
                        visible: row.active && !row.menuOpen
                    }

                    MouseArea {
                        id: dotArea
                        objectName: "priorityDotArea"
                        x: 10 - width / 2
                        anchors.verticalCenter: parent.verticalCenter
                        width: 28
                        height: 30
                        visible: row.active
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        Accessible.role: Accessible.Button
                        Accessible.name: "优先级"
                        Accessible.onPressAction: row.menuOpen = true
                        onContainsMouseChanged: row.updateMenu()
                        onClicked: row.menuOpen = true
                    }

                    PriorityMenu {
                        id: priorityMenu
                        objectName: "priorityMenu"
                        x: dotArea.x + dotArea.width - width
                        anchors.verticalCenter: parent.verticalCenter
                        visible: row.menuOpen
                        lightTheme: root.lightTheme
                        currentPriority: row.priority
                        onHoveredChanged: row.updateMenu()
                        onPrioritySelected: priority => row.pickPriority(priority)
                    }

                    Item {
                        id: deleteButton
                        objectName: "deleteButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: row.confirmingDelete ? 50 : 18
                        height: 24
                        visible: row.active
                        Accessible.role: Accessible.Button
                        Accessible.name: "删除"
                        Accessible.onPressAction: row.deleteClicked()

                        Behavior on width {
                            NumberAnimation { duration: 140 }
                        }

                        Image {
                            anchors.centerIn: parent
                            width: 14
                            height: 14
                            sourceSize: Qt.size(14, 14)
                            source: deleteArea.containsMouse ? "qrc:/assets/trash-hover.svg" : "qrc:/assets/trash-muted.svg"
                            opacity: row.confirmingDelete ? 0 : 0.85

                            Behavior on opacity {
                                NumberAnimation { duration: 140 }
                            }
                        }

                        Rectangle {
                            objectName: "deleteConfirm"
                            anchors.fill: parent
                            radius: 12
                            color: "#ff5f57"
                            opacity: row.confirmingDelete ? 1 : 0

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
                            onClicked: row.deleteClicked()
                        }
                    }
                }
            }
        }

        Item {
            id: footer
            objectName: "footer"
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            height: 43

            Text {
                objectName: "progressText"
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: noteController.completedCount + "/" + noteController.totalCount + " 完成"
                color: root.mutedColor
                font.pixelSize: 11
            }

            Text {
                objectName: "createdDateText"
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: noteController.createdDateText
                color: root.mutedColor
                font.pixelSize: 11
            }
        }

        Item {
            objectName: "resizeGrip"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: 20
            height: 20
            z: 4

            Shape {
                anchors.fill: parent
                layer.enabled: true
                layer.samples: 4

                ShapePath {
                    strokeColor: root.lightTheme ? Qt.rgba(0, 0, 0, 0.30) : Qt.rgba(1, 1, 1, 0.40)
                    strokeWidth: 1.6
                    capStyle: ShapePath.RoundCap
                    fillColor: "transparent"
                    startX: 14
                    startY: 9
                    PathArc { x: 9; y: 14; radiusX: 5; radiusY: 5 }
                }
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                cursorShape: Qt.SizeFDiagCursor
                onPressed: {
                    if (root.Window.window)
                        root.Window.window.startSystemResize(Qt.RightEdge | Qt.BottomEdge)
                }
            }
        }

        MouseArea {
            id: pressObserver
            objectName: "pressObserver"
            anchors.fill: parent
            z: 100
            acceptedButtons: Qt.LeftButton
            onPressed: mouse => {
                root.observePress(mouse.x, mouse.y)
                mouse.accepted = false
            }
        }
    }

    Toast {
        id: toast
        objectName: "toast"
        anchors.horizontalCenter: parent.horizontalCenter
        y: message !== "" ? 18 : -60
        lightTheme: root.lightTheme

        Behavior on y {
            NumberAnimation { duration: 220; easing.type: Easing.OutCubic }
        }
    }
}
