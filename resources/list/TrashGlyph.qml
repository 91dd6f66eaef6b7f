import QtQuick
import QtQuick.Shapes

// The strokes of "qrc:/assets/trash-muted.svg" in any colour. The software scene graph, used
// on machines without a GPU, draws no colour overlay effect, so the picture is drawn as shapes.
Shape {
    id: glyph

    property color color: "#8e8e93"

    width: 14
    height: 14
    layer.enabled: true
    layer.samples: 4

    // The picture is 16 × 16.
    transform: Scale {
        xScale: glyph.width / 16
        yScale: glyph.height / 16
    }

    ShapePath {
        strokeColor: glyph.color
        strokeWidth: 1.3
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        joinStyle: ShapePath.RoundJoin
        PathSvg { path: "M2.5 4 H13.5 M6 4 V2.5 H10 V4 M3.8 4 L4.6 13.5 H11.4 L12.2 4" }
    }

    ShapePath {
        strokeColor: glyph.color
        strokeWidth: 1.2
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        PathSvg { path: "M6.6 6.5 V11 M9.4 6.5 V11" }
    }
}
