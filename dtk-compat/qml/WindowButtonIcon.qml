import QtQuick
import QtQuick.Controls.impl

// Window button icons are drawn for the whole 50 × 50 button.
IconImage {
    property string iconName
    source: "qrc:/dtk-compat/icons/" + iconName + ".svg"
    sourceSize: Qt.size(50, 50)
}
