import QtQuick

// One entry of the navigation column: icon and name; the selected one is filled with the accent.
Rectangle {
    id: button

    required property SettingsColors colors
    required property string text
    required property string iconName
    property bool selected: false

    signal clicked()

    implicitHeight: 38
    radius: 8
    color: selected ? colors.accent : (mouse.containsMouse ? colors.hover : "transparent")

    Accessible.role: Accessible.PageTab
    Accessible.name: text
    Accessible.selected: selected
    Accessible.onPressAction: button.clicked()

    activeFocusOnTab: true
    Keys.onSpacePressed: button.clicked()
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    // The keyboard focus: a ring in the accent (white on the filled, selected entry).
    border.width: activeFocus ? 2 : 0
    border.color: selected ? "white" : colors.accent

    Item {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16

        // Three copies at one place: the thin strokes read as solid as the text beside them.
        Repeater {
            model: 3
            Image {
                required property int index
                anchors.fill: parent
                source: "qrc:/assets/settings-" + button.iconName + "-"
                        + (button.selected ? "active" : button.colors.iconTone) + ".svg"
                sourceSize.width: 16
                sourceSize.height: 16
            }
        }
    }

    Text {
        anchors.left: icon.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: button.text
        font.pixelSize: 13
        font.weight: button.selected ? Font.DemiBold : Font.Normal
        color: button.selected ? "white" : button.colors.text
        elide: Text.ElideRight
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
