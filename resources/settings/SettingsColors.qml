import QtQuick

// The settings window's colours for the light or the dark theme.
QtObject {
    property bool light: true

    readonly property color window: light ? "#f7f8fa" : "#202124"
    readonly property color card: light ? "#ffffff" : "#2b2c2f"
    readonly property color text: light ? "#242628" : "#f5f5f5"
    readonly property color muted: light ? Qt.rgba(0, 0, 0, 0.48) : Qt.rgba(1, 1, 1, 0.46)
    readonly property color border: light ? Qt.rgba(0, 0, 0, 0.08) : Qt.rgba(1, 1, 1, 0.10)
    readonly property color separator: light ? Qt.rgba(0, 0, 0, 0.055) : Qt.rgba(1, 1, 1, 0.065)
    readonly property color control: light ? "#f2f3f5" : "#35363a"
    readonly property color hover: light ? Qt.rgba(0, 0, 0, 0.05) : Qt.rgba(1, 1, 1, 0.07)
    readonly property color sliderTrack: light ? Qt.rgba(0, 0, 0, 0.14) : Qt.rgba(1, 1, 1, 0.20)
    readonly property color sliderHandle: light ? "#ffffff" : "#f0f1f3"
    readonly property color accent: "#2d8cff"
    // The close button's glyph while pointed at.
    readonly property color closeHover: "#ff5f57"
    // The track of an unchecked switch.
    readonly property color switchTrack: light ? "#d9d9d9" : "#1a1a1a"
    // The message pill and its text.
    readonly property color toastFill: light ? Qt.rgba(0.08, 0.09, 0.10, 0.88) : Qt.rgba(0.96, 0.96, 0.96, 0.92)
    readonly property color toastText: light ? "white" : "#222222"
    // Icons drawn dark on the light theme and light on the dark theme.
    readonly property string iconTone: light ? "dark" : "light"
}
