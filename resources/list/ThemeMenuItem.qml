import QtQuick
import org.deepin.dtk 1.0 as D

// A theme choice of the title bar menu, checked while that theme is set.
D.MenuItem {
    id: item

    // "light", "dark" or "system".
    required property string theme

    checkable: true
    checked: app.theme === theme
    onTriggered: {
        app.updateSetting("theme", theme)
        // A click toggles the mark; the setting decides it.
        checked = Qt.binding(() => app.theme === item.theme)
    }
}
