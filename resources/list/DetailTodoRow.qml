import QtQuick
import Quillet

// One todo of the selected note: drag handle, checkbox, editor, priority dot and delete button.
// The first 7 px of the item are the gutter of the list where the drag handle sits.
Item {
    id: row

    required property int index
    required property string todoId
    required property string text
    required property bool completed
    required property string priority
    required property bool hasColour
    // The detail pane (DetailPane): its colours, rows and settings.
    required property var pane
    // The list the row lies in, with its drag.
    required property TodoListView listView

    readonly property var scene: pane.scene
    readonly property string todoText: text
    // The editor holds the whole text only while it has the focus, else this shortened one.
    readonly property string shownText: row.listView.shortened(todoText)
    property bool editing: false
    // The note the row was made for: its edits go there even when the selection has moved on.
    property string noteId: ""

    readonly property bool dragged: listView.dragTodoId !== "" && listView.dragTodoId === todoId
    readonly property bool menuOpen: listView.menuTodoId !== "" && listView.menuTodoId === todoId
    readonly property bool active: rowHover.hovered || menuOpen || actions.confirmingDelete || dragged
    readonly property bool stripe: pane.priorityStyle !== "simple" && hasColour
    readonly property color dotColor: pane.priorityColor(priority)

    // Where the row is drawn relative to its laid-out place while a drag runs.
    readonly property real dragOffset: listView.shiftOf(index, todoId, completed, y)
    property real shownOffset: dragOffset

    // A change made in another view replaces the text but leaves the caret where the user had it.
    function showTodoText() {
        // Worked out here: this runs before the shownText binding has seen the new text.
        const wanted = editing ? todoText : row.listView.shortened(todoText)
        if (editor.text === wanted)
            return
        const cursor = editor.cursorPosition
        editor.text = wanted
        editor.cursorPosition = Math.min(cursor, editor.length)
    }

    function setEditing(value: bool) {
        if (editing === value)
            return
        editing = value
        showTodoText()
    }

    onTodoTextChanged: showTodoText()
    onCompletedChanged: listView.rowCompletionChanged(todoId)

    // A focus request of the list lands here.
    function takeFocus(): bool {
        editor.forceActiveFocus()
        return editor.activeFocus
    }

    function editorFocusChanged() {
        if (editor.activeFocus) {
            setEditing(true)
            scene.activeTodoEdit = editor
            listView.rowFocused(row, editor)
            return
        }
        listView.rowFocusLost(editor)
        if (scene.activeTodoEdit === editor)
            scene.activeTodoEdit = null
        // The whole text is committed, taken before the editor goes back to the shortened one.
        // The commit can take this row away (the selection moved on): nothing of it is
        // touched after the call.
        const value = editor.text
        setEditing(false)
        app.commitNoteTodoText(noteId, todoId, value)
    }

    function handleKey(event: KeyEvent) {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            // With wrapping on, Shift+Enter is a line break inside the todo, as in a note window.
            if ((event.modifiers & Qt.ShiftModifier) && pane.wrapping)
                return
            // Leaving the editor commits its text.
            event.accepted = true
            pane.focusAddField()
        } else if (event.key === Qt.Key_Escape) {
            event.accepted = true
            pane.clearInputFocus()
        }
    }

    objectName: "detailTodoRow_" + todoId
    width: ListView.view ? ListView.view.width : 0
    height: pane.wrapping ? Math.max(pane.rowHeight, editor.contentHeight + 8) : pane.rowHeight
    z: dragged ? 60 : (menuOpen ? 20 : 1)
    transform: Translate { y: row.shownOffset }

    Component.onCompleted: {
        noteId = pane.noteId
        showTodoText()
    }

    Behavior on shownOffset {
        enabled: !row.listView.dragCommitting && (!row.dragged || row.listView.dragSettling)
        NumberAnimation { duration: 110; easing.type: Easing.OutCubic }
    }

    HoverHandler {
        id: rowHover
    }

    DragHandle {
        width: 10
        height: parent.height
        track: row.listView.contentItem
        dotColor: row.scene.weakColor
        hoverDotColor: row.scene.lightTheme ? Qt.rgba(0, 0, 0, 0.6) : Qt.rgba(1, 1, 1, 0.6)
        enabled: !row.completed
        opacity: !row.completed && (row.active || hovered) ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation { duration: 90 }
        }

        onDragStarted: pointerY => row.listView.beginDrag(row, pointerY)
        onDragMoved: pointerY => row.listView.moveDrag(row.todoId, pointerY)
        onDragEnded: row.listView.endDrag(row.todoId)
        onDragCanceled: row.listView.cancelDrag(row.todoId)
    }

    DetailRowSurface {
        id: surface
        x: 14
        width: parent.width - x
        height: parent.height
        fillColor: row.active && !row.dragged ? row.scene.cardHoverColor : row.pane.priorityBg(row.priority)
        lineColor: row.scene.lineColor
        stripeColor: row.dotColor
        stripe: row.stripe

        Rectangle {
            id: checkBox
            objectName: "checkBox"
            x: 11
            y: row.pane.wrapping ? 10 : (parent.height - height) / 2
            width: 16
            height: 16
            radius: 4
            border.width: 1.2
            color: row.completed ? Qt.rgba(1, 1, 1, 0.30) : "transparent"
            border.color: row.completed
                          ? (row.scene.lightTheme ? Qt.rgba(0, 0, 0, 0.42) : Qt.rgba(1, 1, 1, 0.60))
                          : (row.pane.priorityStyle === "simple" || row.priority !== "gray" ? row.dotColor : row.scene.mutedColor)
            Accessible.role: Accessible.CheckBox
            Accessible.name: row.shownText !== "" ? row.shownText : "新待办"
            Accessible.checkable: true
            Accessible.checked: row.completed
            Accessible.onToggleAction: app.toggleNoteTodo(row.noteId, row.todoId)
            Accessible.onPressAction: app.toggleNoteTodo(row.noteId, row.todoId)

            Text {
                anchors.centerIn: parent
                visible: row.completed
                text: "✓"
                color: row.scene.lightTheme ? "#333333" : "white"
                font.pixelSize: 11
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: app.toggleNoteTodo(row.noteId, row.todoId)
            }
        }

        Item {
            id: editorBox
            anchors.left: checkBox.right
            anchors.leftMargin: 5
            anchors.right: actions.left
            anchors.rightMargin: 5
            y: (parent.height - height) / 2
            height: editor.height
            clip: true

            TextEdit {
                id: editor
                objectName: "todoEditor_" + row.todoId
                // Without wrapping the line slides left so the cursor stays in view.
                x: row.pane.wrapping || !activeFocus
                   ? 0 : Math.min(0, editorBox.width - cursorRectangle.x - cursorRectangle.width - 2)
                width: row.pane.wrapping ? editorBox.width : Math.max(editorBox.width, contentWidth + leftPadding + 2)
                height: row.pane.wrapping ? Math.max(24, contentHeight + 2) : 24
                leftPadding: 6
                bottomPadding: 1
                textFormat: TextEdit.PlainText
                wrapMode: row.pane.wrapping ? TextEdit.Wrap : TextEdit.NoWrap
                verticalAlignment: TextEdit.AlignVCenter
                color: searchLabel.visible ? "transparent" : (row.completed ? row.scene.mutedColor : row.scene.textColor)
                selectionColor: row.scene.selectedColor
                selectedTextColor: row.scene.textColor
                font.pixelSize: 13
                font.strikeout: row.completed
                selectByMouse: true
                Accessible.role: Accessible.EditableText
                Accessible.name: row.shownText !== "" ? row.shownText : "新待办"

                Keys.onPressed: event => row.handleKey(event)
                onActiveFocusChanged: row.editorFocusChanged()
                onTextChanged: {
                    if (activeFocus)
                        app.draftNoteTodoText(row.noteId, row.todoId, text)
                }
            }

            Text {
                objectName: "todoPlaceholder"
                x: editor.leftPadding
                height: 24
                verticalAlignment: Text.AlignVCenter
                visible: editor.text === "" && editor.preeditText === ""
                text: "新待办"
                color: row.scene.mutedColor
                font.pixelSize: 13
            }

            TextMetrics {
                id: textMetrics
                font: editor.font
                text: row.pane.wrapping ? "" : row.shownText
                elide: Text.ElideRight
                elideWidth: Math.max(0, editorBox.width - editor.leftPadding)
            }

            // The text with the search term marked, over the editor while it is not being edited.
            Text {
                id: searchLabel
                objectName: "todoHighlight"
                x: editor.leftPadding
                width: editorBox.width - x
                height: editor.height
                visible: !editor.activeFocus && row.scene.containsSearchTerm(row.todoText)
                clip: true
                textFormat: Text.RichText
                text: visible ? row.scene.highlightSearchText(row.pane.wrapping ? row.shownText : textMetrics.elidedText) : ""
                wrapMode: row.pane.wrapping ? Text.Wrap : Text.NoWrap
                verticalAlignment: row.pane.wrapping ? Text.AlignTop : Text.AlignVCenter
                topPadding: row.pane.wrapping ? editor.topPadding : 0
                color: row.completed ? row.scene.mutedColor : row.scene.textColor
                font: editor.font
            }
        }

        RowActions {
            id: actions
            objectName: "rowActions"
            anchors.right: parent.right
            anchors.rightMargin: 12
            height: parent.height
            lightTheme: row.scene.lightTheme
            focusColor: row.scene.toolbarAccentActiveColor
            confirmColor: row.scene.redColor
            trashIcon: "qrc:/assets/trash-muted.svg"
            trashHoverIcon: "qrc:/assets/trash-hover.svg"
            restWidth: 16
            activeWidth: 52
            buttonMargin: 2
            topAligned: true
            rowActive: row.active
            priority: row.priority
            dotColor: row.dotColor
            menuOpen: row.menuOpen
            onMenuWanted: open => row.listView.setMenuOpen(row.todoId, open)
            onPriorityPicked: value => app.setNoteTodoPriority(row.noteId, row.todoId, value)
            onDeleteRequested: app.deleteNoteTodo(row.noteId, row.todoId)
        }
    }
}
