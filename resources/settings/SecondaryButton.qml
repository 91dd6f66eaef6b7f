import QtQuick
import org.deepin.dtk 1.0 as D

// A plain 92 × 32 button on the control colour; `highlighted` fills it with the accent.
D.Button {
    id: button

    required property SettingsColors colors

    implicitWidth: 92
    implicitHeight: 32
    font.pixelSize: 13
    font.weight: highlighted ? Font.DemiBold : Font.Normal
    palette.button: colors.control
    palette.highlight: colors.accent
    textColor: highlighted ? "white" : colors.text

    Accessible.name: text
}
