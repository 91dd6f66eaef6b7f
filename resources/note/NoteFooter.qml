import QtQuick
import QtQuick.Shapes

// The note's footer: progress on the left, creation date on the right, and the grip in the
// bottom-right corner that resizes the window.
Item {
    id: footer

    required property NoteTheme theme
    required property int completedCount
    required property int totalCount
    required property string createdDateText

    objectName: "footer"
    height: 43

    Text {
        objectName: "progressText"
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: footer.completedCount + "/" + footer.totalCount + " 完成"
        color: footer.theme.mutedColor
        font.pixelSize: 11
    }

    Text {
        objectName: "createdDateText"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: footer.createdDateText
        color: footer.theme.mutedColor
        font.pixelSize: 11
    }

    Item {
        objectName: "resizeGrip"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: 20
        height: 20

        Shape {
            anchors.fill: parent
            // As with the rows' priority stripes: multisampled over OpenGL only.
            layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
            layer.samples: 4

            ShapePath {
                strokeColor: footer.theme.gripColor
                strokeWidth: 1.6
                capStyle: ShapePath.RoundCap
                fillColor: "transparent"
                startX: 14
                startY: 9
                PathArc { x: 9; y: 14; radiusX: 5; radiusY: 5 }
            }
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            cursorShape: Qt.SizeFDiagCursor
            onPressed: {
                if (footer.Window.window)
                    footer.Window.window.startSystemResize(Qt.RightEdge | Qt.BottomEdge)
            }
        }
    }
}
