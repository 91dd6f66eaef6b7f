import QtQuick

// The sidebar's list of notes. A list shorter than the view does not scroll: a wheel turn
// shifts it by a small elastic offset that springs back. A longer list scrolls normally.
Item {
    id: view

    required property ListWindow scene
    // The notes that match the search, newest first (NotesListModel): the list builds rows
    // only for what it shows, and the model keeps the rows that stay through a change.
    required property var notesModel
    // How far a wheel can shift a short list, either way.
    readonly property real elasticSpan: 20
    property real elasticOffset: 0
    readonly property bool shortContent: list.contentHeight <= list.height + 1

    signal menuRequested(var entry, point position)
    signal paneFocusRequested()
    // A character typed while the list has the focus, for the search field.
    signal typed(string text)

    // The shifted list stays inside the view.
    clip: true

    function scrollToTop() {
        list.positionViewAtBeginning()
        snapElasticOffset()
    }

    // Moves the selection to the row at `index`, clamped to the list, and keeps it in view.
    function selectAt(index: int) {
        if (list.count === 0)
            return
        const target = Math.max(0, Math.min(list.count - 1, index))
        scene.selectedNoteId = notesModel.noteIdAt(target)
        list.positionViewAtIndex(target, ListView.Contain)
    }

    function listKey(event: KeyEvent) {
        const current = notesModel.indexOfNote(scene.selectedNoteId)
        switch (event.key) {
        case Qt.Key_Up:
            selectAt(current - 1)
            break
        case Qt.Key_Down:
            selectAt(current + 1)
            break
        case Qt.Key_Home:
            selectAt(0)
            break
        case Qt.Key_End:
            selectAt(list.count - 1)
            break
        case Qt.Key_Return:
        case Qt.Key_Enter:
            if (scene.selectedNoteId !== "")
                paneFocusRequested()
            break
        case Qt.Key_Delete: {
            const entry = scene.selectedNote()
            if (entry)
                scene.openDeleteDialog(entry.id, entry.title !== "" ? entry.title : "无标题")
            break
        }
        default:
            if (event.text === "" || event.text.charCodeAt(0) < 0x20 || event.text.charCodeAt(0) === 0x7f
                    || (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))) {
                event.accepted = false
                return
            }
            typed(event.text)
        }
        event.accepted = true
    }

    function snapElasticOffset() {
        returnTimer.stop()
        returnAnimation.stop()
        elasticOffset = 0
    }

    function elasticWheel(wheel) {
        if (!shortContent) {
            wheel.accepted = false
            return
        }
        const delta = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y / 8
        if (Math.abs(delta) < 0.1)
            return
        returnAnimation.stop()
        let next = elasticOffset + delta * 0.16
        // Past about half the span the list resists further pulling.
        if (Math.abs(elasticOffset) > elasticSpan * 0.55 && Math.sign(next) === Math.sign(elasticOffset))
            next = elasticOffset + delta * 0.07
        elasticOffset = Math.max(-elasticSpan, Math.min(elasticSpan, next))
        returnTimer.restart()
    }

    onShortContentChanged: snapTimer.restart()
    onHeightChanged: snapTimer.restart()
    Component.onCompleted: snapTimer.restart()

    // The offset snaps back on the next turn of the event loop, once the layout has settled.
    Timer {
        id: snapTimer
        interval: 0
        onTriggered: view.snapElasticOffset()
    }

    Timer {
        id: returnTimer
        interval: 80
        onTriggered: returnAnimation.restart()
    }

    NumberAnimation {
        id: returnAnimation
        target: view
        property: "elasticOffset"
        to: 0
        duration: 220
        easing.type: Easing.OutQuart
    }

    ListView {
        id: list
        objectName: "noteList"
        y: view.shortContent ? view.elasticOffset : 0
        width: parent.width
        height: parent.height
        clip: true
        model: view.notesModel
        boundsBehavior: Flickable.DragAndOvershootBounds
        activeFocusOnTab: true
        // The selection is the scene's, moved by listKey; the view's own key navigation stays off.
        keyNavigationEnabled: false
        Accessible.role: Accessible.List
        Accessible.name: "待办窗口列表"
        Keys.onPressed: event => view.listKey(event)

        rebound: Transition {
            NumberAnimation {
                properties: "x,y"
                duration: 240
                easing.type: Easing.OutCubic
            }
        }

        onMovementStarted: returnTimer.stop()
        onContentHeightChanged: snapTimer.restart()

        delegate: NoteRow {
            width: ListView.view.width
            scene: view.scene
            listFocused: list.activeFocus
            onMenuRequested: position => view.menuRequested(entry, position)
        }

        // 10 of free space below the last row, and the empty label when nothing matches.
        footer: Item {
            width: ListView.view.width
            height: (emptyLabel.visible ? emptyLabel.height : 0) + 10

            Text {
                id: emptyLabel
                objectName: "emptyLabel"
                x: 18
                width: parent.width - 36
                height: 120
                visible: list.count === 0
                text: "暂无匹配的待办窗口"
                color: view.scene.sidebarMutedColor
                font.pixelSize: 13
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    // Wheel turns over a short list shift it; over a long one they pass on to the list.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: wheel => view.elasticWheel(wheel)
    }
}
