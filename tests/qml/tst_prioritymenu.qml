import QtQuick
import QtTest
import Quillet

Item {
    id: scene
    width: 280
    height: 200

    Component {
        id: menuComponent
        PriorityMenu {
            x: 40
            y: 60
        }
    }

    SignalSpy {
        id: selectedSpy
        signalName: "prioritySelected"
    }

    SignalSpy {
        id: closeSpy
        signalName: "closeRequested"
    }

    TestCase {
        name: "PriorityMenu"
        when: windowShown

        readonly property var values: ["red", "orange", "blue", "green", "gray"]
        readonly property var colours: ["#ff5f57", "#ffbd2e", "#1d8cf8", "#28c840", "#8e8e93"]
        property var menu: null

        function init() {
            failOnWarning(/.*/)
            menu = createTemporaryObject(menuComponent, scene)
            verify(menu)
            selectedSpy.clear()
            selectedSpy.target = menu
            closeSpy.clear()
            closeSpy.target = menu
        }

        function cleanup() {
            const count = warningLog.count
            const text = warningLog.text
            warningLog.clear()
            compare(count, 0, text)
        }

        function dot(value: string): Item {
            return findChild(menu, "priorityDot_" + value)
        }

        function highlighted(): var {
            return values.filter(value => dot(value).border.width === 2 && dot(value).opacity === 1)
        }

        function test_fiveDotsInOrder() {
            compare(menu.width, 132)
            compare(menu.height, 30)
            compare(menu.currentPriority, "gray")
            let lastX = -1
            for (let i = 0; i < values.length; ++i) {
                const item = dot(values[i])
                verify(item, values[i])
                compare(item.width, 14)
                compare(item.height, 14)
                compare(item.radius, 7)
                verify(Qt.colorEqual(item.color, colours[i]), values[i])
                verify(item.x > lastX)
                if (i > 0)
                    compare(item.x - lastX, 14 + 8)
                lastX = item.x
            }
        }

        function test_dotsAreCentred() {
            const first = dot("red").mapToItem(menu, 0, 0)
            const last = dot("gray").mapToItem(menu, 14, 14)
            compare(first.x, menu.width - last.x)
            compare(first.y, menu.height - last.y)
        }

        function test_currentPriorityIsHighlighted_data() {
            return values.map(value => ({ tag: value, current: value }))
        }

        function test_currentPriorityIsHighlighted(data) {
            menu.currentPriority = data.current
            compare(highlighted(), [data.current])
            for (const value of values) {
                if (value === data.current)
                    continue
                compare(dot(value).opacity, 0.55)
                compare(dot(value).border.width, 0)
            }
            verify(Qt.colorEqual(dot(data.current).border.color, "white"))
        }

        function test_unknownPriorityHighlightsNone() {
            menu.currentPriority = "purple"
            compare(highlighted(), [])
            menu.currentPriority = ""
            compare(highlighted(), [])
        }

        function test_clickReportsWithoutChangingCurrent() {
            menu.currentPriority = "red"
            mouseClick(dot("blue"))
            compare(selectedSpy.count, 1)
            compare(selectedSpy.signalArguments[0][0], "blue")
            compare(menu.currentPriority, "red")
            compare(highlighted(), ["red"])
            verify(menu.visible)
            mouseClick(dot("gray"))
            compare(selectedSpy.count, 2)
            compare(selectedSpy.signalArguments[1][0], "gray")
        }

        function test_hoveredFollowsThePointer() {
            mouseMove(scene, 5, 5)
            verify(!menu.hovered)
            mouseMove(menu, 4, 15)
            tryVerify(() => menu.hovered)
            mouseMove(dot("green"), 7, 7)
            verify(menu.hovered)
            mouseMove(scene, 5, 5)
            tryVerify(() => !menu.hovered)
        }

        function test_hoveredDotGrows() {
            mouseMove(dot("orange"), 7, 7)
            tryCompare(dot("orange"), "scale", 1.2, 500)
            compare(dot("red").scale, 1)
            mouseMove(scene, 5, 5)
            tryCompare(dot("orange"), "scale", 1, 500)
        }

        // Keys pressed after the menu took the focus at the current colour: which dot ends with
        // the focus, what was picked and whether the menu asked to close.
        function test_keyboard_data() {
            return [
                { tag: "focus starts at current", current: "blue", keys: [], focused: "blue", picked: "", closes: false },
                { tag: "right", current: "blue", keys: [Qt.Key_Right], focused: "green", picked: "", closes: false },
                { tag: "down", current: "blue", keys: [Qt.Key_Down], focused: "green", picked: "", closes: false },
                { tag: "left", current: "blue", keys: [Qt.Key_Left], focused: "orange", picked: "", closes: false },
                { tag: "up", current: "blue", keys: [Qt.Key_Up], focused: "orange", picked: "", closes: false },
                { tag: "right wraps", current: "gray", keys: [Qt.Key_Right], focused: "red", picked: "", closes: false },
                { tag: "left wraps", current: "red", keys: [Qt.Key_Left], focused: "gray", picked: "", closes: false },
                { tag: "enter picks", current: "gray", keys: [Qt.Key_Left, Qt.Key_Left, Qt.Key_Return], focused: "blue", picked: "blue", closes: false },
                { tag: "keypad enter picks", current: "red", keys: [Qt.Key_Right, Qt.Key_Enter], focused: "orange", picked: "orange", closes: false },
                { tag: "space picks", current: "red", keys: [Qt.Key_Space], focused: "red", picked: "red", closes: false },
                { tag: "escape closes", current: "green", keys: [Qt.Key_Right, Qt.Key_Escape], focused: "gray", picked: "", closes: true },
                { tag: "unknown current starts at first", current: "purple", keys: [], focused: "red", picked: "", closes: false },
            ]
        }

        function test_keyboard(data) {
            menu.currentPriority = data.current
            menu.focusCurrent()
            for (const key of data.keys)
                keyClick(key)
            verify(dot(data.focused).activeFocus, data.focused)
            compare(values.filter(value => dot(value).activeFocus), [data.focused])
            compare(selectedSpy.count, data.picked === "" ? 0 : 1)
            if (data.picked !== "")
                compare(selectedSpy.signalArguments[0][0], data.picked)
            compare(closeSpy.count, data.closes ? 1 : 0)
        }

        function test_dotsNameTheirColourAndTheCurrentOne() {
            menu.currentPriority = "orange"
            const names = values.map(value => dot(value).Accessible.name)
            compare(names.filter(name => name.endsWith("（当前）")).length, 1)
            verify(dot("orange").Accessible.name.endsWith("（当前）"))
            verify(dot("orange").Accessible.checked)
            verify(!dot("red").Accessible.checked)
            compare(new Set(names).size, values.length)
            for (const name of names)
                verify(name.length > 0)
        }

        function test_pillLooks() {
            const pill = findChild(menu, "menuPill")
            compare(pill.radius, 15)
            verify(Qt.colorEqual(pill.border.color, Qt.rgba(1, 1, 1, 0.20)))
            compare(pill.border.width, 1)
            verify(Qt.colorEqual(pill.color, Qt.rgba(0, 0, 0, 0.95)))
            menu.lightTheme = true
            verify(Qt.colorEqual(pill.color, Qt.rgba(40 / 255, 40 / 255, 40 / 255, 0.95)))
        }
    }
}
