import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import org.deepin.dtk 1.0 as D
import Quillet

// The user's remark and an optional contact, handed to the app's feedback submission.
Popup {
    id: dialog

    required property ListWindow scene
    readonly property alias contentField: contentArea
    readonly property alias contactField: contactInput

    // Sends the remark, or keeps the dialog open when it is blank.
    function submit() {
        const content = contentArea.text.trim()
        if (content === "") {
            contentArea.forceActiveFocus()
            scene.notify("请先输入反馈内容")
            return
        }
        const message = app.submitFeedback(content, contactInput.text.trim())
        contentArea.clear()
        contactInput.clear()
        close()
        scene.notify(message)
    }

    objectName: "feedbackDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 420
    height: 450
    padding: 22
    modal: true
    // Escape reaches a popup only while it has the focus.
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // The dimming keeps to the window's rounded corners rather than darkening the desktop there.
    Overlay.modal: Rectangle {
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    onOpened: focusTimer.restart()
    onClosed: {
        contentArea.clear()
        contactInput.clear()
    }

    // The field can take the focus only once the popup is shown.
    Timer {
        id: focusTimer
        interval: 0
        onTriggered: contentArea.forceActiveFocus()
    }

    background: Rectangle {
        radius: 14
        color: dialog.scene.dialogColor
        border.width: 1
        border.color: dialog.scene.dialogBorderColor
    }

    // The content is a child rather than the deferred contentItem, whose ids would defeat the
    // deferral; the popup's own content item holds it. A screen reader knows the dialog by it.
    ColumnLayout {
        objectName: "feedbackDialogContent"
        anchors.fill: parent
        Accessible.role: Accessible.Dialog
        Accessible.name: "反馈"
        spacing: 8

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 28

            Text {
                anchors.centerIn: parent
                text: "反馈"
                color: dialog.scene.textColor
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }

            Rectangle {
                id: closeButton
                objectName: "feedbackClose"
                anchors.right: parent.right
                width: 28
                height: 28
                radius: 14
                color: closeArea.containsMouse ? (dialog.scene.lightTheme ? Qt.rgba(0, 0, 0, 0.06) : Qt.rgba(1, 1, 1, 0.10))
                                               : "transparent"
                Accessible.role: Accessible.Button
                Accessible.name: "关闭"
                Accessible.onPressAction: dialog.close()
                activeFocusOnTab: true
                Keys.onSpacePressed: dialog.close()
                Keys.onReturnPressed: dialog.close()
                Keys.onEnterPressed: dialog.close()

                DialogFocusRing {
                    lightTheme: dialog.scene.lightTheme
                    radius: 17
                }

                Text {
                    anchors.centerIn: parent
                    text: "×"
                    color: closeArea.containsMouse ? dialog.scene.textColor : dialog.scene.mutedColor
                    font.pixelSize: 20
                }

                MouseArea {
                    id: closeArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: dialog.close()
                }
            }
        }

        Text {
            Layout.fillWidth: true
            text: "感谢您使用Quillet待办，如果遇到问题或希望Quillet增加什么功能，请填写反馈，帮助Quillet待办变得更好。但作者希望我们一起秉承少即是多的理念，尽可能保证Quillet同学的简约性。"
            color: dialog.scene.mutedColor
            font.pixelSize: 12
            lineHeight: 1.25
            wrapMode: Text.Wrap
        }

        Text {
            text: "反馈内容"
            color: dialog.scene.mutedColor
            font.pixelSize: 12
        }

        FeedbackFieldBox {
            Layout.fillWidth: true
            Layout.preferredHeight: 112
            scene: dialog.scene
            focused: contentArea.activeFocus

            ScrollView {
                id: contentScroll
                anchors.fill: parent
                anchors.margins: 10
                anchors.rightMargin: 10 + 14
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                ScrollBar.vertical: ScrollBar {
                    id: contentBar
                    parent: contentScroll
                    x: contentScroll.width + 14 - width
                    height: contentScroll.height
                    width: 6
                    policy: ScrollBar.AsNeeded
                    contentItem: Rectangle {
                        implicitWidth: 4
                        radius: 2
                        visible: contentBar.size < 1
                        color: dialog.scene.lightTheme ? Qt.rgba(0, 0, 0, 0.28) : Qt.rgba(1, 1, 1, 0.30)
                    }
                    background: null
                }

                TextArea {
                    id: contentArea
                    objectName: "feedbackContent"
                    padding: 0
                    wrapMode: TextEdit.Wrap
                    color: dialog.scene.textColor
                    placeholderText: "请输入你的问题、建议或想要的功能..."
                    placeholderTextColor: dialog.scene.weakColor
                    font.pixelSize: 13
                    selectByMouse: true
                    background: null
                    Accessible.name: "反馈内容"
                    // Return starts a new line here; Tab leaves the field rather than typing a tab.
                    KeyNavigation.priority: KeyNavigation.BeforeItem
                    KeyNavigation.tab: contactInput
                    KeyNavigation.backtab: closeButton
                    Keys.onPressed: event => {
                        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                && (event.modifiers & Qt.ControlModifier)) {
                            dialog.submit()
                            event.accepted = true
                        }
                    }
                    onTextChanged: cursorTimer.restart()

                    // After each change a focused field shows its end, where the user types.
                    Timer {
                        id: cursorTimer
                        interval: 0
                        onTriggered: {
                            if (contentArea.activeFocus)
                                contentArea.cursorPosition = contentArea.length
                        }
                    }
                }
            }

            ScrollIndicatorTrack {
                flickable: contentScroll.contentItem as Flickable
                scene: dialog.scene
            }
        }

        Text {
            text: "联系方式（选填）"
            color: dialog.scene.mutedColor
            font.pixelSize: 12
        }

        FeedbackFieldBox {
            Layout.fillWidth: true
            Layout.preferredHeight: 38
            scene: dialog.scene
            focused: contactInput.activeFocus

            TextField {
                id: contactInput
                objectName: "feedbackContact"
                anchors.fill: parent
                anchors.margins: 10
                padding: 0
                verticalAlignment: TextInput.AlignVCenter
                color: dialog.scene.textColor
                placeholderText: "微信、邮箱或手机号"
                placeholderTextColor: dialog.scene.weakColor
                font.pixelSize: 13
                selectByMouse: true
                background: null
                Accessible.name: "联系方式"
                onAccepted: dialog.submit()
            }
        }

        Item {
            Layout.preferredHeight: 4
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.preferredHeight: 40
            spacing: 10

            D.Button {
                objectName: "feedbackCancel"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                text: "取消"
                onClicked: dialog.close()

                DialogFocusRing {
                    lightTheme: dialog.scene.lightTheme
                }
            }

            D.RecommandButton {
                objectName: "feedbackSubmit"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                text: "提交"
                onClicked: dialog.submit()

                DialogFocusRing {
                    lightTheme: dialog.scene.lightTheme
                }
            }
        }
    }
}
