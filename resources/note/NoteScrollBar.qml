import QtQuick

// The todo list's thin scroll bar. The thumb shows while the list moves, while it is dragged
// and while the pointer is over a list longer than its view; a press on the track brings the
// thumb there. Plain Qt Quick: a process that shows only notes loads no controls module.
Item {
    id: bar

    required property Flickable flickable
    required property NoteTheme theme
    required property bool pointerOver

    readonly property bool scrollable: flickable.contentHeight > flickable.height
    readonly property real thumbHeight: Math.max(16, Math.min(1, flickable.visibleArea.heightRatio) * height)
    readonly property real travel: height - thumbHeight
    readonly property real scrollRange: flickable.contentHeight - flickable.height

    // Scrolls so that the thumb's top sits at `thumbY`.
    function scrollThumbTo(thumbY: real) {
        const position = travel > 0 ? Math.max(0, Math.min(1, thumbY / travel)) : 0
        flickable.contentY = flickable.originY + position * scrollRange
    }

    width: 4
    Accessible.role: Accessible.ScrollBar
    Accessible.name: "滚动条"

    Rectangle {
        id: thumb
        objectName: "scrollBarThumb"
        width: parent.width
        height: bar.thumbHeight
        y: bar.scrollRange > 0
           ? Math.max(0, Math.min(1, (bar.flickable.contentY - bar.flickable.originY) / bar.scrollRange)) * bar.travel
           : 0
        radius: 2
        color: bar.theme.weakColor
        opacity: bar.scrollable && (dragArea.pressed || bar.flickable.moving || bar.pointerOver) ? 1 : 0

        Behavior on opacity {
            NumberAnimation { duration: 200 }
        }
    }

    MouseArea {
        id: dragArea

        property real grabOffset: 0

        anchors.fill: parent
        enabled: bar.scrollable
        preventStealing: true
        onPressed: mouse => {
            const onThumb = mouse.y >= thumb.y && mouse.y <= thumb.y + thumb.height
            grabOffset = onThumb ? mouse.y - thumb.y : thumb.height / 2
            bar.scrollThumbTo(mouse.y - grabOffset)
        }
        onPositionChanged: mouse => bar.scrollThumbTo(mouse.y - grabOffset)
    }
}
