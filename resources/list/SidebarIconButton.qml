import QtQuick

// One of the sidebar's two top buttons: a themed icon over a rounded hover square, and a
// tooltip below while hovered.
Item {
    id: button

    required property QtObject scene
    // "ai" or "plus": the icon is the themed "header-<kind>".
    required property string kind
    required property string tip
    property bool tipAllowed: true

    signal triggered()

    width: 28
    height: 28
    Accessible.role: Accessible.Button
    Accessible.name: tip
    Accessible.onPressAction: triggered()

    Rectangle {
        anchors.centerIn: parent
        width: 24
        height: 24
        radius: 5
        color: buttonArea.pressed ? (button.scene.lightTheme ? Qt.rgba(0, 0, 0, 0.10) : Qt.rgba(1, 1, 1, 0.16))
             : buttonArea.containsMouse ? (button.scene.lightTheme ? Qt.rgba(0, 0, 0, 0.07) : Qt.rgba(1, 1, 1, 0.12))
             : "transparent"

        Behavior on color {
            ColorAnimation { duration: 120 }
        }
    }

    Image {
        anchors.centerIn: parent
        width: 16
        height: 16
        sourceSize: Qt.size(16, 16)
        source: button.scene.themedIcon("header-" + button.kind)
        opacity: buttonArea.containsMouse ? 1 : 0.72

        Behavior on opacity {
            NumberAnimation { duration: 120 }
        }
    }

    MouseArea {
        id: buttonArea
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.triggered()
    }

    Rectangle {
        objectName: "tooltip"
        visible: buttonArea.containsMouse && button.tipAllowed
        x: (parent.width - width) / 2
        y: parent.height + 4
        width: tipLabel.implicitWidth + 18
        height: 28
        radius: 6
        color: button.scene.lightTheme ? Qt.rgba(250 / 255, 250 / 255, 250 / 255, 0.96)
                                       : Qt.rgba(45 / 255, 45 / 255, 45 / 255, 0.96)
        border.width: 1
        border.color: button.scene.lightTheme ? Qt.rgba(0, 0, 0, 0.12) : Qt.rgba(1, 1, 1, 0.14)

        Text {
            id: tipLabel
            anchors.centerIn: parent
            text: button.tip
            color: button.scene.textColor
            font.pixelSize: 12
        }
    }
}
