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

    // The shifted list stays inside the view.
    clip: true

    function scrollToTop() {
        list.positionViewAtBeginning()
        snapElasticOffset()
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
