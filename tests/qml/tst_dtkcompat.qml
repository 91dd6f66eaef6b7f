import QtQuick
import QtTest
import org.deepin.dtk 1.0 as D

// The deepin tool kit's Qt Quick module as the scenes import it: the theme type of DTK follows
// the palette type chosen through ApplicationHelper.
TestCase {
    name: "DtkModule"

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

    // Off X11 (this runner draws offscreen) every window is composited.
    function test_windowManagerHelperComposites() {
        verify(D.WindowManagerHelper.hasComposite)
    }
}
