import QtQuick
import org.deepin.dtk 1.0 as D
import Quillet

// One note on the desktop: a rounded card with the title and four buttons, the todo rows and
// a footer. Every edit goes through "noteController"; the list keeps its own row model so
// that a refresh of the note does not disturb the row being typed in.
Item {
    id: root

    objectName: "noteRoot"
    width: 350
    height: 500

    readonly property bool lightTheme: app.isLightTheme(app.noteTheme, D.DTK.themeType)
    // Without a compositing manager nothing blends a translucent card with the desktop: it is
    // drawn opaque, and the window is clipped to the card's rounded outline.
    readonly property bool composited: D.WindowManagerHelper.hasComposite
    readonly property real cardOpacity: composited ? app.settingEntries.opacity.value / 100 : 1
    readonly property NoteTheme theme: NoteTheme {
        light: root.lightTheme
    }
    property bool windowShown: false

    // The rows' drag, readable from outside the scene.
    readonly property alias dragTodoId: list.dragTodoId
    readonly property alias dragTargetIndex: list.dragTargetIndex
    readonly property alias dragCommitting: list.dragCommitting

    function layerText(layer: string): string {
        if (layer === "bottom")
            return "强制置底"
        if (layer === "top")
            return "强制置顶"
        return "默认显示层级"
    }

    function windowActiveChanged() {
        if (Window.active) {
            list.resumeFocusRequest()
            return
        }
        list.clearFocusRequest()
        if (!header.titleEditor.focus)
            focusSink.forceActiveFocus()
    }

    function windowVisibilityChanged() {
        const shown = Window.visibility !== Window.Hidden
        if (!shown)
            list.menuTodoId = ""
        if (shown && !windowShown)
            inputTimer.restart()
        windowShown = shown
    }

    // A left press outside the field being edited ends that edit; the press goes on below.
    function observePress(x: real, y: real) {
        // Where the user presses decides the focus from now on, not an earlier request.
        list.clearFocusRequest()
        list.closeMenuUnlessAt(pressObserver, x, y)
        const editor = list.activeEditor
        const title = header.titleEditor
        if (editor && editor.activeFocus && !editor.contains(pressObserver.mapToItem(editor, x, y)))
            focusSink.forceActiveFocus()
        else if (title.activeFocus && !title.contains(pressObserver.mapToItem(title, x, y)))
            focusSink.forceActiveFocus()
    }

    Window.onActiveChanged: windowActiveChanged()
    Window.onVisibilityChanged: windowVisibilityChanged()

    Component.onCompleted: inputTimer.start()

    Timer {
        id: inputTimer
        interval: 160
        onTriggered: list.ensureInputRow()
    }

    // Ctrl+Z brings back the todo deleted last in this window, through the controller so that
    // the store and every other view follow. An editor with typing of its own to undo keeps
    // the key.
    Shortcut {
        sequences: [StandardKey.Undo]
        onActivated: noteController.undoDelete()
    }

    Timer {
        id: hideTimer
        interval: 300
        onTriggered: noteController.hide()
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
        color: Qt.rgba(root.theme.cardColor.r, root.theme.cardColor.g, root.theme.cardColor.b, root.cardOpacity)
        border.width: 1
        // Opaque, the border is the card's colour tinted: a translucent edge over nothing would
        // show black.
        border.color: root.composited ? root.theme.cardEdgeColor : Qt.tint(card.color, root.theme.cardEdgeColor)

        NoteHeader {
            id: header
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            // Tooltips hang below the header over the rows.
            z: 3
            theme: root.theme
            title: noteController.title
            windowLayer: noteController.windowLayer

            onTitleEdited: text => noteController.title = text
            onTitleTyped: text => noteController.draftTitle(text)
            onDropFocusRequested: focusSink.forceActiveFocus()
            onSummaryRequested: toast.show(noteController.summarizeToday())
            onAddRequested: list.requestFocus(noteController.addTodo())
            onLayerRequested: {
                noteController.cycleWindowLayer()
                toast.show(root.layerText(noteController.windowLayer))
            }
            onCloseRequested: {
                toast.show("便签已隐藏")
                // The toast is seen before the window goes.
                hideTimer.restart()
            }
        }

        TodoList {
            id: list
            anchors.top: header.bottom
            anchors.bottom: footer.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 9
            anchors.rightMargin: 14
            controller: noteController
            theme: root.theme
            priorityStyle: app.priorityStyle
            wrapping: app.todosWrapEnabled

            onDropFocusRequested: focusSink.forceActiveFocus()
        }

        NoteScrollBar {
            objectName: "scrollBar"
            anchors.top: list.top
            anchors.bottom: list.bottom
            anchors.right: list.right
            flickable: list
            theme: root.theme
            pointerOver: list.pointerOver
        }

        NoteFooter {
            id: footer
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            theme: root.theme
            completedCount: noteController.completedCount
            totalCount: noteController.totalCount
            createdDateText: noteController.createdDateText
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

    // Failed saves and store files kept aside: the app tells every note window.
    Connections {
        target: app
        function onStoreMessage(text: string) {
            toast.showNotice(text)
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
