import QtQuick
import QtQuick.Layouts
import org.deepin.dtk 1.0 as D

// A small panel that plays each effect on demand.
Item {
    id: panel

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Qt.rgba(250 / 255, 252 / 255, 1, 0.96)
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.12)

        // The whole panel moves the window, under the header and the buttons too.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            onPressed: {
                if (panel.Window.window)
                    panel.Window.window.startSystemMove()
            }
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 14
            spacing: 12

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 28

                Text {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: "特效样张"
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: "#242628"
                }

                Rectangle {
                    objectName: "closeButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 26
                    height: 26
                    radius: 6
                    color: closeArea.containsMouse ? Qt.rgba(0, 0, 0, 0.06) : "transparent"
                    Accessible.role: Accessible.Button
                    Accessible.name: "关闭"
                    Accessible.onPressAction: panel.Window.window.close()

                    Text {
                        anchors.centerIn: parent
                        text: "×"
                        font.pixelSize: 18
                        color: "#697078"
                    }

                    MouseArea {
                        id: closeArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: panel.Window.window.close()
                    }
                }
            }

            D.RecommandButton {
                objectName: "fireworksButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 36
                text: "全屏烟花"
                onClicked: app.triggerFireworksEffect()
            }

            D.Button {
                objectName: "powderButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 36
                text: "粉末消散"
                onClicked: app.triggerMainWindowPowderEffect()
            }
        }
    }
}
