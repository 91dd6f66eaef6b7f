import QtQuick
import QtQuick.Controls.Basic as B

// A push button with a settable text colour.
B.Button {
    id: control

    property color textColor: highlighted ? palette.highlightedText : palette.buttonText

    // A screen reader's press and Return or Enter do what a click does; the style itself
    // answers only Space.
    Accessible.role: Accessible.Button
    Accessible.name: control.text
    Accessible.onPressAction: if (control.enabled) control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.textColor
        opacity: control.enabled ? 1 : 0.4
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 80
        implicitHeight: 36
        radius: 8
        opacity: control.enabled ? 1 : 0.4
        // The keyboard focus: a ring in the accent, which reads on light and dark surfaces.
        border.width: control.visualFocus ? 2 : 0
        border.color: control.palette.highlight
        color: {
            const base = control.highlighted ? control.palette.highlight : control.palette.button
            return control.down ? Qt.darker(base, 1.15) : (control.hovered ? Qt.lighter(base, 1.06) : base)
        }
    }
}
