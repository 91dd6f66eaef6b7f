import QtQuick

// One entry of the sidebar's summary menu.
Rectangle {
    id: item

    required property bool lightTheme
    required property color textColor
    required property string label

    signal triggered()

    height: 32
    radius: 7
    color: itemArea.containsMouse ? (lightTheme ? Qt.rgba(0, 0, 0, 0.06) : Qt.rgba(1, 1, 1, 0.10)) : "transparent"
    Accessible.role: Accessible.MenuItem
    Accessible.name: label
    Accessible.onPressAction: triggered()

    Behavior on color {
        ColorAnimation { duration: 100 }
    }

    Text {
        anchors.left: parent.left
        anchors.leftMargin: 9
        anchors.verticalCenter: parent.verticalCenter
        text: item.label
        color: item.textColor
        font.pixelSize: 13
    }

    MouseArea {
        id: itemArea
        anchors.fill: parent
        hoverEnabled: true
        onClicked: item.triggered()
    }
}
