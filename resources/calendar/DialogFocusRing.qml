import QtQuick

// The ring a dialog's control shows while it has the keyboard focus, drawn just outside the
// control it is a child of, in a blue that stands out on the light and the dark dialogs.
Rectangle {
    required property bool lightTheme

    anchors.fill: parent
    anchors.margins: -3
    z: 1
    visible: parent.activeFocus
    radius: 10
    color: "transparent"
    border.width: 2
    border.color: lightTheme ? "#0068d6" : "#5cb8ff"
}
