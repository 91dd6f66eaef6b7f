import QtQuick

// Page "其它": a quiet line of thanks whose title hides a gesture.
Item {
    id: page

    required property SettingsColors colors

    // A click on the title.
    signal titleClicked()

    Column {
        anchors.centerIn: parent
        width: Math.min(420, page.width)
        spacing: 10

        Text {
            objectName: "easterEggTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "算法自然"
            font.pixelSize: 28
            font.weight: Font.DemiBold
            color: page.colors.text

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: page.titleClicked()
            }
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "愿今日待办有序。"
            font.pixelSize: 13
            color: page.colors.muted
        }
    }
}
