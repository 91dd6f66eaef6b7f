import QtQuick
import QtQuick.Controls.Basic as B

// A line between menu entries, or a caption when it has a text.
B.MenuSeparator {
    id: control

    property string text

    contentItem: Item {
        implicitWidth: control.text !== "" ? caption.implicitWidth : 160
        implicitHeight: control.text !== "" ? caption.implicitHeight : 1

        Rectangle {
            anchors.fill: parent
            visible: control.text === ""
            color: Qt.rgba(control.palette.text.r, control.palette.text.g, control.palette.text.b, 0.1)
        }

        Text {
            id: caption
            visible: control.text !== ""
            text: control.text
            textFormat: Text.PlainText
            color: Qt.rgba(control.palette.text.r, control.palette.text.g, control.palette.text.b, 0.5)
            font.pixelSize: 12
        }
    }
}
