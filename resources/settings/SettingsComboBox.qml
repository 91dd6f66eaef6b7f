import QtQuick
import QtQuick.Controls.Basic as B

// A 136 × 34 choice of the setting `key` with a chevron; its popup lists the settings table's
// choices, each shown by its label, in 36-pixel rows and marks the current one with "✓".
// Picking one stores it.
B.ComboBox {
    id: combo

    required property SettingsColors colors
    required property string key
    // The text shown for each choice, by value.
    required property var labels
    // The table's choices do not change while the app runs: read once, so that a change of
    // the settings does not rebuild the popup.
    property var choices: []

    // A choice was stored.
    signal chosen()

    model: choices.map(value => labels[value])
    currentIndex: app.settingEntries[key].choiceIndex
    onActivated: index => {
        app.updateSetting(key, choices[index])
        chosen()
    }
    Component.onCompleted: choices = app.settingEntries[key].choices

    // A screen reader hears the current choice and can open the list; Return or Enter open it
    // as Space does.
    Accessible.description: displayText
    Accessible.onPressAction: if (combo.enabled) combo.popup.open()
    Keys.onReturnPressed: event => {
        if (popup.visible)
            event.accepted = false
        else
            popup.open()
    }
    Keys.onEnterPressed: event => {
        if (popup.visible)
            event.accepted = false
        else
            popup.open()
    }

    implicitWidth: 136
    implicitHeight: 34
    font.pixelSize: 13

    background: Rectangle {
        radius: 8
        color: combo.colors.control
        // The keyboard focus: a ring in the accent, on light and dark pages.
        border.width: combo.visualFocus ? 2 : 1
        border.color: combo.visualFocus ? combo.colors.accent : combo.colors.border
    }

    contentItem: Text {
        leftPadding: 12
        rightPadding: 28
        text: combo.displayText
        font: combo.font
        color: combo.colors.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: Image {
        x: combo.width - width - 10
        y: (combo.height - height) / 2
        width: 16
        height: 16
        sourceSize.width: 16
        sourceSize.height: 16
        source: "qrc:/assets/chevron-down-" + combo.colors.iconTone + ".svg"
    }

    delegate: B.ItemDelegate {
        id: entry

        required property int index
        required property string modelData

        objectName: "comboEntry_" + modelData
        width: ListView.view ? ListView.view.width : combo.width
        height: 36
        highlighted: combo.highlightedIndex === index
        Accessible.name: modelData

        contentItem: Item {
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: entry.modelData
                font.pixelSize: 13
                color: combo.colors.text
            }
            Text {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: combo.currentIndex === entry.index
                text: "✓"
                font.pixelSize: 13
                color: combo.colors.accent
            }
        }

        background: Rectangle {
            radius: 6
            color: entry.highlighted || entry.hovered ? combo.colors.hover : "transparent"
        }
    }

    popup: B.Popup {
        y: combo.height + 4
        width: combo.width
        height: Math.min(160, implicitContentHeight + topPadding + bottomPadding)
        padding: 4

        contentItem: ListView {
            implicitHeight: contentHeight
            clip: true
            // Qt 6.4 declares no type for the combo's delegate model.
            model: combo.delegateModel // qmllint disable type
            currentIndex: combo.highlightedIndex
        }

        background: Rectangle {
            radius: 8
            color: combo.colors.card
            border.width: 1
            border.color: combo.colors.border
        }
    }
}
