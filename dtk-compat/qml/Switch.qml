import QtQuick
import QtQuick.Controls.Basic as B

// An on/off switch; the track takes backgroundColor while off and the highlight while on.
B.Switch {
    id: control

    property color backgroundColor: palette.window
    property color handleColor: "#ffffff"

    // A screen reader's press or toggle and Return or Enter flip it as a click does; the style
    // itself answers only Space.
    function flip() {
        if (!enabled)
            return
        toggle()
        toggled()
        clicked()
    }

    Accessible.onPressAction: flip()
    Accessible.onToggleAction: flip()
    Keys.onReturnPressed: flip()
    Keys.onEnterPressed: flip()

    indicator: Rectangle {
        implicitWidth: 48
        implicitHeight: 26
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? control.palette.highlight : control.backgroundColor
        // The keyboard focus: a ring in the accent, which reads on light and dark surfaces.
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? control.palette.highlight : Qt.rgba(0, 0, 0, 0.08)
        opacity: control.enabled ? 1 : 0.4

        Rectangle {
            x: control.checked ? parent.width - width - 3 : 3
            y: 3
            width: parent.height - 6
            height: width
            radius: width / 2
            color: control.handleColor
            Behavior on x {
                NumberAnimation { duration: 120 }
            }
        }
    }
}
