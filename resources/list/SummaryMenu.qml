import QtQuick

// The sidebar's summary menu: a summary of this week or of this month.
Rectangle {
    id: menu

    required property ListWindow scene

    // "week" or "month".
    signal scopeChosen(string scope)

    width: 124
    height: 82
    radius: 9
    color: scene.lightTheme ? Qt.rgba(250 / 255, 250 / 255, 250 / 255, 0.98) : Qt.rgba(38 / 255, 39 / 255, 40 / 255, 0.98)
    border.width: 1
    border.color: scene.lightTheme ? Qt.rgba(0, 0, 0, 0.10) : Qt.rgba(1, 1, 1, 0.12)

    Column {
        anchors.fill: parent
        anchors.margins: 7
        spacing: 4

        SummaryMenuItem {
            objectName: "summaryWeek"
            width: parent.width
            lightTheme: menu.scene.lightTheme
            textColor: menu.scene.textColor
            label: "AI总结本周"
            onTriggered: menu.scopeChosen("week")
        }

        SummaryMenuItem {
            objectName: "summaryMonth"
            width: parent.width
            lightTheme: menu.scene.lightTheme
            textColor: menu.scene.textColor
            label: "AI总结本月"
            onTriggered: menu.scopeChosen("month")
        }
    }
}
