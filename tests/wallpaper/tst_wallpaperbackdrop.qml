import QtQuick
import QtTest
import Quillet

// The wallpaper backdrop rendered and read back pixel by pixel.
Rectangle {
    id: scene
    width: 400
    height: 300
    color: "black"

    Component {
        id: backdropComponent
        WallpaperBackdrop {
            width: 400
            height: 300
        }
    }

    TestCase {
        name: "WallpaperBackdrop"
        when: windowShown

        readonly property color fallback: "#ff00ff"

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
            const backdrop = createTemporaryObject(backdropComponent, scene, properties)
            verify(backdrop)
            return backdrop
        }

        function loaded(backdrop) {
            tryCompare(backdrop, "pictureReady", true)
            return grabImage(backdrop)
        }

        function pixelNear(image, x, y, r, g, b, tolerance) {
            const c = image.pixel(x, y)
            const ok = Math.abs(c.r * 255 - r) <= tolerance && Math.abs(c.g * 255 - g) <= tolerance
                && Math.abs(c.b * 255 - b) <= tolerance
            verify(ok, "pixel (" + x + ", " + y + ") is " + Math.round(c.r * 255) + ", " + Math.round(c.g * 255)
                   + ", " + Math.round(c.b * 255) + ", expected " + r + ", " + g + ", " + b)
        }

        function onlyFallback(image) {
            for (const [x, y] of [[0, 0], [200, 150], [399, 299], [399, 0], [0, 299]])
                pixelNear(image, x, y, 255, 0, 255, 1)
        }

        function test_defaults() {
            const backdrop = make({})
            compare(backdrop.source, "")
            compare(backdrop.windowX, 0)
            compare(backdrop.windowY, 0)
            verify(Qt.colorEqual(backdrop.fallbackColor, "transparent"))
            verify(backdrop.followScreenPosition)
            compare(backdrop.blurAmount, 0)
            compare(backdrop.radius, 0)
            compare(backdrop.screenWidth, 400)
            compare(backdrop.screenHeight, 300)
            verify(backdrop.clip)
            verify(backdrop.antialiasing)
        }

        function test_placement_data() {
            return [
                { tag: "screen at the origin", geometry: Qt.rect(0, 0, 1920, 1080), wx: 300, wy: 200, follow: true,
                  x: -300, y: -200, w: 1920, h: 1080 },
                { tag: "second screen", geometry: Qt.rect(1920, 0, 1280, 1024), wx: 2000, wy: 24, follow: true,
                  x: -80, y: -24, w: 1280, h: 1024 },
                { tag: "empty geometry", geometry: Qt.rect(0, 0, 0, 0), wx: 300, wy: 200, follow: true,
                  x: -300, y: -200, w: 400, h: 300 },
                { tag: "fills the item", geometry: Qt.rect(0, 0, 1920, 1080), wx: 300, wy: 200, follow: false,
                  x: 0, y: 0, w: 400, h: 300 },
            ]
        }

        function test_placement(data) {
            const backdrop = make({ source: fixtures.greenPicture, screenGeometry: data.geometry, windowX: data.wx,
                                    windowY: data.wy, followScreenPosition: data.follow })
            const picture = findChild(backdrop, "picture")
            compare(picture.x, data.x)
            compare(picture.y, data.y)
            compare(picture.width, data.w)
            compare(picture.height, data.h)
        }

        function test_regionBehindTheWindow() {
            // The window at (300, 200) shows the picture from (300, 200) on.
            const backdrop = make({ source: fixtures.positionPicture, screenGeometry: Qt.rect(0, 0, 1920, 1080),
                                    windowX: 300, windowY: 200, fallbackColor: fallback })
            // Drawn one to one, so each pixel is exact.
            const image = loaded(backdrop)
            pixelNear(image, 0, 0, 300 % 256, 200, 32, 0.5)
            pixelNear(image, 100, 150, 400 % 256, 350 % 256, 32 + 1, 0.5)
            pixelNear(image, 399, 299, 699 % 256, 499 % 256, 64 + 1, 0.5)

            // It moves with the window.
            backdrop.windowX = 1000
            backdrop.windowY = 600
            const moved = grabImage(backdrop)
            pixelNear(moved, 0, 0, 1000 % 256, 600 % 256, 96 + 2, 0.5)
        }

        function test_fallbackForAnEmptySource() {
            onlyFallback(grabImage(make({ fallbackColor: fallback })))
        }

        function test_fallbackWhileLoadingAndAfterAChange() {
            const backdrop = make({ fallbackColor: fallback, followScreenPosition: false })
            backdrop.source = fixtures.greenPicture
            verify(!backdrop.pictureReady)
            onlyFallback(grabImage(backdrop))
            pixelNear(loaded(backdrop), 200, 150, 0, 200, 0, 2)

            backdrop.source = fixtures.edgePicture
            onlyFallback(grabImage(backdrop))
            pixelNear(loaded(backdrop), 350, 150, 255, 255, 255, 2)
        }

        function test_fallbackForABrokenSource() {
            ignoreWarning(/Cannot open/)
            const backdrop = make({ fallbackColor: fallback, source: "file:///no/such/picture.png" })
            tryVerify(() => warningLog.count > 0)
            verify(warningLog.text.indexOf("Cannot open") >= 0, warningLog.text)
            warningLog.clear()
            onlyFallback(grabImage(backdrop))
        }

        function test_blur_data() {
            return [
                { tag: "0.3 blurs", amount: 0.3, radius: 19.2, blurred: true },
                { tag: "0.005 stays sharp", amount: 0.005, radius: 0.32, blurred: false },
                { tag: "radius 0.5 stays sharp", amount: 0.5 / 64, radius: 0.5, blurred: false },
                { tag: "above 1 is clamped", amount: 3, radius: 64, blurred: true },
                { tag: "below 0 is clamped", amount: -1, radius: 0, blurred: false },
            ]
        }

        function test_blur(data) {
            const backdrop = make({ source: fixtures.edgePicture, followScreenPosition: false,
                                    blurAmount: data.amount, fallbackColor: fallback })
            fuzzyCompare(backdrop.blurRadius, data.radius, 1e-9)
            const image = loaded(backdrop)
            // Without shader effects the picture is shown sharp instead of not at all.
            const blurred = data.blurred && backdrop.GraphicsInfo.api !== GraphicsInfo.Software
            compare(backdrop.effectsAvailable, backdrop.GraphicsInfo.api !== GraphicsInfo.Software)
            compare(backdrop.blurred, blurred)
            compare(findChild(backdrop, "picture").visible, !blurred)
            compare(findChild(backdrop, "blur").visible, blurred)
            const left = image.pixel(196, 150).r * 255
            const right = image.pixel(204, 150).r * 255
            if (blurred) {
                verify(left > 20 && right < 235, "edge " + left + " / " + right)
            } else {
                verify(left < 3 && right > 252, "edge " + left + " / " + right)
            }
        }

        function test_roundedCornersClipThePicture() {
            const backdrop = make({ source: fixtures.greenPicture, followScreenPosition: false, radius: 40,
                                    fallbackColor: fallback })
            tryCompare(backdrop, "pictureReady", true)
            const image = grabImage(scene)
            if (backdrop.effectsAvailable) {
                pixelNear(image, 1, 1, 0, 0, 0, 2)
                pixelNear(image, 398, 298, 0, 0, 0, 2)
            } else {
                pixelNear(image, 1, 1, 0, 200, 0, 2)
            }
            pixelNear(image, 200, 150, 0, 200, 0, 2)
            pixelNear(image, 200, 1, 0, 200, 0, 2)
        }
    }
}
