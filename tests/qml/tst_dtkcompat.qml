import QtQuick
import QtTest
import org.deepin.dtk 1.0 as D

// The deepin tool kit's Qt Quick module as the scenes import it: the theme type of DTK follows
// the palette type chosen through ApplicationHelper; the controls, the window settings and the
// floating messages behave as the scenes expect.
TestCase {
    id: testCase
    name: "DtkModule"
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    function cleanup() {
        D.ApplicationHelper.setPaletteType(D.ApplicationHelper.UnknownType)
        const count = warningLog.count
        const text = warningLog.text
        warningLog.clear()
        compare(count, 0, text)
    }

    function test_colorTypes() {
        compare(D.ApplicationHelper.UnknownType, 0)
        compare(D.ApplicationHelper.LightType, 1)
        compare(D.ApplicationHelper.DarkType, 2)
    }

    function test_paletteTypeDrivesTheThemeType() {
        compare(D.ApplicationHelper.paletteType, D.ApplicationHelper.UnknownType)
        D.ApplicationHelper.setPaletteType(D.ApplicationHelper.DarkType)
        compare(D.ApplicationHelper.paletteType, D.ApplicationHelper.DarkType)
        compare(D.ApplicationHelper.themeType, D.ApplicationHelper.DarkType)
        verify(D.DTK.themeType === D.ApplicationHelper.DarkType)
        D.ApplicationHelper.paletteType = D.ApplicationHelper.LightType
        verify(D.DTK.themeType === D.ApplicationHelper.LightType)
    }

    function test_themeTypeIsNotified() {
        const watcher = createTemporaryQmlObject(
            "import QtQuick; import org.deepin.dtk 1.0 as D; QtObject { property bool light: D.DTK.themeType === D.ApplicationHelper.LightType }",
            this)
        D.ApplicationHelper.setPaletteType(D.ApplicationHelper.DarkType)
        verify(!watcher.light)
        D.ApplicationHelper.setPaletteType(D.ApplicationHelper.LightType)
        verify(watcher.light)
    }

    function test_unknownPaletteFollowsTheWindowColour() {
        D.ApplicationHelper.setPaletteType(D.ApplicationHelper.UnknownType)
        verify(D.DTK.themeType === D.ApplicationHelper.LightType || D.DTK.themeType === D.ApplicationHelper.DarkType)
    }

    Component {
        id: windowComponent

        D.ApplicationWindow {
            width: 400
            height: 300
            visible: true

            property alias titleBar: bar
            readonly property QtObject dwindow: D.DWindow

            D.TitleBar {
                id: bar
                anchors.left: parent.left
                anchors.right: parent.right
                menu: D.Menu {
                    objectName: "titleMenu"
                    D.MenuItem {
                        objectName: "lightItem"
                        text: "浅色"
                        checkable: true
                    }
                    D.MenuSeparator {}
                    D.MenuItem {
                        text: "退出"
                    }
                }
            }
        }
    }

    function createWindow(properties) {
        const window = createTemporaryObject(windowComponent, testCase, properties || {})
        verify(window)
        verify(waitForRendering(window.contentItem))
        return window
    }

    function messageTexts(window) {
        const layer = findChild(window.contentItem.parent, "dtkFloatingMessages")
        if (!layer)
            return []
        return findTexts(layer)
    }

    function findTexts(item) {
        let texts = []
        if (item.objectName === "floatingMessageText")
            texts.push(item.text)
        for (let i = 0; i < item.children.length; ++i)
            texts = texts.concat(findTexts(item.children[i]))
        return texts
    }

    function test_sendMessageShowsAtMostThree() {
        const window = createWindow()
        verify(D.DTK.sendMessage(window, "已新建待办窗口"))
        verify(D.DTK.sendMessage(window.titleBar, "第二条", "", 4000))
        verify(D.DTK.sendMessage(window, "第三条", "", 4000, "sync"))
        compare(messageTexts(window).length, 3)
        verify(!D.DTK.sendMessage(window, "第四条"), "a fourth message is refused")
        verify(D.DTK.sendMessage(window, "同步完成", "", 4000, "sync"), "an equal msgId replaces")
        const texts = messageTexts(window)
        compare(texts.length, 3)
        verify(texts.indexOf("已新建待办窗口") >= 0, texts)
        verify(texts.indexOf("同步完成") >= 0, texts)
        verify(texts.indexOf("第三条") < 0, texts)
    }

    function test_sendMessagePlacement() {
        const window = createWindow()
        verify(D.DTK.sendMessage(window, "已保存"))
        // Messages lie over the whole window, above its content.
        const root = window.contentItem.parent
        const layer = findChild(root, "dtkFloatingMessages")
        verify(layer)
        tryVerify(() => layer.height > 0)
        compare(layer.y + layer.height, root.height - 20)
        fuzzyCompare(layer.x + layer.width / 2, root.width / 2, 1)
    }

    function test_messageLeavesAfterItsDuration() {
        const window = createWindow()
        verify(D.DTK.sendMessage(window, "短消息", "", 100))
        compare(messageTexts(window).length, 1)
        tryVerify(() => messageTexts(window).length === 0, 2000)
    }

    function test_titleBarMenuOpens() {
        const window = createWindow()
        const menuButton = findChild(window.titleBar, "titleBarMenuButton")
        verify(menuButton && menuButton.visible)
        mouseClick(menuButton)
        const menu = findChild(menuButton, "titleMenu")
        verify(menu)
        tryCompare(menu, "opened", true)
        window.titleBar.menuDisabled = true
        verify(!menuButton.visible)
    }

    function test_menuItemCheckMark() {
        const window = createWindow()
        const menuButton = findChild(window.titleBar, "titleBarMenuButton")
        mouseClick(menuButton)
        const menu = findChild(menuButton, "titleMenu")
        tryCompare(menu, "opened", true)
        const item = menu.itemAt(0)
        compare(item.objectName, "lightItem")
        verify(!item.checked)
        verify(!item.indicator.visible)
        mouseClick(item)
        verify(item.checked)
        tryCompare(menu, "opened", false)
        mouseClick(menuButton)
        tryCompare(menu, "opened", true)
        verify(item.indicator.visible)
        verify(!menu.itemAt(2).indicator.visible)
    }

    function test_windowButtons_data() {
        return [
            { tag: "minimise", button: "minimizeButton", visibility: Window.Minimized },
            { tag: "maximise", button: "maximizeButton", visibility: Window.Maximized },
        ]
    }

    function test_windowButtons(data) {
        const window = createWindow()
        const button = findChild(window.titleBar, data.button)
        verify(button && button.visible)
        mouseClick(button)
        tryCompare(window, "visibility", data.visibility)
    }

    function test_maximiseButtonRestores() {
        const window = createWindow()
        const button = findChild(window.titleBar, "maximizeButton")
        mouseClick(button)
        tryCompare(window, "visibility", Window.Maximized)
        mouseClick(button)
        tryCompare(window, "visibility", Window.Windowed)
    }

    function test_closeButtonClosesTheWindow() {
        const window = createWindow()
        const button = findChild(window.titleBar, "closeButton")
        mouseClick(button)
        tryCompare(window, "visible", false)
    }

    function test_buttonHintsChooseTheButtons() {
        const window = createWindow({ flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowCloseButtonHint })
        verify(!findChild(window.titleBar, "minimizeButton").visible)
        verify(!findChild(window.titleBar, "maximizeButton").visible)
        verify(findChild(window.titleBar, "closeButton").visible)
    }

    function test_windowThemeTypeOverridesTheApplication() {
        D.ApplicationHelper.setPaletteType(D.ApplicationHelper.LightType)
        const window = createWindow()
        const lightColor = window.color.toString()
        verify(window.color.hslLightness > 0.5)
        window.dwindow.themeType = D.ApplicationHelper.DarkType
        verify(window.color.hslLightness < 0.5)
        window.dwindow.themeType = undefined
        compare(window.color.toString(), lightColor)
    }

    function test_windowSettingsAreStored() {
        const window = createTemporaryQmlObject(
            "import QtQuick; import org.deepin.dtk 1.0 as D; D.ApplicationWindow { "
            + "readonly property QtObject dwindow: D.DWindow; D.DWindow.enabled: true; D.DWindow.alphaBufferSize: 8; D.DWindow.enableBlurWindow: true; "
            + "D.DWindow.windowRadius: 12; D.DWindow.shadowColor: \"#40000000\"; D.DWindow.shadowOffset: Qt.point(0, 4) }",
            testCase)
        compare(window.dwindow.enabled, true)
        compare(window.dwindow.alphaBufferSize, 8)
        compare(window.dwindow.enableBlurWindow, true)
        compare(window.dwindow.windowRadius, 12)
        compare(window.dwindow.shadowOffset, Qt.point(0, 4))
        compare(window.dwindow.window, window)
    }

    function test_iconButtonTakesItsAccessibleName() {
        const button = createTemporaryQmlObject(
            "import QtQuick; import org.deepin.dtk 1.0 as D; D.IconButton { icon.name: \"window_close\"; Accessible.name: \"关闭\" }",
            testCase)
        compare(button.width, button.height)
        compare(button.Accessible.name, "关闭")
        compare(button.contentItem.status, Image.Ready)
    }

    function test_recommandButtonIsHighlighted() {
        const button = createTemporaryQmlObject(
            "import QtQuick; import org.deepin.dtk 1.0 as D; D.RecommandButton { text: \"马上同步\" }", testCase)
        verify(button.highlighted)
        // Outside a toolkit window too: white on the accent, not the style's dark text.
        verify(Qt.colorEqual(button.contentItem.color, "#ffffff"))
        verify(Qt.colorEqual(button.background.color, "#0081ff"))
    }

    function test_readOnlyCapabilities() {
        verify(D.DTK.hasAnimation)
        verify(!D.DTK.hasBlurWindow)
    }

    // Off X11 (this runner draws offscreen) every window is composited.
    function test_windowManagerHelperComposites() {
        verify(D.WindowManagerHelper.hasComposite)
        verify(D.DTK.hasComposite)
    }
}
