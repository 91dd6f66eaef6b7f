import QtQuick
import QtQuick.Controls.Basic as B

// Page "AI总结": the prompt templates of the three summary scopes, edited one at a time. The
// scope, the draft and its dirty flag belong to the window, so they outlive a closed window;
// the page shows them and reports what the user does.
SettingsPage {
    id: page

    required property string scope
    required property string draft

    signal scopeChosen(string scope)
    signal draftEdited(string text)
    signal resetRequested()
    signal cancelRequested()
    signal saveRequested()

    title: "AI总结"
    description: "分别维护本条、本周、本月总结提示词。保存后总结入口会使用对应模板。"

    SettingsSection {
        colors: page.colors
        title: "提示词模板"

        Row {
            spacing: 8

            Repeater {
                model: [{ scope: "note", name: "本条" }, { scope: "week", name: "本周" }, { scope: "month", name: "本月" }]

                Rectangle {
                    id: tab

                    required property var modelData
                    readonly property bool current: page.scope === modelData.scope

                    objectName: "scopeTab_" + modelData.scope
                    width: 74
                    height: 32
                    radius: 8
                    color: current ? page.colors.accent : (tabMouse.containsMouse ? page.colors.hover : page.colors.control)
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData.name
                    Accessible.selected: current
                    Accessible.onPressAction: page.scopeChosen(modelData.scope)
                    activeFocusOnTab: true
                    Keys.onSpacePressed: page.scopeChosen(modelData.scope)
                    Keys.onReturnPressed: page.scopeChosen(modelData.scope)
                    Keys.onEnterPressed: page.scopeChosen(modelData.scope)
                    // The keyboard focus: a ring in the accent (white on the filled, current tab).
                    border.width: activeFocus ? 2 : 0
                    border.color: current ? "white" : page.colors.accent

                    Text {
                        anchors.centerIn: parent
                        text: tab.modelData.name
                        font.pixelSize: 13
                        font.weight: tab.current ? Font.DemiBold : Font.Normal
                        color: tab.current ? "white" : page.colors.text
                    }

                    MouseArea {
                        id: tabMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: page.scopeChosen(tab.modelData.scope)
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: 12
        }

        B.ScrollView {
            width: parent.width
            height: 230

            B.TextArea {
                id: editor
                objectName: "templateEditor"
                text: page.draft
                wrapMode: TextEdit.Wrap
                font.pixelSize: 13
                leftPadding: 12
                rightPadding: 12
                topPadding: 10
                bottomPadding: 10
                color: page.colors.text
                selectionColor: page.colors.accent
                selectedTextColor: "white"
                Accessible.name: "提示词模板"
                // Tab leaves the editor, so that the buttons below it can be reached by keyboard.
                Keys.onTabPressed: editor.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onBacktabPressed: editor.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                // The draft follows the user's edits; a reload sets the text to the draft itself.
                onTextChanged: {
                    if (text !== page.draft)
                        page.draftEdited(text)
                }

                background: Rectangle {
                    radius: 8
                    color: page.colors.control
                    border.width: 1
                    border.color: editor.activeFocus ? page.colors.accent : page.colors.border
                }
            }
        }

        Item {
            width: parent.width
            height: 12
        }

        Row {
            anchors.right: parent.right
            spacing: 8

            SecondaryButton {
                objectName: "templateReset"
                colors: page.colors
                text: "恢复默认"
                onClicked: page.resetRequested()
            }
            SecondaryButton {
                objectName: "templateCancel"
                colors: page.colors
                text: "取消"
                onClicked: page.cancelRequested()
            }
            SecondaryButton {
                objectName: "templateSave"
                colors: page.colors
                text: "保存"
                highlighted: true
                onClicked: page.saveRequested()
            }
        }
    }
}
