import QtQuick
import QtQuick.Controls.Basic as B
import QtQuick.Window

// The bar across the top of a frameless window: icon, left content, title (or custom
// content), the menu button and the window buttons. A press on its free area moves the
// window; a double click toggles maximised.
Item {
    id: control

    property string title: Window.window ? Window.window.title : ""
    property alias icon: iconImage
    property Component menu: null
    property bool menuDisabled: false
    property bool separatorVisible: true
    property bool enableInWindowBlendBlur: false
    property color textColor: palette.windowText
    property alias leftContent: leftLoader.sourceComponent
    property alias content: centerLoader.sourceComponent

    signal toggleWindowState

    property var __menu: null
    // Qt gives no notice of window flag changes: they are read when the bar gets its window.
    property int __windowFlags: 0

    function __readWindowFlags() {
        __windowFlags = Window.window ? Window.window.flags : 0
    }

    // Without any button hint a window shows them all, as the window manager would.
    function __hasButtonHint(hint) {
        const allHints = Qt.WindowMinimizeButtonHint | Qt.WindowMaximizeButtonHint | Qt.WindowCloseButtonHint
        return (__windowFlags & allHints) === 0 || (__windowFlags & hint) !== 0
    }

    implicitWidth: Window.window ? Window.window.width : 0
    implicitHeight: 50

    function __toggleMaximized() {
        const window = Window.window
        if (!window)
            return
        if (window.visibility === Window.Maximized)
            window.showNormal()
        else
            window.showMaximized()
    }

    // The menu is made from its component on first use and again after the component changes.
    function __popupMenu() {
        if (!__menu)
            __menu = menu.createObject(menuButton)
        if (__menu)
            __menu.popup(menuButton, 0, menuButton.height)
    }

    onMenuChanged: {
        if (__menu)
            __menu.destroy()
        __menu = null
    }
    onToggleWindowState: __toggleMaximized()
    Component.onCompleted: __readWindowFlags()
    Window.onWindowChanged: __readWindowFlags()

    DragHandler {
        target: null
        onActiveChanged: {
            if (active && control.Window.window)
                control.Window.window.startSystemMove()
        }
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onDoubleTapped: control.toggleWindowState()
    }

    Row {
        id: leftArea
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Image {
            id: iconImage
            property string name: ""
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            sourceSize: Qt.size(32, 32)
            visible: name !== ""
            source: name !== "" ? "qrc:/dtk-compat/icons/" + name + ".svg" : ""
        }

        Loader {
            id: leftLoader
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Loader {
        id: centerLoader
        anchors.centerIn: parent
        sourceComponent: Text {
            objectName: "titleBarTitle"
            text: control.title
            textFormat: Text.PlainText
            color: control.textColor
            font.pixelSize: 14
            elide: Text.ElideMiddle
            width: Math.min(implicitWidth, Math.max(0, control.width - 2 * (buttons.width + 20)))
        }
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.top: parent.top

        B.AbstractButton {
            id: menuButton
            objectName: "titleBarMenuButton"
            visible: control.menu !== null && !control.menuDisabled
            Accessible.name: "菜单"
            onClicked: control.__popupMenu()
            implicitWidth: 50
            implicitHeight: 50
            background: WindowButtonBackground { button: menuButton }
            contentItem: WindowButtonIcon { iconName: "titlebar_menu"; color: control.textColor }
        }

        WindowButton {
            objectName: "minimizeButton"
            visible: control.__hasButtonHint(Qt.WindowMinimizeButtonHint)
            iconName: "window_minimize"
            color: control.textColor
            Accessible.name: "最小化"
            onClicked: Window.window.showMinimized()
        }

        WindowButton {
            objectName: "maximizeButton"
            readonly property bool maximized: Window.window !== null && Window.window.visibility === Window.Maximized
            visible: control.__hasButtonHint(Qt.WindowMaximizeButtonHint)
            iconName: maximized ? "window_restore" : "window_maximize"
            color: control.textColor
            Accessible.name: maximized ? "还原" : "最大化"
            onClicked: control.__toggleMaximized()
        }

        WindowButton {
            objectName: "closeButton"
            visible: control.__hasButtonHint(Qt.WindowCloseButtonHint)
            iconName: "window_close"
            color: control.textColor
            Accessible.name: "关闭"
            onClicked: Window.window.close()
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        visible: control.separatorVisible
        color: Qt.rgba(control.textColor.r, control.textColor.g, control.textColor.b, 0.1)
    }
}
