import QtQuick

// The pill under the todo list that appends a todo to the selected note.
Rectangle {
    id: box

    // The detail pane (DetailPane).
    required property var pane
    readonly property var scene: pane.scene
    readonly property alias field: field
    readonly property bool light: scene.lightTheme

    function addTodo() {
        if (pane.noteId === "" || field.text.trim() === "")
            return
        app.addTodoToNote(pane.noteId, field.text)
        field.clear()
    }

    objectName: "addTodoBox"
    implicitHeight: 38
    radius: 100
    border.width: 1
    color: field.activeFocus ? scene.glassControlFocusColor
                             : (boxHover.hovered ? scene.glassControlHoverColor : scene.glassControlColor)
    border.color: field.activeFocus ? scene.glassControlBorderFocusColor
                                    : (boxHover.hovered ? scene.glassControlBorderHoverColor : scene.glassControlBorderColor)

    Behavior on color {
        ColorAnimation { duration: 120 }
    }
    Behavior on border.color {
        ColorAnimation { duration: 120 }
    }

    HoverHandler {
        id: boxHover
    }

    // A todo typed but not yet added is added when the app ends.
    Connections {
        target: app
        function onEditCommitRequested() {
            box.addTodo()
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        radius: 100
        color: Qt.rgba(1, 1, 1, box.light ? (field.activeFocus ? 0.34 : (boxHover.hovered ? 0.28 : 0.22))
                                          : (field.activeFocus ? 0.13 : (boxHover.hovered ? 0.10 : 0.075)))

        Behavior on color {
            ColorAnimation { duration: 120 }
        }
    }

    // A click anywhere on the pill focuses the field.
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.IBeamCursor
        onClicked: field.forceActiveFocus()
    }

    TextInput {
        id: field
        objectName: "addTodoField"
        anchors.fill: parent
        anchors.margins: 12
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        font.pixelSize: 13
        font.weight: Font.Medium
        color: box.scene.textColor
        selectionColor: box.scene.selectedColor
        selectedTextColor: box.scene.textColor
        selectByMouse: true
        activeFocusOnTab: true
        Accessible.role: Accessible.EditableText
        Accessible.name: "添加一条待办"

        onAccepted: box.addTodo()

        Text {
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            visible: field.text === "" && field.preeditText === ""
            text: "添加一条待办..."
            color: box.scene.placeholderColor
            font: field.font
            elide: Text.ElideRight
        }
    }

    // Inside the pill: the pane's layout leaves no room outside it.
    Loader {
        anchors.fill: parent
        active: field.activeFocus
        sourceComponent: Rectangle {
            objectName: "focusRing"
            radius: 100
            color: "transparent"
            border.width: 2
            border.color: box.scene.focusRingColor
        }
    }
}
