import QtQuick

// The ring a dialog's control shows while it has the keyboard focus, drawn just outside the
// control it is a child of, in a blue that stands out on the light and the dark dialogs.
Rectangle {
    required property bool lightTheme
    // A box around a field shows the ring while the field inside it has the focus.
    property bool shown: parent.activeFocus

    anchors.fill: parent
    anchors.margins: -3
    z: 1
    visible: shown
    radius: 10
    color: "transparent"
    border.width: 2
    border.color: lightTheme ? "#0068d6" : "#5cb8ff"
}
