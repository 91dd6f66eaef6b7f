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
    // Icons drawn dark on the light theme and light on the dark theme.
    readonly property string iconTone: light ? "dark" : "light"
}
