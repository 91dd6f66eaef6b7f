import QtQuick

// Page "主窗口": where the main window's wallpaper comes from, its glass and the strengths of
// its todo backgrounds.
SettingsPage {
    id: page

    title: "主窗口"
    description: "调整主窗口背景、玻璃层透明度和待办底色透明度。"

    // The four todo background strengths go back to the settings table's defaults.
    readonly property var todoAlphaKeys: ["mainDefaultTodoAlphaLight", "mainPriorityTodoAlphaLight",
                                          "mainDefaultTodoAlphaDark", "mainPriorityTodoAlphaDark"]

    function restoreDefaults() {
        app.resetMainWindowAppearanceDefaults()
        for (const key of todoAlphaKeys)
            app.updateSetting(key, app.settingEntries[key].defaultValue)
        toastRequested("主窗口样式已恢复默认")
    }

    SettingsSection {
        colors: page.colors
        title: "主窗口背景设置"
        description: "选择主窗口底层背景来源。"

        RadioOption {
            objectName: "wallpaperMode_default"
            colors: page.colors
            text: "默认壁纸"
            checked: app.mainWallpaperMode === "default"
            onClicked: {
                app.setMainWallpaperMode("default")
                page.toastRequested("已切换为默认背景图片")
            }
        }
        RadioOption {
            objectName: "wallpaperMode_system"
            colors: page.colors
            text: "跟随系统壁纸"
            checked: app.mainWallpaperMode === "system"
            onClicked: {
                app.setMainWallpaperMode("system")
                page.toastRequested("主窗口背景已跟随系统壁纸")
            }
        }
        RadioOption {
            objectName: "wallpaperMode_custom"
            colors: page.colors
            text: "手动上传背景图片"
            checked: app.mainWallpaperMode === "custom"
            onClicked: page.toastRequested(app.chooseMainWindowWallpaper())
        }
    }

    SettingsSection {
        colors: page.colors
        title: "主窗口透明度设置"
        description: "控制主窗口底层玻璃、右侧工作区浮层和背景模糊程度。"
        actionText: "恢复默认"
        actionName: "restoreAppearanceDefaults"
        onActionClicked: page.restoreDefaults()

        AppearanceSlider {
            colors: page.colors
            label: "主窗口透明度"
            key: "mainWindowOpacity"
        }
        AppearanceSlider {
            colors: page.colors
            label: "右侧浮层透明度"
            key: "mainRightPanelOpacity"
        }
        AppearanceSlider {
            colors: page.colors
            label: "背景模糊度"
            key: "mainWallpaperBlur"
        }
    }

    SettingsSection {
        colors: page.colors
        title: "待办底色透明度设置"
        description: "分别控制浅色/深色模式下默认和优先级待办底色。"

        Repeater {
            model: [
                { group: "浅色主题透明度调节", tone: "浅色主题", defaultKey: page.todoAlphaKeys[0],
                  priorityKey: page.todoAlphaKeys[1] },
                { group: "深色主题透明度调节", tone: "深色主题", defaultKey: page.todoAlphaKeys[2],
                  priorityKey: page.todoAlphaKeys[3] }
            ]

            Column {
                required property var modelData
                width: parent ? parent.width : 0

                Text {
                    height: 28
                    verticalAlignment: Text.AlignVCenter
                    text: parent.modelData.group
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: page.colors.muted
                }
                AppearanceSlider {
                    colors: page.colors
                    label: "默认优先级"
                    accessibleName: parent.modelData.tone + label
                    key: parent.modelData.defaultKey
                }
                AppearanceSlider {
                    colors: page.colors
                    label: "其它优先级"
                    accessibleName: parent.modelData.tone + label
                    key: parent.modelData.priorityKey
                }
            }
        }
    }
}
