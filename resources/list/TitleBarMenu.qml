import QtQuick
import org.deepin.dtk 1.0 as D

// The menu of the main window's title bar.
D.Menu {
    id: menu

    signal settingsRequested()
    signal feedbackRequested()
    signal aboutRequested()

    D.MenuItem {
        objectName: "menuSettings"
        text: "设置"
        onTriggered: menu.settingsRequested()
    }

    D.MenuItem {
        objectName: "menuFeedback"
        text: "反馈建议"
        onTriggered: menu.feedbackRequested()
    }

    D.Menu {
        objectName: "menuThemes"
        title: "主题"

        // The submenu opens with an empty entry of no height before the three themes.
        D.MenuItem {
            height: 0
        }

        ThemeMenuItem {
            objectName: "menuThemeLight"
            text: "浅色"
            theme: "light"
        }

        ThemeMenuItem {
            objectName: "menuThemeDark"
            text: "深色"
            theme: "dark"
        }

        ThemeMenuItem {
            objectName: "menuThemeSystem"
            text: "跟随系统"
            theme: "system"
        }
    }

    D.MenuItem {
        objectName: "menuAbout"
        text: "关于"
        onTriggered: menu.aboutRequested()
    }

    D.MenuItem {
        objectName: "menuQuit"
        text: "退出"
        onTriggered: Qt.quit()
    }
}
