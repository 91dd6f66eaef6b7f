import QtQuick
import QtQuick.Layouts
import Quillet

// The right-hand pane of the main window: the selected note's title, date, actions, progress,
// its todos as editable rows and a field that appends one. The rows follow the note by id, so
// that an edit in progress survives the store announcing a change.
Item {
    id: pane

    // The scene root: colours, search and selection, dialogs and messages.
    required property var scene

    // The selected note's entry of app.notesList as last read, or null.
    property var detailNote: null
    readonly property bool hasNote: detailNote !== null
    readonly property string noteId: hasNote ? String(todoField(detailNote, "id", "")) : ""
    // The selected note's rows: the app keeps them, the pane names the note.
    readonly property var detailTodosModel: app.selectedNoteRows
    readonly property string priorityStyle: app.priorityStyle
    readonly property bool wrapping: app.todosWrapEnabled

    readonly property real rowHeight: 35.2
    readonly property real rowSpacing: 4.4

    // The list's drag, for the rows and for tests.
    readonly property string draggingTodoId: todoList.view.dragTodoId
    readonly property int dragTargetIndex: todoList.view.dragTargetIndex
    readonly property bool committingTodoMove: todoList.view.dragCommitting

    function priorityColor(priority: string): color {
        return PriorityPalette.colorOf(priority)
    }

    // The row tint: the priority's colour at 8 %, none in the simple style.
    function priorityBg(priority: string): color {
        return priorityStyle === "simple" ? "transparent" : PriorityPalette.tintOf(priority, 0.08)
    }

    function todoField(todo: var, name: string, fallback: var): var {
        const value = todo ? todo[name] : undefined
        return value === undefined || value === null ? fallback : value
    }

    // Reads the selected note's entry again and shows its rows. A forced sync (another note)
    // commits the edits in progress first: they belong to the note shown until now.
    function syncDetailTodos(force: bool) {
        if (force)
            clearInputFocus()
        const note = scene.selectedNote()
        detailNote = note ? note : null
        detailTodosModel.noteId = noteId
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

    // Enter on the note list: the pane's first control, the title.
    function focusFirstControl() {
        if (hasNote)
            header.titleEditor.forceActiveFocus()
    }

    // The todo list's stop in the Tab chain hands the focus to the first row, or to the add
    // field when the note has none.
    function enterTodoList() {
        if (detailTodosModel.count > 0)
            todoList.view.requestFocus(String(detailTodosModel.get(0).todoId))
        else
            focusAddField()
    }

    function focusAddField() {
        addBox.field.forceActiveFocus()
    }

    objectName: "detailPane"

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

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // The list's place in the Tab chain, before its rows: Enter, Space or Down go into
            // the rows.
            Item {
                id: todoStop
                objectName: "detailTodoListStop"
                anchors.fill: parent
                activeFocusOnTab: true
                Accessible.role: Accessible.List
                Accessible.name: "待办列表（" + pane.detailTodosModel.count + "）"
                Accessible.onPressAction: pane.enterTodoList()
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                            || event.key === Qt.Key_Down) {
                        event.accepted = true
                        pane.enterTodoList()
                    }
                }
            }

            DetailTodoList {
                id: todoList
                anchors.fill: parent
                pane: pane
            }

            FocusRing {
                objectName: "todoListFocusRing"
                target: todoStop
                color: pane.scene.focusRingColor
            }
        }

        AddTodoBox {
            id: addBox
            Layout.fillWidth: true
            Layout.preferredHeight: 38
            pane: pane
        }
    }
}
