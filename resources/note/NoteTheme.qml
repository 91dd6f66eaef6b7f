import QtQuick

// The note's colours on the light or the dark theme, shared by the parts of the scene.
QtObject {
    property bool light: false

    readonly property color textColor: light ? "#333333" : "white"
    readonly property color mutedColor: light ? Qt.rgba(0, 0, 0, 0.42) : Qt.rgba(1, 1, 1, 0.42)
    readonly property color weakColor: light ? Qt.rgba(0, 0, 0, 0.30) : Qt.rgba(1, 1, 1, 0.30)
    readonly property color hoverFill: light ? Qt.rgba(0, 0, 0, 0.07) : Qt.rgba(1, 1, 1, 0.12)
    readonly property color activeRowFill: light ? Qt.rgba(0, 0, 0, 0.03) : Qt.rgba(1, 1, 1, 0.05)
    // The ring around the control that has the keyboard focus: the desktop's accent blue.
    readonly property color focusColor: "#0081ff"
    // Dark icons on the light theme, light icons on the dark one.
    readonly property string iconTone: light ? "dark" : "light"
}
