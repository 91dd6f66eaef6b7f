import QtQuick

// The sidebar's list of notes. A list shorter than the view does not scroll: a wheel turn
// shifts it by a small elastic offset that springs back. A longer list scrolls normally.
Item {
    id: view

    required property QtObject scene
    // The entries of the notes list, newest first.
    required property var entries
    // How far a wheel can shift a short list, either way.
    readonly property real elasticSpan: 20
    property real elasticOffset: 0
    readonly property bool shortContent: column.height <= flick.height + 1
    readonly property alias contentY: flick.contentY

    signal menuRequested(var entry, point position)

    function scrollToTop() {
        flick.contentY = 0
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

    // Rows are kept by note id, so a refresh of the list keeps their hover and delete states;
    // only a change of the notes or their order rebuilds them.
    function syncRows() {
        let same = rowModel.count === entries.length
        for (let i = 0; same && i < entries.length; ++i)
            same = rowModel.get(i).noteKey === entries[i].id
        if (same)
            return
        rowModel.clear()
        for (const entry of entries)
            rowModel.append({ "noteKey": entry.id })
    }

    readonly property var entriesById: {
        const map = {}
        for (const entry of entries)
            map[entry.id] = entry
        return map
    }

    onEntriesChanged: syncRows()
    onShortContentChanged: snapTimer.restart()
    onHeightChanged: snapTimer.restart()
    Component.onCompleted: {
        syncRows()
        snapTimer.restart()
    }

    ListModel {
        id: rowModel
    }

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

    Flickable {
        id: flick
        objectName: "noteListFlickable"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: view.shortContent ? height : column.height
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

        Column {
            id: column
            objectName: "noteListColumn"
            y: view.shortContent ? view.elasticOffset : 0
            width: flick.width
            bottomPadding: 10

            Repeater {
                model: rowModel

                NoteRow {
                    required property string noteKey

                    width: column.width
                    scene: view.scene
                    // Rows made while the lookup has not caught up with new entries yet show
                    // an empty note for that moment.
                    entry: view.entriesById[noteKey] || ({ "id": noteKey, "title": "", "dateText": "", "completed": 0, "total": 0, "todos": [] })
                    onMenuRequested: position => view.menuRequested(entry, position)
                }
            }

            Item {
                objectName: "emptyLabel"
                width: column.width
                height: 120
                visible: view.scene.matchedCount() === 0

                Text {
                    anchors.fill: parent
                    anchors.leftMargin: 18
                    anchors.rightMargin: 18
                    text: "暂无匹配的待办窗口"
                    color: view.scene.sidebarMutedColor
                    font.pixelSize: 13
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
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
