import QtQuick
import QtTest
import Quillet

Item {
    id: scene
    width: 280
    height: 400

    Component {
        id: toastComponent
        Toast {}
    }

    TestCase {
        name: "Toast"
        when: windowShown

        property var toast: null

        function init() {
            failOnWarning(/.*/)
            toast = createTemporaryObject(toastComponent, scene)
            verify(toast)
        }

        function cleanup() {
            const count = warningLog.count
            const text = warningLog.text
            warningLog.clear()
            compare(count, 0, text)
        }

        function test_hiddenUntilShown() {
            compare(toast.message, "")
            compare(toast.opacity, 0)
            verify(!toast.visible)
        }

        function test_messageLastsTwoPointSixSeconds() {
            const shownAt = Date.now()
            toast.show("已保存")
            compare(toast.message, "已保存")
            tryCompare(toast, "opacity", 1, 1000)
            wait(2400 - (Date.now() - shownAt))
            compare(toast.message, "已保存")
            tryCompare(toast, "message", "", 1000)
            verify(Date.now() - shownAt >= 2600, "hidden after " + (Date.now() - shownAt) + " ms")
            tryCompare(toast, "opacity", 0, 1000)
            verify(!toast.visible)
        }

        function test_noticeWrapsAndStaysLonger() {
            const shownAt = Date.now()
            const path = "/home/user/.cache/Quillet/Quillet待办/notes-rescue-20261215-171500.json"
            toast.showNotice("保存失败：Read-only file system。未保存的内容将在退出时写入 " + path)
            const label = findChild(toast, "toastLabel")
            tryCompare(toast, "opacity", 1, 1000)
            verify(label.lineCount > 1, "lines " + label.lineCount)
            verify(!label.truncated)
            verify(toast.height >= label.height + 16)
            verify(toast.width <= scene.width - 28)
            wait(4000 - (Date.now() - shownAt))
            verify(toast.message !== "")
            toast.show("已保存")
            compare(label.lineCount, 1)
            compare(toast.height, 34)
        }

        function test_longTextIsCutOnOneLine() {
            toast.show("很长的一句话".repeat(20))
            const label = findChild(toast, "toastLabel")
            tryCompare(toast, "opacity", 1, 1000)
            verify(label.truncated)
            compare(toast.height, 34)
        }

        function test_fadesInAndOutIn180ms() {
            toast.show("hello")
            verify(toast.opacity < 1)
            wait(90)
            verify(toast.opacity > 0 && toast.opacity < 1, "opacity " + toast.opacity)
            tryCompare(toast, "opacity", 1, 400)
        }

        function test_emptyTextFadesOutAtOnce() {
            toast.show("hello")
            tryCompare(toast, "opacity", 1, 1000)
            toast.show("")
            compare(toast.message, "")
            wait(60)
            verify(toast.opacity < 1, "opacity " + toast.opacity)
            tryCompare(toast, "opacity", 0, 400)
        }

        function test_newTextRestartsTheTimer() {
            toast.show("first")
            wait(2000)
            const secondAt = Date.now()
            toast.show("second")
            compare(toast.message, "second")
            wait(2000)
            // 4 s after the first text, the second one is still up.
            compare(toast.message, "second")
            tryCompare(toast, "message", "", 1200)
            verify(Date.now() - secondAt >= 2600, "hidden after " + (Date.now() - secondAt) + " ms")
        }

        function test_sizeFollowsTheText() {
            toast.show("短")
            compare(toast.height, 34)
            compare(toast.radius, 8)
            compare(toast.z, 999)
            const label = findChild(toast, "toastLabel")
            compare(toast.width, label.implicitWidth + 28)
            compare(label.font.pixelSize, 12)
            toast.show("一条很长很长很长很长很长很长很长很长很长很长很长很长很长的消息")
            compare(toast.width, scene.width - 28)
        }

        function test_widthWithoutParentIsCappedAt232() {
            const orphan = createTemporaryObject(toastComponent, null)
            orphan.show("一条很长很长很长很长很长很长很长很长很长很长很长很长很长的消息")
            compare(orphan.width, 260 - 28)
            compare(findChild(orphan, "toastLabel").elide, Text.ElideRight)
        }

        function test_lightAndDarkLooks() {
            const label = findChild(toast, "toastLabel")
            toast.lightTheme = true
            verify(Qt.colorEqual(toast.color, Qt.rgba(1, 1, 1, 0.96)))
            compare(toast.border.width, 1)
            verify(Qt.colorEqual(toast.border.color, Qt.rgba(0, 0, 0, 0.10)))
            // Text keeps 8 bits per channel.
            compare(label.color.r, 0)
            fuzzyCompare(label.color.a, 0.78, 0.003)
            toast.lightTheme = false
            verify(Qt.colorEqual(toast.color, Qt.rgba(0, 0, 0, 0.82)))
            verify(Qt.colorEqual(toast.border.color, Qt.rgba(1, 1, 1, 0.08)))
            verify(Qt.colorEqual(label.color, "white"))
        }
    }
}
