import QtQuick

// A main-window strength: label, slider and its value with three decimals. The settings
// table gives the slider's range and step and the value within that range; every move stores
// the value rounded to three decimals under `key`.
Item {
    id: line

    required property SettingsColors colors
    required property string label
    required property string key
    // What a screen reader says; the label alone where it is unique in the window.
    property string accessibleName: label
    readonly property var entry: app.settingEntries[key]

    width: parent ? parent.width : 0
    implicitHeight: 40

    Text {
        id: labelText
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 92
        text: line.label
        font.pixelSize: 13
        color: line.colors.text
        elide: Text.ElideRight
    }

    SettingsSlider {
        id: slider
        objectName: "slider_" + line.key
        colors: line.colors
        anchors.left: labelText.right
        anchors.right: valueText.left
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        from: line.entry.minimum
        to: line.entry.maximum
        stepSize: line.entry.step
        value: line.entry.value
        Accessible.name: line.accessibleName
        onMoved: app.updateSetting(line.key, Math.round(value * 1000) / 1000)
    }

    Text {
        id: valueText
        objectName: "value_" + line.key
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 48
        horizontalAlignment: Text.AlignRight
        text: slider.value.toFixed(3)
        font.pixelSize: 13
        color: line.colors.muted
    }
}
