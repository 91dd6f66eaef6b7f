import QtQuick

// One entry of a note row's menu: a themed icon and a label over a hover fill.
Item {
    id: item

    required property ListWindow scene
    // Base name of the themed icon.
    required property string icon
    required property string label

    signal triggered()

    width: 146
    height: 32
    Accessible.role: Accessible.MenuItem
    Accessible.name: label
    Accessible.onPressAction: triggered()

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: itemArea.containsMouse ? (item.scene.lightTheme ? Qt.rgba(0, 0, 0, 0.055) : Qt.rgba(1, 1, 1, 0.10))
                                      : "transparent"

        Behavior on color {
            ColorAnimation { duration: 90 }
        }
    }

    Row {
        x: 9
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            sourceSize.width: 16
            sourceSize.height: 16
            source: item.scene.themedIcon(item.icon)
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: item.label
            color: item.scene.textColor
            font.pixelSize: 13
        }
    }

    MouseArea {
        id: itemArea
        anchors.fill: parent
        hoverEnabled: true
        onClicked: item.triggered()
    }
}
