import QtQuick

// One setting in a card: title and description on the left, the control (the row's child) on
// the right, a separator below unless it is the card's last row.
Item {
    id: row

    required property SettingsColors colors
    required property string title
    required property string description
    property bool lastRow: false
    default property alias control: controlSlot.data

    width: parent ? parent.width : 0
    implicitHeight: Math.max(64, controlSlot.childrenRect.height + 18)

    Column {
        anchors.left: parent.left
        anchors.right: controlSlot.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            width: parent.width
            text: row.title
            font.pixelSize: 13
            color: row.colors.text
            elide: Text.ElideRight
        }

        Text {
            width: parent.width
            text: row.description
            font.pixelSize: 11
            color: row.colors.muted
            wrapMode: Text.Wrap
        }
    }

    Item {
        id: controlSlot
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        visible: !row.lastRow
        color: row.colors.separator
    }
}
