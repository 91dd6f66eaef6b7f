import QtQuick
import QtQuick.Controls.Basic as B
import org.deepin.dtk 1.0 as D

// A rounded menu whose submenus and entries are this module's menu items.
B.Menu {
    id: control

    delegate: D.MenuItem {}

    background: Rectangle {
        implicitWidth: 180
        implicitHeight: 36
        radius: 8
        color: control.palette.base
        border.color: Qt.rgba(control.palette.text.r, control.palette.text.g, control.palette.text.b, 0.1)
    }
}
