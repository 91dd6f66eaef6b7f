import QtQuick
import QtQuick.Controls.Basic as B
import org.deepin.dtk 1.0 as D

// A window whose palette follows its own theme type when it sets one (DWindow.themeType),
// else the application's; its colour is the palette's window colour.
B.ApplicationWindow {
    id: control

    readonly property int __themeType: D.DWindow.themeType !== D.ApplicationHelper.UnknownType
        ? D.DWindow.themeType : D.DTK.themeType
    readonly property bool __dark: __themeType === D.ApplicationHelper.DarkType

    color: palette.window
    palette.window: __dark ? "#252525" : "#f8f8f8"
    palette.windowText: __dark ? "#e5e5e5" : "#1f1f1f"
    palette.base: __dark ? "#2b2b2b" : "#ffffff"
    palette.alternateBase: __dark ? "#303030" : "#f5f5f5"
    palette.text: __dark ? "#e5e5e5" : "#1f1f1f"
    palette.button: __dark ? "#3a3a3a" : "#e6e6e6"
    palette.buttonText: __dark ? "#e5e5e5" : "#1f1f1f"
    palette.light: __dark ? "#4a4a4a" : "#ffffff"
    palette.midlight: __dark ? "#404040" : "#ededed"
    palette.mid: __dark ? "#5a5a5a" : "#c8c8c8"
    palette.dark: __dark ? "#7a7a7a" : "#8c8c8c"
    palette.shadow: "#000000"
    palette.highlight: "#0081ff"
    palette.highlightedText: "#ffffff"
    palette.placeholderText: __dark ? "#7f7f7f" : "#9a9a9a"
    palette.toolTipBase: __dark ? "#303030" : "#ffffff"
    palette.toolTipText: __dark ? "#e5e5e5" : "#1f1f1f"
}
