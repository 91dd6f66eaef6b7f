import QtQuick

// The ring around a control that has the keyboard focus, drawn 2 px outside `target`, a
// sibling of this item. It is built only while shown: the software renderer keeps a painter
// for every rounded rectangle, hidden or not, and a note holds a ring for each of its
// controls. Its geometry lives in the ring too, so a hidden ring costs one binding.
Loader {
    id: ring

    required property Item target
    required property color color

    active: target.activeFocus

    sourceComponent: Rectangle {
        // The loader stays at its parent's origin, so the target's position holds here too.
        x: ring.target.x - 2
        y: ring.target.y - 2
        width: ring.target.width + 4
        height: ring.target.height + 4
        radius: 6
        color: "transparent"
        border.width: 2
        border.color: ring.color
    }
}
