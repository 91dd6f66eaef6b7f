import QtQuick

// A tinted, outlined rounded pane laid over the wallpaper backdrop. The frosted look comes from
// the backdrop beneath; the pane itself draws only its fill and a 1-pixel white outline.
Item {
    id: surface

    // "window" for the whole window, "readability" for a pane that carries text.
    property string variant: "window"
    // Theme of the outline.
    property bool lightTheme: true
    property real radius: 0
    // Fill of the pane; changes fade over 260 ms.
    property color tintColor: "transparent"
    // Outline opacity of the "readability" variant, kept within the theme's bounds.
    property real edgeOpacity: 0.1
    // The scenes keep it off; the pane then draws only fill and outline.
    property bool blurEnabled: false

    // Set by the scenes; with blur off and these variants they do not change what is drawn.
    property real density: 0
    property real tintOpacity: 0
    property color blendColor: "transparent"
    property real highlightOpacity: 0
    property real lensOpacity: 0
    property real chromaOpacity: 0
    property real thicknessOpacity: 0
    property real protection: 0

    readonly property real outlineOpacity: variant === "readability"
                                           ? (lightTheme ? Math.min(edgeOpacity, 0.18) : Math.max(0.05, edgeOpacity))
                                           : (lightTheme ? 0.24 : 0.10)

    antialiasing: true
    clip: true

    Rectangle {
        objectName: "fill"
        anchors.fill: parent
        radius: surface.radius
        color: surface.tintColor
        antialiasing: true

        Behavior on color {
            ColorAnimation {
                duration: 260
                easing.type: Easing.OutCubic
            }
        }
    }

    Rectangle {
        objectName: "outline"
        anchors.fill: parent
        radius: surface.radius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, surface.outlineOpacity)
        antialiasing: true
    }
}
