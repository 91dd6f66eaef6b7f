import QtQuick
import QtQuick.Shapes

// A todo row's rounded background: the row tint (the hover colour while active), and either a
// thin outline or, for a colour priority, a band in that colour hugging the left edge.
Item {
    id: surface

    required property color fillColor
    required property color lineColor
    required property color stripeColor
    required property bool stripe

    Rectangle {
        objectName: "rowFill"
        anchors.fill: parent
        radius: 6
        antialiasing: true
        color: surface.fillColor
        border.width: surface.stripe ? 0 : 1
        border.color: surface.lineColor
    }

    Shape {
        objectName: "priorityStripe"
        width: 7
        height: surface.height
        visible: surface.stripe
        layer.enabled: visible
        layer.samples: 4

        ShapePath {
            strokeWidth: -1
            fillColor: surface.stripeColor
            startX: 0
            startY: 6
            PathQuad { controlX: 0; controlY: 0; x: 6; y: 0 }
            PathLine { x: 7; y: 0 }
            PathQuad { controlX: 4; controlY: 3; x: 4; y: 7 }
            PathLine { x: 4; y: surface.height - 7 }
            PathQuad { controlX: 4; controlY: surface.height - 3; x: 7; y: surface.height }
            PathLine { x: 6; y: surface.height }
            PathQuad { controlX: 0; controlY: surface.height; x: 0; y: surface.height - 6 }
            PathLine { x: 0; y: 6 }
        }
    }
}
