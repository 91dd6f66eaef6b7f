import QtQuick
import QtQuick.Layouts
import org.deepin.dtk 1.0 as D
import Quillet

// The settings window: a navigation column with five pages beside the selected page. Every
// control writes through "app"; closing only hides the window, so its state stays for the
// next time it is shown.
Item {
    id: root

    objectName: "settingsWindow"
    width: 760
    height: 560

    // The selected page, 0 to 4.
    property int activeIndex: 0
    // The summary scope whose template is being edited, its draft, and whether the user
    // changed the draft since it was last loaded or saved.
    property string aiScope: "note"
    property string aiTemplateDraft: ""
    property bool aiDirty: false
    // The toast's text; empty hides it.
    property string toastMessage: ""
    property int easterEggClickCount: 0

    readonly property bool lightTheme: app.isLightTheme(app.theme, D.DTK.themeType)
    readonly property var scopeNames: ({ note: "本条", week: "本周", month: "本月" })

    function notify(message: string) {
        if (message === "")
            return
        toastMessage = message
        console.log(message)
        toastTimer.restart()
    }

    function loadAiScope(scope: string) {
        aiScope = scope
        aiTemplateDraft = app.summaryTemplate(scope)
        aiDirty = false
    }

    function editAiTemplate(text: string) {
        aiTemplateDraft = text
        aiDirty = true
    }

    function resetAiTemplate() {
        app.resetSummaryTemplate(aiScope)
        loadAiScope(aiScope)
        notify(scopeNames[aiScope] + "提示词已恢复默认")
    }

    function saveAiTemplate() {
        app.setSummaryTemplate(aiScope, aiTemplateDraft)
        aiDirty = false
        notify(scopeNames[aiScope] + "提示词已保存")
    }

    function countEasterEggClick() {
        easterEggClickCount += 1
        if (easterEggClickCount < 9) {
            easterEggTimer.restart()
            return
        }
        easterEggClickCount = 0
        easterEggTimer.stop()
        app.triggerFireworksEffect()
    }

    function startWindowMove() {
        if (Window.window)
            Window.window.startSystemMove()
    }

    Component.onCompleted: loadAiScope("note")

    // A template being edited is never overwritten by a change made elsewhere.
    Connections {
        target: app
        function onSettingsChanged() {
            if (!root.aiDirty)
                root.loadAiScope(root.aiScope)
        }
        // Failed saves and store files kept aside.
        function onStoreMessage(text: string) {
            root.notify(text)
        }
    }

    Timer {
        id: toastTimer
        interval: 1600
        onTriggered: root.toastMessage = ""
    }

    Timer {
        id: easterEggTimer
        interval: 1800
        onTriggered: root.easterEggClickCount = 0
    }

    SettingsColors {
        id: themeColors
        light: root.lightTheme
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: themeColors.card
        border.width: 1
        border.color: themeColors.border

        Item {
            id: navigation
            objectName: "navigation"
            width: 176
            height: parent.height

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                onPressed: root.startWindowMove()
            }

            Column {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                anchors.topMargin: 16
                anchors.bottomMargin: 14
                spacing: 6

                Text {
                    bottomPadding: 8
                    text: "设置"
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: themeColors.text
                }

                Repeater {
                    model: [{ text: "主窗口", icon: "main-window" }, { text: "桌面待办", icon: "desktop-todo" },
                            { text: "AI总结", icon: "ai-summary" }, { text: "数据存储", icon: "data-storage" },
                            { text: "其它", icon: "easter-egg" }]

                    NavButton {
                        required property var modelData
                        required property int index

                        objectName: "navButton" + index
                        width: parent.width
                        colors: themeColors
                        text: modelData.text
                        iconName: modelData.icon
                        selected: root.activeIndex === index
                        onClicked: root.activeIndex = index
                    }
                }
            }
        }

        Rectangle {
            id: content
            x: navigation.width
            width: parent.width - navigation.width
            height: parent.height
            radius: 12
            color: themeColors.window
            border.width: 1
            border.color: themeColors.border

            Item {
                id: header
                objectName: "headerStrip"
                width: parent.width
                height: 52

                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    onPressed: root.startWindowMove()
                }

                Rectangle {
                    objectName: "closeButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    height: 28
                    radius: 6
                    color: closeMouse.containsMouse ? themeColors.hover : "transparent"
                    Accessible.role: Accessible.Button
                    Accessible.name: "关闭"
                    Accessible.onPressAction: Window.window.close()
                    activeFocusOnTab: true
                    Keys.onSpacePressed: Window.window.close()
                    Keys.onReturnPressed: Window.window.close()
                    Keys.onEnterPressed: Window.window.close()
                    // The keyboard focus: a ring in the accent.
                    border.width: activeFocus ? 2 : 0
                    border.color: themeColors.accent

                    Text {
                        anchors.centerIn: parent
                        text: "×"
                        font.pixelSize: 19
                        color: closeMouse.containsMouse ? themeColors.closeHover : themeColors.muted
                    }

                    MouseArea {
                        id: closeMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: Window.window.close()
                    }
                }
            }

            StackLayout {
                anchors.top: header.bottom
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 18
                anchors.rightMargin: 18
                anchors.bottomMargin: 16
                currentIndex: root.activeIndex

                MainWindowPage {
                    objectName: "page0"
                    colors: themeColors
                    onToastRequested: message => root.notify(message)
                }
                NoteWindowsPage {
                    objectName: "page1"
                    colors: themeColors
                    onToastRequested: message => root.notify(message)
                }
                SummaryPage {
                    objectName: "page2"
                    colors: themeColors
                    scope: root.aiScope
                    draft: root.aiTemplateDraft
                    onScopeChosen: scope => root.loadAiScope(scope)
                    onDraftEdited: text => root.editAiTemplate(text)
                    onResetRequested: root.resetAiTemplate()
                    onCancelRequested: root.loadAiScope(root.aiScope)
                    onSaveRequested: root.saveAiTemplate()
                    onToastRequested: message => root.notify(message)
                }
                StoragePage {
                    objectName: "page3"
                    colors: themeColors
                    onToastRequested: message => root.notify(message)
                }
                OtherPage {
                    objectName: "page4"
                    colors: themeColors
                    onTitleClicked: root.countEasterEggClick()
                }
            }
        }
    }

    // The scene's message at the bottom centre; the scene's timer clears it.
    Toast {
        objectName: "settingsToast"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 28
        height: 38
        radius: 19
        border.width: 0
        widest: 360
        sidePadding: 18
        textSize: 13
        fadeDuration: 140
        fillColor: themeColors.toastFill
        textColor: themeColors.toastText
        message: root.toastMessage
    }
}
