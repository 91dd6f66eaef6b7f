import QtQuick
import QtQuick.Controls.Basic as B
import QtQuick.Controls.impl

// A menu entry; a checked entry shows a check mark at its left.
B.MenuItem {
    id: control

    leftPadding: 30

    // A screen reader's press and Return or Enter pick the entry as a click does.
    Accessible.onPressAction: if (control.enabled) control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    indicator: IconImage {
        x: 8
        y: (control.height - height) / 2
        visible: control.checked
        source: "qrc:/dtk-compat/icons/menu_select.svg"
        sourceSize: Qt.size(16, 16)
        color: control.highlighted ? control.palette.highlightedText : control.palette.text
    }

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: 34
        x: 4
        width: control.width - 8
        radius: 6
        color: control.highlighted ? control.palette.highlight : "transparent"
    }
}
