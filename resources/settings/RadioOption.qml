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
    // A screen reader's press and Return or Enter choose as a click does; the style itself
    // answers only Space.
    Accessible.onPressAction: if (option.enabled) option.clicked()
    Keys.onReturnPressed: option.clicked()
    Keys.onEnterPressed: option.clicked()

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

    // The keyboard focus: a ring in the accent around the choice.
    background: Rectangle {
        radius: 6
        color: "transparent"
        border.width: option.visualFocus ? 2 : 0
        border.color: option.colors.accent
    }

    contentItem: Text {
        leftPadding: option.indicator.width + 10
        text: option.text
        font: option.font
        color: option.colors.text
        verticalAlignment: Text.AlignVCenter
    }
}
