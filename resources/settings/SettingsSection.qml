import QtQuick

// A titled group of settings: the title (with an optional action button at its right), an
// optional description and a card that holds the section's children.
Column {
    id: section

    required property SettingsColors colors
    required property string title
    property string description: ""
    // The action button's text; empty shows no button.
    property string actionText: ""
    property string actionName: ""
    default property alias content: card.data

    signal actionClicked()

    width: parent ? parent.width : 0
    spacing: 8

    Item {
        width: parent.width
        height: Math.max(titleText.implicitHeight, action.visible ? action.height : 0)

        Text {
            id: titleText
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: section.title
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: section.colors.text
        }

        SecondaryButton {
            id: action
            objectName: section.actionName
            colors: section.colors
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: section.actionText !== ""
            text: section.actionText
            onClicked: section.actionClicked()
        }
    }

    Text {
        width: parent.width
        visible: section.description !== ""
        text: section.description
        font.pixelSize: 12
        color: section.colors.muted
        wrapMode: Text.Wrap
    }

    Rectangle {
        width: parent.width
        height: card.implicitHeight + 24
        radius: 10
        color: section.colors.card
        border.width: 1
        border.color: section.colors.border

        Column {
            id: card
            x: 12
            y: 12
            width: parent.width - 24
        }
    }
}
