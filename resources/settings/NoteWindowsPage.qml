import QtQuick
import org.deepin.dtk 1.0 as D

// Page "桌面待办": colours, opacity, wrapping and priority style of the desktop note windows.
SettingsPage {
    id: page

    title: "桌面待办"
    description: "控制桌面便签窗口的颜色、透明度、换行和优先级显示方式。"

    SettingsSection {
        colors: page.colors
        title: "桌面待办设置"

        SettingRow {
            colors: page.colors
            title: "待办窗口颜色"
            description: "选择桌面待办窗口外观，或跟随主窗口主题"

            SettingsComboBox {
                objectName: "noteThemeCombo"
                colors: page.colors
                model: ["跟随系统", "黑色", "白色"]
                currentIndex: app.noteTheme === "system" ? 0 : (app.noteTheme === "light" ? 2 : 1)
                Accessible.name: "待办窗口颜色"
                onActivated: index => {
                    app.updateSetting("noteTheme", ["system", "dark", "light"][index])
                    page.toastRequested("待办窗口颜色已更新")
                }
            }
        }

        SettingRow {
            colors: page.colors
            title: "待办窗口透明度"
            description: "调整桌面便签窗口整体透明度"

            Row {
                spacing: 10

                SettingsSlider {
                    objectName: "noteOpacitySlider"
                    colors: page.colors
                    width: 168
                    anchors.verticalCenter: parent.verticalCenter
                    from: 0
                    to: 100
                    stepSize: 1
                    value: app.opacity
                    Accessible.name: "待办窗口透明度"
                    onMoved: app.updateSetting("opacity", Math.round(value))
                }
                Text {
                    objectName: "noteOpacityLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: app.opacity + "%"
                    font.pixelSize: 13
                    color: page.colors.muted
                }
            }
        }

        SettingRow {
            colors: page.colors
            title: "允许待办换行"
            description: "开启后主窗口和桌面待办里的待办内容都会自动换行"

            D.Switch {
                objectName: "wrapSwitch"
                checked: app.todosWrapEnabled
                palette.window: page.colors.light ? "#d9d9d9" : "#1a1a1a"
                palette.highlight: page.colors.accent
                Accessible.name: "允许待办换行"
                onToggled: {
                    app.updateSetting("todosWrapEnabled", checked)
                    page.toastRequested(checked ? "已允许待办换行" : "已关闭待办换行")
                }
            }
        }

        SettingRow {
            colors: page.colors
            title: "优先级样式"
            description: "多彩模式显示彩色底色，简约模式只保留线性提示"
            lastRow: true

            SettingsComboBox {
                objectName: "priorityStyleCombo"
                colors: page.colors
                model: ["多彩", "简约"]
                currentIndex: app.priorityStyle === "simple" ? 1 : 0
                Accessible.name: "优先级样式"
                onActivated: index => {
                    app.updateSetting("priorityStyle", index === 1 ? "simple" : "colorful")
                    page.toastRequested("设置已保存")
                }
            }
        }
    }
}
