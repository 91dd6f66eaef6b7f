import QtQuick
import QtQuick.Controls.Basic as B

// A choice drawn as a radio button; `checked` follows the setting it shows, so a click that
// changes nothing (a cancelled file dialog) leaves the mark where it was.
B.RadioButton {
    id: option

    required property SettingsColors colors

    checkable: false
    autoExclusive: false
    implicitHeight: 36
    font.pixelSize: 13
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked

    indicator: Rectangle {
        x: option.leftPadding
        y: (option.height - height) / 2
        width: 16
        height: 16
        radius: 8
        color: option.checked ? option.colors.accent : option.colors.control
        border.width: option.checked ? 0 : 1
        border.color: option.colors.border

        Rectangle {
            anchors.centerIn: parent
            width: 6
            height: 6
            radius: 3
            color: "white"
            visible: option.checked
        }
    }

    contentItem: Text {
        leftPadding: option.indicator.width + 10
        text: option.text
        font: option.font
        color: option.colors.text
        verticalAlignment: Text.AlignVCenter
    }
}
