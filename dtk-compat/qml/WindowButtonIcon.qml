import QtQuick
import QtQuick.Controls.impl

IconImage {
    property string iconName
    source: "qrc:/dtk-compat/icons/" + iconName + ".svg"
    sourceSize: Qt.size(16, 16)
    fillMode: Image.Pad
}
