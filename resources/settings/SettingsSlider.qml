import QtQuick
import QtQuick.Controls.Basic as B

// A slider with a thin accent-filled track and a round handle that shows an accent dot while
// pressed or hovered. It reports values while being dragged.
B.Slider {
    id: slider

    required property SettingsColors colors

    implicitHeight: 24
    live: true

    background: Rectangle {
        x: slider.leftPadding
        y: slider.topPadding + (slider.availableHeight - height) / 2
        width: slider.availableWidth
        height: 4
        radius: 2
        color: slider.colors.sliderTrack

        Rectangle {
            width: slider.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: slider.colors.accent
        }
    }

    handle: Rectangle {
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
        y: slider.topPadding + (slider.availableHeight - height) / 2
        width: 16
        height: 16
        radius: 8
        color: slider.colors.sliderHandle
        // The keyboard focus: a ring in the accent, on light and dark pages.
        border.width: slider.visualFocus ? 2 : 1
        border.color: slider.visualFocus ? slider.colors.accent : slider.colors.border

        Rectangle {
            anchors.centerIn: parent
            width: 6
            height: 6
            radius: 3
            color: slider.colors.accent
            visible: slider.pressed || slider.hovered
        }
    }
}
