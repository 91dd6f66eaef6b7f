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
                key: "noteTheme"
                labels: ({ system: "跟随系统", dark: "黑色", light: "白色" })
                Accessible.name: "待办窗口颜色"
                onChosen: page.toastRequested("待办窗口颜色已更新")
            }
        }

        SettingRow {
            colors: page.colors
            title: "待办窗口透明度"
            description: "调整桌面便签窗口整体透明度"

            Row {
                spacing: 10

                SettingsSlider {
                    id: opacitySlider
                    objectName: "noteOpacitySlider"
                    readonly property var entry: app.settingEntries.opacity
                    colors: page.colors
                    width: 168
                    anchors.verticalCenter: parent.verticalCenter
                    from: entry.minimum
                    to: entry.maximum
                    stepSize: entry.step
                    value: entry.value
                    Accessible.name: "待办窗口透明度"
                    onMoved: app.updateSetting("opacity", Math.round(value))
                }
                Text {
                    objectName: "noteOpacityLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: opacitySlider.entry.value + "%"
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
                palette.window: page.colors.switchTrack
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
                key: "priorityStyle"
                labels: ({ colorful: "多彩", simple: "简约" })
                Accessible.name: "优先级样式"
                onChosen: page.toastRequested("设置已保存")
            }
        }
    }
}
