import QtQuick
import QtQuick.Controls.Basic as B

// Page "数据存储": where the data files live, and export and import of every note.
SettingsPage {
    id: page

    title: "数据存储"
    description: "查看本机永久存储路径，并导入或导出全部待办数据。"

    SettingsSection {
        colors: page.colors
        title: "数据存储设置"

        SettingRow {
            colors: page.colors
            title: "存储路径"
            description: "当前数据文件所在位置"

            Row {
                spacing: 8

                B.TextField {
                    id: pathField
                    objectName: "storagePathField"
                    width: 330
                    height: 34
                    anchors.verticalCenter: parent.verticalCenter
                    text: app.storagePath
                    readOnly: true
                    selectByMouse: true
                    font.pixelSize: 12
                    color: page.colors.text
                    selectionColor: page.colors.accent
                    selectedTextColor: "white"
                    Accessible.name: "存储路径"

                    background: Rectangle {
                        radius: 8
                        color: page.colors.control
                        border.width: 1
                        border.color: pathField.activeFocus ? page.colors.accent : page.colors.border
                    }
                }

                B.Button {
                    id: openButton
                    objectName: "openStorageButton"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "打开"
                    flat: true
                    font.pixelSize: 13
                    Accessible.name: text
                    Accessible.onPressAction: openButton.clicked()
                    onClicked: page.toastRequested(app.openStoragePath())

                    contentItem: Text {
                        text: openButton.text
                        font.pixelSize: 13
                        font.underline: openButton.hovered
                        color: page.colors.accent
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Item {}
                }
            }
        }

        Row {
            topPadding: 12
            bottomPadding: 4
            spacing: 10

            Repeater {
                model: [{ name: "exportData", text: "导出数据", asset: "data-export" },
                        { name: "importData", text: "导入数据", asset: "data-import" }]

                B.Button {
                    id: transferButton

                    required property var modelData

                    objectName: modelData.name + "Button"
                    implicitWidth: Math.max(112, implicitContentWidth + leftPadding + rightPadding)
                    implicitHeight: 36
                    leftPadding: 14
                    rightPadding: 14
                    text: modelData.text
                    font.pixelSize: 13
                    Accessible.name: text
                    Accessible.onPressAction: transferButton.clicked()
                    onClicked: page.toastRequested(modelData.name === "exportData" ? app.exportData() : app.importData())

                    contentItem: Row {
                        spacing: 6

                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 16
                            height: 16
                            sourceSize.width: 16
                            sourceSize.height: 16
                            opacity: 0.82
                            source: "qrc:/assets/" + transferButton.modelData.asset + "-" + page.colors.iconTone + ".svg"
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: transferButton.text
                            font: transferButton.font
                            color: page.colors.text
                        }
                    }

                    background: Rectangle {
                        radius: 8
                        color: transferButton.down || transferButton.hovered ? Qt.darker(page.colors.control, 1.04)
                                                                             : page.colors.control
                        border.width: 1
                        border.color: page.colors.border
                    }
                }
            }
        }
    }
}
