import QtQuick

// The sidebar's list of notes. A list shorter than the view does not scroll: a wheel turn
// shifts it by a small elastic offset that springs back. A longer list scrolls normally.
Item {
    id: view

    required property QtObject scene
    // The entries of the notes list that match the search, newest first.
    required property var entries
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

    // One row per matching note, kept by note id. The rows follow the entries with as few
    // removals and insertions as it takes, so a key press in the search keeps the rows that
    // still match, with their hover and delete states, and builds only the rows it brings in.
    // `rowKeys` mirrors the model's keys: reading them back from the model costs far more.
    property var rowKeys: []
    function syncRows() {
        const keys = rowKeys
        const wanted = new Set(entries.map(entry => entry.id))
        let row = 0
        let next = 0
        while (next < entries.length) {
            let stale = row
            while (stale < keys.length && !wanted.has(keys[stale]))
                ++stale
            if (stale > row) {
                rowModel.remove(row, stale - row)
                keys.splice(row, stale - row)
            }
            if (row < keys.length && keys[row] === entries[next].id) {
                ++row
                ++next
                continue
            }
            // The entries before the next one that has this row go in ahead of it, at once.
            const following = row < keys.length ? keys[row] : undefined
            const added = []
            while (next < entries.length && entries[next].id !== following)
                added.push(entries[next++].id)
            rowModel.insert(row, added.map(key => ({ "noteKey": key })))
            keys.splice(row, 0, ...added)
            row += added.length
        }
        if (row < keys.length) {
            rowModel.remove(row, keys.length - row)
            keys.splice(row)
        }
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

    ListView {
        id: list
        objectName: "noteList"
        y: view.shortContent ? view.elasticOffset : 0
        width: parent.width
        height: parent.height
        clip: true
        model: rowModel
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
            required property string noteKey

            width: ListView.view.width
            scene: view.scene
            // Rows made while the lookup has not caught up with new entries yet show an empty
            // note for that moment.
            entry: view.entriesById[noteKey] || ({ "id": noteKey, "title": "", "dateText": "", "completed": 0, "total": 0, "todos": [] })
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
