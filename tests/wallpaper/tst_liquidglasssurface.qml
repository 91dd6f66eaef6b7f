import QtQuick
import QtTest
import Quillet

// The glass pane over a black scene: its fill, its fading tint and the outline of both variants.
Rectangle {
    id: scene
    width: 200
    height: 100
    color: "black"

    Component {
        id: surfaceComponent
        LiquidGlassSurface {
            width: 200
            height: 100
        }
    }

    TestCase {
        name: "LiquidGlassSurface"
        when: windowShown

        function init() {
            failOnWarning(/.*/)
        }

        function cleanup() {
            const count = warningLog.count
            const text = warningLog.text
            warningLog.clear()
            compare(count, 0, text)
        }

        function make(properties) {
            const surface = createTemporaryObject(surfaceComponent, scene, properties)
            verify(surface)
            return surface
        }

        function channel(image, x, y) {
            return image.pixel(x, y).r * 255
        }

        function test_outline_data() {
            return [
                { tag: "window, light", variant: "window", light: true, edge: 0.5, opacity: 0.24 },
                { tag: "window, dark", variant: "window", light: false, edge: 0.5, opacity: 0.10 },
                { tag: "readability, light, capped", variant: "readability", light: true, edge: 0.3, opacity: 0.18 },
                { tag: "readability, light", variant: "readability", light: true, edge: 0.1, opacity: 0.1 },
                { tag: "readability, dark, floor", variant: "readability", light: false, edge: 0.02, opacity: 0.05 },
                { tag: "readability, dark", variant: "readability", light: false, edge: 0.3, opacity: 0.3 },
            ]
        }

        function test_outline(data) {
            const surface = make({ variant: data.variant, lightTheme: data.light, edgeOpacity: data.edge,
                                   radius: 12 })
            fuzzyCompare(surface.outlineOpacity, data.opacity, 1e-9)
            const image = grabImage(surface)
            for (const [x, y] of [[0, 50], [199, 50], [100, 0], [100, 99]]) {
                const value = channel(image, x, y)
                verify(Math.abs(value - 255 * data.opacity) <= 3, "outline at " + x + ", " + y + ": " + value)
            }
            compare(channel(image, 100, 50), 0)
            // Outside the rounded corner nothing is drawn.
            compare(channel(image, 0, 0), 0)
        }

        function test_tintFillsThePaneAndFades() {
            const surface = make({ tintColor: "#336699", variant: "window", lightTheme: false })
            const first = grabImage(surface).pixel(100, 50)
            verify(Qt.colorEqual(first, "#336699"), first)

            surface.tintColor = "#ff0000"
            const starting = grabImage(surface).pixel(100, 50)
            verify(starting.r < 0.9, "the tint jumped at once: " + starting)
            tryVerify(() => Qt.colorEqual(grabImage(surface).pixel(100, 50), "#ff0000"), 2000)
        }

        function test_sceneSettingsDoNotChangeTheDrawing() {
            const surface = make({ tintColor: "#204060", variant: "readability", lightTheme: true, edgeOpacity: 0.12,
                                   radius: 16 })
            const before = grabImage(surface)
            surface.blurEnabled = false
            surface.density = 0.8
            surface.tintOpacity = 0.5
            surface.blendColor = "#ffffff"
            surface.highlightOpacity = 0.3
            surface.lensOpacity = 0.2
            surface.chromaOpacity = 0.1
            surface.thicknessOpacity = 0.4
            surface.protection = 0.6
            const after = grabImage(surface)
            for (const [x, y] of [[0, 50], [100, 0], [100, 50], [3, 3], [199, 99]])
                verify(Qt.colorEqual(before.pixel(x, y), after.pixel(x, y)), "pixel " + x + ", " + y)
        }

        function test_itemItself() {
            const surface = make({})
            verify(surface.clip)
            verify(surface.antialiasing)
            verify(!surface.blurEnabled)
            compare(surface.variant, "window")
        }
    }
}
