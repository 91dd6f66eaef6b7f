import QtQuick
import Quillet

// The rounded box around a feedback field; its border shows which field has the focus.
Rectangle {
    id: box

    required property ListWindow scene
    property bool focused: false

    radius: 8
    color: scene.lightTheme ? Qt.rgba(0, 0, 0, 0.035) : Qt.rgba(1, 1, 1, 0.06)
    border.width: 1
    border.color: focused ? scene.glassControlBorderFocusColor : scene.glassControlBorderColor

    DialogFocusRing {
        lightTheme: box.scene.lightTheme
        shown: box.focused
        radius: 11
    }
}
