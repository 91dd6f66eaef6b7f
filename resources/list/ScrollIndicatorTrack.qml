import QtQuick

// A slim track with a thumb beside a scrolled text, shown only while the text is taller
// than its view.
Rectangle {
    id: track

    required property Flickable flickable
    required property ListWindow scene
    readonly property real visibleFraction: flickable.height / Math.max(1, flickable.contentHeight)

    anchors.right: parent.right
    anchors.rightMargin: 5
    anchors.top: parent.top
    anchors.topMargin: 12
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 12
    width: 3
    radius: 1.5
    visible: flickable.contentHeight > flickable.height
    color: scene.lightTheme ? Qt.rgba(0, 0, 0, 0.08) : Qt.rgba(1, 1, 1, 0.10)

    Rectangle {
        readonly property real travel: track.height - height
        readonly property real scrollRange: Math.max(1, track.flickable.contentHeight - track.flickable.height)

        width: parent.width
        height: Math.min(track.height, Math.max(24, track.height * track.visibleFraction))
        y: Math.max(0, Math.min(travel, travel * track.flickable.contentY / scrollRange))
        radius: 1.5
        color: track.scene.lightTheme ? Qt.rgba(0, 0, 0, 0.32) : Qt.rgba(1, 1, 1, 0.36)
    }
}
