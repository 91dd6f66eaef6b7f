import QtQuick
import QtQuick.Shapes
import Quillet

// One todo of the note: drag handle, checkbox, editor, priority dot and delete button. The row
// reports what the user did through its signals; only the editing flow lives here.
Item {
    id: row

    required property int index
    required property string todoId
    required property string text
    required property bool completed
    required property string priority
    required property bool hasColour

    required property NoteTheme theme
    required property string priorityStyle
    required property bool wrapping
    // The list the row lies in: its drag and its one open priority menu.
    required property TodoListView listView

    readonly property bool dragged: listView.dragTodoId === todoId
    readonly property bool active: rowHover.hovered || menuOpen || confirmingDelete || dragged || keyboardFocused
    // A control of the row has the keyboard focus; the row shows all of them then.
    readonly property bool keyboardFocused: checkBox.activeFocus || actions.keyboardFocused
    readonly property bool coloured: hasColour
    readonly property color dotColor: PriorityPalette.colorOf(priority)
    readonly property bool colorfulStyle: priorityStyle === "colorful"
    readonly property bool menuOpen: listView.menuTodoId !== "" && listView.menuTodoId === todoId
    readonly property alias confirmingDelete: actions.confirmingDelete
    // Set once the view let go of this row; its editor must not commit any more.
    property bool released: false
    // The focus loss that follows a finish with "next" must not commit again.
    property bool skipFocusCommit: false
    property bool lineBreakAllowed: false
    property bool cleaningText: false
    property string lastText: ""
    // The editor holds the whole text only while it has the focus; otherwise it shows
    // `shownText`, so that a todo of a megabyte is not laid out as a whole.
    property bool editing: false
    readonly property string shownText: row.listView.shortened(text)

    readonly property real dragShift: listView.shiftOf(index, todoId, completed, y)
    property real visualShift: dragShift

    signal toggleRequested()
    signal deleteRequested()
    signal priorityPicked(string priority)
    signal menuWanted(bool open)
    // The edit is over: `next` asks for a new row after this one.
    signal editFinished(string text, bool next)
    // The user changed the text; the edit goes on.
    signal textTyped(string text)
    signal editorFocused(Item editor)
    signal editorFocusLost(Item editor)
    signal dropFocusRequested()
    // Tab or Down (+1), Shift+Tab or Up (-1) asks for the focus to move to a neighbouring row.
    signal focusStepRequested(int step)
    signal dragStarted(real pointerY)
    signal dragMoved(real pointerY)
    signal dragEnded()
    signal dragCanceled()

    // Swaps the whole text in or out without taking it for typing.
    function setEditing(value: bool) {
        if (editing === value)
            return
        editing = value
        showText()
    }

    // The editor shows the whole text while editing, else the preview. A change made in another
    // view replaces the text but leaves the caret where the user had it.
    function showText() {
        // Worked out here: this runs before the shownText binding has seen the new text.
        const value = editing ? text : row.listView.shortened(text)
        if (editor.text === value)
            return
        const cursor = editor.cursorPosition
        cleaningText = true
        editor.text = value
        cleaningText = false
        lastText = editor.text
        editor.cursorPosition = Math.min(cursor, editor.length)
    }

    onTextChanged: showText()
    onCompletedChanged: listView.rowCompletionChanged(todoId)
    Component.onCompleted: showText()

    function menuZoneContains(item: Item, x: real, y: real): bool {
        return actions.menuZoneContains(item, x, y)
    }

    function takeFocus(): bool {
        // Text typed after the user clicked in first must not be selected, or the next key
        // would replace it.
        const typingAlready = editor.activeFocus
        if (row.Window.window)
            row.Window.window.requestActivate()
        editor.forceActiveFocus()
        if (!typingAlready)
            editor.selectAll()
        return editor.activeFocus
    }

    function finishEdit(next: bool) {
        if (released)
            return
        const value = editor.text
        if (next && value.trim() !== "")
            skipFocusCommit = true
        editFinished(value, next)
    }

    // The cursor is on the editor's first or last line: Up and Down leave the row from there.
    function cursorOnEdgeLine(up: bool): bool {
        const cursor = editor.positionToRectangle(editor.cursorPosition)
        const edge = editor.positionToRectangle(up ? 0 : editor.length)
        return Math.abs(cursor.y - edge.y) < 1
    }

    function handleKey(event: KeyEvent) {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && (event.modifiers & Qt.ControlModifier)) {
            // Ctrl+Enter ticks or unticks the todo; its text is committed first.
            event.accepted = true
            if (editor.text.trim() === "")
                return
            if (editor.text !== text)
                editFinished(editor.text, false)
            toggleRequested()
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if ((event.modifiers & Qt.ShiftModifier) && wrapping) {
                // The editor inserts the line break itself.
                lineBreakAllowed = true
                return
            }
            event.accepted = true
            finishEdit(true)
        } else if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
            // Moves the focus instead of typing a tab; leaving the row commits it.
            event.accepted = true
            focusStepRequested(event.key === Qt.Key_Backtab || (event.modifiers & Qt.ShiftModifier) ? -1 : 1)
        } else if ((event.key === Qt.Key_Up || event.key === Qt.Key_Down) && !(event.modifiers & Qt.ShiftModifier)
                   && cursorOnEdgeLine(event.key === Qt.Key_Up)) {
            event.accepted = true
            focusStepRequested(event.key === Qt.Key_Up ? -1 : 1)
        } else if (event.key === Qt.Key_Escape) {
            event.accepted = true
            if (editor.text.trim() === "")
                finishEdit(false)
            else
                dropFocusRequested()
        }
    }

    function editorFocusChanged() {
        if (editor.activeFocus) {
            setEditing(true)
            lastText = editor.text
            editorFocused(editor)
            return
        }
        editorFocusLost(editor)
        if (skipFocusCommit)
            skipFocusCommit = false
        else
            finishEdit(false)
        setEditing(false)
    }

    // A typed or pasted line break ends the edit like Enter does; pasted tabs become spaces.
    function editorTextChanged() {
        const before = lastText
        const now = editor.text
        lastText = now
        if (cleaningText || !editor.activeFocus)
            return
        if (lineBreakAllowed) {
            lineBreakAllowed = false
            textTyped(now)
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
        const lineBreak = /[\r\n\u2028\u2029]/.test(inserted)
        if (!lineBreak && !inserted.includes("\t")) {
            textTyped(now)
            return
        }
        const cleaned = inserted.replace(/\t/g, " ").replace(/[\r\n\u2028\u2029]/g, "")
        cleaningText = true
        editor.remove(start, end)
        editor.insert(start, cleaned)
        cleaningText = false
        lastText = editor.text
        if (!lineBreak) {
            editor.cursorPosition = start + cleaned.length
            textTyped(lastText)
            return
        }
        editor.cursorPosition = editor.length
        finishEdit(true)
    }

    objectName: "todoRow_" + todoId
    width: ListView.view ? ListView.view.width : 0
    height: wrapping ? Math.max(32, editor.contentHeight + 8) : 32
    z: dragged ? 10 : (menuOpen ? 5 : 0)
    transform: Translate { y: row.visualShift }

    Behavior on visualShift {
        enabled: !row.listView.dragCommitting && (!row.dragged || row.listView.dragSettling)
        NumberAnimation { duration: 110; easing.type: Easing.OutCubic }
    }

    ListView.onRemove: released = true

    HoverHandler {
        id: rowHover
    }

    Rectangle {
        objectName: "rowSurface"
        x: 11
        width: parent.width - 11
        height: parent.height
        radius: 2
        color: row.active ? row.theme.activeRowFill
                          : (row.colorfulStyle && row.coloured
                             ? Qt.rgba(row.dotColor.r, row.dotColor.g, row.dotColor.b, 0.08) : "transparent")
    }

    // Outer corners rounded by 5, inner ones by 2, shared out over the 3 px width. Built only
    // for a row that shows it: a shape is a dozen objects, and gray rows and the simple style
    // show none.
    Loader {
        objectName: "priorityStripe"
        x: 11
        width: 3
        height: parent.height
        visible: row.colorfulStyle && row.coloured
        active: visible

        sourceComponent: Shape {
            // Multisampling smooths the edges over OpenGL; the software renderer smooths shapes
            // itself and draws nothing into a multisampled layer at display scale 2.
            layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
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
    }

    DragHandle {
        width: 9
        height: parent.height
        visible: !row.completed && row.active
        dotColor: row.theme.weakColor
        hoverDotColor: Qt.rgba(row.theme.textColor.r, row.theme.textColor.g, row.theme.textColor.b, 0.6)
        track: row.listView.contentItem
        onDragStarted: pointerY => row.dragStarted(pointerY)
        onDragMoved: pointerY => row.dragMoved(pointerY)
        onDragEnded: row.dragEnded()
        onDragCanceled: row.dragCanceled()
    }

    Rectangle {
        id: checkBox
        objectName: "checkBox"
        x: 19
        y: row.wrapping ? 8 : (row.height - height) / 2
        width: 16
        height: 16
        radius: 4
        border.width: 1.2
        color: row.completed ? Qt.rgba(1, 1, 1, 0.30) : "transparent"
        activeFocusOnTab: true
        border.color: row.completed
                      ? (row.theme.light ? Qt.rgba(0, 0, 0, 0.42) : Qt.rgba(1, 1, 1, 0.60))
                      : (row.priorityStyle === "simple" || row.coloured ? row.dotColor : row.theme.mutedColor)
        Accessible.role: Accessible.CheckBox
        Accessible.name: row.shownText !== "" ? row.shownText : "新待办"
        Accessible.checkable: true
        Accessible.checked: row.completed
        Accessible.onToggleAction: row.toggleRequested()
        Accessible.onPressAction: row.toggleRequested()

        Keys.onPressed: event => {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true
                row.toggleRequested()
            }
        }

        Text {
            anchors.centerIn: parent
            visible: row.completed
            text: "✓"
            color: row.theme.textColor
            font.pixelSize: 11
        }

        MouseArea {
            anchors.fill: parent
            anchors.margins: -3
            cursorShape: Qt.PointingHandCursor
            onClicked: row.toggleRequested()
        }
    }

    FocusRing {
        target: checkBox
        color: row.theme.focusColor
    }

    Item {
        id: editorBox
        anchors.left: checkBox.right
        anchors.right: actions.left
        y: (row.height - height) / 2
        height: editor.height
        clip: true

        TextEdit {
            id: editor
            objectName: "todoEditor"
            // Without wrapping the line slides left so the cursor stays in view.
            x: row.wrapping || !activeFocus ? 0
                                            : Math.min(0, editorBox.width - cursorRectangle.x - cursorRectangle.width - 2)
            width: row.wrapping ? editorBox.width : Math.max(editorBox.width, contentWidth + leftPadding + 2)
            height: row.wrapping ? Math.max(24, contentHeight + 2) : 24
            leftPadding: 6
            textFormat: TextEdit.PlainText
            wrapMode: row.wrapping ? TextEdit.Wrap : TextEdit.NoWrap
            verticalAlignment: TextEdit.AlignVCenter
            color: row.completed ? row.theme.mutedColor : row.theme.textColor
            font.pixelSize: 13
            font.strikeout: row.completed
            selectByMouse: true
            // Screen readers meet an editable text with the todo in it.
            Accessible.role: Accessible.EditableText
            Accessible.name: row.shownText !== "" ? row.shownText : "新待办"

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
            color: row.theme.mutedColor
            font.pixelSize: 13
        }
    }

    RowActions {
        id: actions
        anchors.right: parent.right
        height: parent.height
        lightTheme: row.theme.light
        focusColor: row.theme.focusColor
        confirmColor: "#ff5f57"
        trashIcon: "image://assets/trash-muted"
        trashHoverIcon: "image://assets/trash-hover"
        restWidth: 42
        activeWidth: 42
        buttonMargin: 0
        topAligned: false
        rowActive: row.active
        priority: row.priority
        dotColor: row.dotColor
        menuOpen: row.menuOpen
        onMenuWanted: open => row.menuWanted(open)
        onPriorityPicked: value => row.priorityPicked(value)
        onDeleteRequested: row.deleteRequested()
    }
}
