import QtQuick
import Qt5Compat.GraphicalEffects

// The main window's bottom layer: the wallpaper placed where the desktop shows it behind the
// window, so the window seems to be see-through, or stretched over the item; optionally blurred.
// The fallback colour shows wherever the picture is not drawn (empty, loading or broken source).
Rectangle {
    id: backdrop

    // The picture to show.
    property url source
    // The screen the window is on, in desktop coordinates.
    property rect screenGeometry
    // The window's position in desktop coordinates.
    property real windowX: 0
    property real windowY: 0
    property color fallbackColor: "transparent"
    // Place the picture as on the screen (true) or fill the item (false).
    property bool followScreenPosition: true
    // Blur strength 0..1.
    property real blurAmount: 0

    readonly property real screenLeft: screenGeometry.width > 0 ? screenGeometry.x : 0
    readonly property real screenTop: screenGeometry.height > 0 ? screenGeometry.y : 0
    readonly property real screenWidth: Math.max(1, screenGeometry.width > 0 ? screenGeometry.width : width)
    readonly property real screenHeight: Math.max(1, screenGeometry.height > 0 ? screenGeometry.height : height)
    readonly property real blurRadius: Math.min(1, Math.max(0, blurAmount)) * 64
    // Qt Quick's software renderer, used on machines without a GPU, draws no shader effects:
    // there the picture stays sharp and the corners are cut square rather than losing the picture.
    readonly property bool effectsAvailable: GraphicsInfo.api !== GraphicsInfo.Software
    readonly property bool blurred: blurRadius > 0.5 && effectsAvailable
    readonly property bool pictureReady: picture.status === Image.Ready

    color: fallbackColor
    antialiasing: true
    clip: true

    // Rounded corners clip the picture too, not only the fill.
    layer.enabled: radius > 0 && effectsAvailable
    layer.effect: OpacityMask {
        maskSource: cornerMask
    }

    Rectangle {
        id: cornerMask
        anchors.fill: parent
        radius: backdrop.radius
        antialiasing: true
        visible: false
    }

    Image {
        id: picture
        objectName: "picture"
        x: backdrop.followScreenPosition ? backdrop.screenLeft - backdrop.windowX : 0
        y: backdrop.followScreenPosition ? backdrop.screenTop - backdrop.windowY : 0
        width: backdrop.followScreenPosition ? backdrop.screenWidth : backdrop.width
        height: backdrop.followScreenPosition ? backdrop.screenHeight : backdrop.height
        source: backdrop.source
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: false
        smooth: true
        mipmap: true
        visible: backdrop.pictureReady && !backdrop.blurred
    }

    FastBlur {
        objectName: "blur"
        anchors.fill: picture
        source: picture
        radius: backdrop.blurRadius
        transparentBorder: false
        cached: false
        visible: backdrop.pictureReady && backdrop.blurred
    }
}
