import QtQuick

// The ring around a control that has the keyboard focus, drawn 2 px outside `target`.
Rectangle {
    required property Item target
    required property NoteTheme theme

    x: target.x - 2
    y: target.y - 2
    width: target.width + 4
    height: target.height + 4
    radius: 6
    color: "transparent"
    border.width: 2
    border.color: theme.focusColor
    visible: target.activeFocus
}
