import QtQuick

// The note's colours on the light or the dark theme, shared by the parts of the scene.
QtObject {
    property bool light: false

    readonly property color textColor: light ? "#333333" : "white"
    readonly property color mutedColor: light ? Qt.rgba(0, 0, 0, 0.42) : Qt.rgba(1, 1, 1, 0.42)
    readonly property color weakColor: light ? Qt.rgba(0, 0, 0, 0.30) : Qt.rgba(1, 1, 1, 0.30)
    readonly property color hoverFill: light ? Qt.rgba(0, 0, 0, 0.07) : Qt.rgba(1, 1, 1, 0.12)
    readonly property color activeRowFill: light ? Qt.rgba(0, 0, 0, 0.03) : Qt.rgba(1, 1, 1, 0.05)
    // The card at full opacity, and its edge.
    readonly property color cardColor: light ? Qt.rgba(240 / 255, 240 / 255, 240 / 255, 1) : Qt.rgba(40 / 255, 40 / 255, 40 / 255, 1)
    readonly property color cardEdgeColor: light ? Qt.rgba(0, 0, 0, 0.10) : Qt.rgba(1, 1, 1, 0.10)
    // The resize grip in the footer.
    readonly property color gripColor: light ? Qt.rgba(0, 0, 0, 0.30) : Qt.rgba(1, 1, 1, 0.40)
    // The header buttons' tooltips.
    readonly property color tooltipColor: light ? Qt.rgba(245 / 255, 245 / 255, 245 / 255, 0.88)
                                                : Qt.rgba(42 / 255, 42 / 255, 42 / 255, 0.88)
    readonly property color tooltipBorderColor: light ? Qt.rgba(0, 0, 0, 0.08) : Qt.rgba(1, 1, 1, 0.10)
    // The delete button while it asks for the second click.
    readonly property color dangerColor: "#ff5f57"
    // The ring around the control that has the keyboard focus: the desktop's accent blue.
    readonly property color focusColor: "#0081ff"
    // Dark icons on the light theme, light icons on the dark one.
    readonly property string iconTone: light ? "dark" : "light"
}
