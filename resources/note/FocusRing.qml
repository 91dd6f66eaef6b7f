import QtQuick

// The ring around a control that has the keyboard focus, drawn 2 px outside `target`. It is
// built only while shown: the software renderer keeps a painter for every rounded rectangle,
// hidden or not, and a note holds a ring for each of its controls.
Loader {
    id: ring

    required property Item target
    required property NoteTheme theme

    x: target.x - 2
    y: target.y - 2
    width: target.width + 4
    height: target.height + 4
    visible: target.activeFocus
    active: visible

    sourceComponent: Rectangle {
        radius: 6
        color: "transparent"
        border.width: 2
        border.color: ring.theme.focusColor
    }
}
