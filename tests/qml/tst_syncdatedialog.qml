import QtQuick
import QtTest
import Quillet

// The sync date dialog as the main window uses it: opened for a note, a day picked on the
// Monday-first month grid, and the sync handed to the application with that day's date.
Item {
    id: scene
    width: 960
    height: 680

    // The application's side: a sync starts and ends later, unless it is turned down at once.
    QtObject {
        id: recorder
        property var calls: []
        property var calendarSyncNoteIds: []
        property string refusal: ""

        signal calendarSyncFinished(string noteId, string message)

        function syncNoteTodosToSystemCalendarOnDate(noteId, date) {
            calls = calls.concat([[noteId, date]])
            if (refusal === "")
                calendarSyncNoteIds = calendarSyncNoteIds.concat([noteId])
            return refusal
        }

        function finish(noteId, message) {
            calendarSyncNoteIds = calendarSyncNoteIds.filter(id => id !== noteId)
            calendarSyncFinished(noteId, message)
        }
    }

    Component {
        id: dialogComponent
        SyncDateDialog {
            appObject: recorder
        }
    }

    SignalSpy {
        id: completedSpy
        signalName: "syncCompleted"
    }

    TestCase {
        name: "SyncDateDialog"
        when: windowShown

        property var dialog: null

        function init() {
            failOnWarning(/.*/)
            recorder.calls = []
            recorder.calendarSyncNoteIds = []
            recorder.refusal = ""
            dialog = createTemporaryObject(dialogComponent, scene)
            verify(dialog)
            completedSpy.clear()
            completedSpy.target = dialog
        }

        function cleanup() {
            const count = warningLog.count
            const text = warningLog.text
            warningLog.clear()
            compare(count, 0, text)
        }

        function openOn(noteId) {
            dialog.openForNote(noteId)
            tryCompare(dialog, "opened", true)
        }

        function show(year, month) {
            dialog.displayYear = year
            dialog.displayMonth = month
        }

        function cell(index) {
            const item = findChild(dialog.contentItem, "dayCell_" + index)
            verify(item, "cell " + index)
            return item
        }

        function button(name) {
            const item = findChild(dialog.contentItem, name)
            verify(item, name)
            return item
        }

        function dayText(index) {
            return cell(index).day.getDate()
        }

        function test_opensCentredOnToday() {
            openOn("1700000000000")
            const today = new Date()
            compare(dialog.pendingNoteId, "1700000000000")
            compare(dialog.selectedDate.getFullYear(), today.getFullYear())
            compare(dialog.selectedDate.getMonth(), today.getMonth())
            compare(dialog.selectedDate.getDate(), today.getDate())
            compare(dialog.selectedDate.getHours(), 0)
            compare(dialog.displayYear, today.getFullYear())
            compare(dialog.displayMonth, today.getMonth())
            compare(dialog.width, 440)
            compare(dialog.height, 462)
            compare(dialog.x, 260)
            compare(dialog.y, 109)
            verify(dialog.modal)
            compare(findChild(dialog.contentItem, "monthTitle").text,
                    today.getFullYear() + "年" + (today.getMonth() + 1) + "月")
        }

        function test_monthGridStartsOnMonday_data() {
            return [
                { tag: "June 2026 starts on a Monday", year: 2026, month: 5, first: [1, 2, 3], last: 12 },
                { tag: "March 2026 starts on a Sunday", year: 2026, month: 2, first: [23, 24, 25, 26, 27, 28, 1], last: 5 },
                { tag: "February 2027 starts on a Monday", year: 2027, month: 1, first: [1], last: 14 },
            ]
        }

        function test_monthGridStartsOnMonday(data) {
            openOn("1")
            show(data.year, data.month)
            for (let i = 0; i < data.first.length; ++i)
                compare(dayText(i), data.first[i], "cell " + i)
            compare(dayText(41), data.last)
            verify(cell(data.first.length - 1).shownMonth)
        }

        function test_clickOnANeighbouringDaySwitchesTheMonth() {
            openOn("1")
            show(2026, 2)
            const nextMonthCell = cell(41)
            verify(!nextMonthCell.shownMonth)
            compare(nextMonthCell.day.getDate(), 5)
            mouseClick(nextMonthCell)
            compare(dialog.displayYear, 2026)
            compare(dialog.displayMonth, 3)
            compare(dialog.isoDate(dialog.selectedDate), "2026-04-05")
            compare(findChild(dialog.contentItem, "monthTitle").text, "2026年4月")
            // April 2026 starts on a Wednesday.
            const selected = cell(2 + 4)
            compare(selected.day.getDate(), 5)
            verify(selected.selected)
            compare(selected.color, Qt.color("#4d89f5"))
        }

        function test_monthButtonsRollOverTheYear_data() {
            return [
                { tag: "back from January", button: "previousMonthButton", year: 2026, month: 0, expectedYear: 2025, expectedMonth: 11 },
                { tag: "on from December", button: "nextMonthButton", year: 2025, month: 11, expectedYear: 2026, expectedMonth: 0 },
                { tag: "on within a year", button: "nextMonthButton", year: 2026, month: 4, expectedYear: 2026, expectedMonth: 5 },
            ]
        }

        function test_monthButtonsRollOverTheYear(data) {
            openOn("1")
            show(data.year, data.month)
            mouseClick(button(data.button))
            compare(dialog.displayYear, data.expectedYear)
            compare(dialog.displayMonth, data.expectedMonth)
        }

        function test_syncSendsThePickedDay() {
            openOn("1700000000000")
            show(2026, 2)
            mouseClick(cell(6 + 4))
            mouseClick(button("syncNowButton"))
            compare(recorder.calls.length, 1)
            compare(recorder.calls[0][0], "1700000000000")
            compare(recorder.calls[0][1], "2026-03-05")
            // The dialog shows the sync running until it ends.
            compare(completedSpy.count, 0)
            verify(dialog.visible)
            compare(button("syncNowButton").text, "正在同步…")
            verify(!button("syncNowButton").enabled)
            recorder.finish("1700000000000", "已同步 2 条到系统日历")
            compare(completedSpy.count, 1)
            compare(completedSpy.signalArguments[0][0], "已同步 2 条到系统日历")
            tryCompare(dialog, "visible", false)
            compare(button("syncNowButton").text, "马上同步")
        }

        function test_turnedDownSyncClosesAtOnce() {
            recorder.refusal = "未找到待办窗口"
            openOn("1700000000000")
            mouseClick(button("syncNowButton"))
            compare(completedSpy.count, 1)
            compare(completedSpy.signalArguments[0][0], "未找到待办窗口")
            tryCompare(dialog, "visible", false)
        }

        function test_closedDialogStillHandsOnTheMessage() {
            openOn("1700000000000")
            mouseClick(button("syncNowButton"))
            mouseClick(button("syncCancelButton"))
            tryCompare(dialog, "visible", false)
            // Another note's sync is none of this dialog's business.
            recorder.finish("1800000000000", "已同步 1 条到系统日历")
            compare(completedSpy.count, 0)
            recorder.finish("1700000000000", "已同步 2 条，1 条失败")
            compare(completedSpy.count, 1)
            compare(completedSpy.signalArguments[0][0], "已同步 2 条，1 条失败")
        }

        function test_reopeningStartsOnToday() {
            openOn("1")
            show(2020, 1)
            mouseClick(cell(10))
            mouseClick(button("syncCancelButton"))
            tryCompare(dialog, "visible", false)
            openOn("2")
            const today = new Date()
            compare(dialog.isoDate(dialog.selectedDate), dialog.isoDate(today))
            compare(dialog.displayMonth, today.getMonth())
            compare(dialog.pendingNoteId, "2")
        }

        function test_onlyTheButtonsAndEscapeClose_data() {
            return [
                { tag: "cancel", closer: "syncCancelButton" },
                { tag: "close button", closer: "syncDateCloseButton" },
                { tag: "escape", closer: "" },
            ]
        }

        function test_onlyTheButtonsAndEscapeClose(data) {
            openOn("1")
            mouseClick(scene, 20, 20)
            verify(dialog.opened, "a click outside keeps the dialog open")
            if (data.closer === "")
                keyClick(Qt.Key_Escape)
            else
                mouseClick(button(data.closer))
            tryCompare(dialog, "visible", false)
            compare(recorder.calls.length, 0)
            compare(completedSpy.count, 0)
        }

        function test_syncNeedsANote() {
            openOn("")
            const syncButton = button("syncNowButton")
            verify(!syncButton.enabled)
            mouseClick(syncButton)
            compare(recorder.calls.length, 0)
            verify(dialog.opened)
        }

        function test_closeButtonLooks() {
            openOn("1")
            const close = button("syncDateCloseButton")
            compare(close.width, 50)
            compare(close.height, 50)
            compare(close.x, 390)
            compare(close.Accessible.name, "关闭")
            compare(button("previousMonthButton").Accessible.name, "上个月")
            compare(button("nextMonthButton").Accessible.name, "下个月")
        }

        // The one cell the keyboard is on.
        function focusedCell() {
            let found = null
            for (let i = 0; i < 42; ++i) {
                if (cell(i).keyboardFocused) {
                    verify(found === null, "one focused cell")
                    found = cell(i)
                }
            }
            verify(found, "a focused cell")
            return found
        }

        function test_keyboardOpensOnTheDaysAndEscapeCancels() {
            openOn("1700000000000")
            tryVerify(() => findChild(dialog.contentItem, "dayGrid").activeFocus, 5000, "the days have the focus")
            const today = new Date()
            const todayCell = focusedCell()
            compare(dialog.isoDate(todayCell.day), dialog.isoDate(today))
            verify(findChild(todayCell, "dayFocusRing").visible, "the focused day shows its ring")
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
            compare(recorder.calls.length, 0)
            compare(completedSpy.count, 0)
            compare(dialog.isoDate(dialog.selectedDate), dialog.isoDate(today))
        }

        function test_returnSyncsTheDayPickedByKeys() {
            openOn("1700000000000")
            tryVerify(() => findChild(dialog.contentItem, "dayGrid").activeFocus, 5000)
            const today = new Date()
            for (let i = 0; i < 3; ++i)
                keyClick(Qt.Key_Right)
            keyClick(Qt.Key_PageDown)
            // The keys move the focus only; Return picks the focused day, then syncs it.
            compare(dialog.isoDate(dialog.selectedDate), dialog.isoDate(today))
            keyClick(Qt.Key_Return)
            compare(recorder.calls.length, 0)
            keyClick(Qt.Key_Return)
            compare(recorder.calls.length, 1)
            const ahead = dialog.monthsAway(new Date(today.getFullYear(), today.getMonth(), today.getDate() + 3), 1)
            compare(recorder.calls[0][1], dialog.isoDate(ahead))
        }

        function test_returnOnOpeningSyncsToday() {
            openOn("1700000000000")
            tryVerify(() => findChild(dialog.contentItem, "dayGrid").activeFocus, 5000)
            keyClick(Qt.Key_Return)
            compare(recorder.calls.length, 1)
            compare(recorder.calls[0][1], dialog.isoDate(new Date()))
        }

        function test_arrowKeysMoveTheFocusedDay_data() {
            return [
                { tag: "left a day over the month start", key: Qt.Key_Left, from: [2027, 0, 1], to: "2026-12-31" },
                { tag: "right a day", key: Qt.Key_Right, from: [2027, 0, 5], to: "2027-01-06" },
                { tag: "up a week", key: Qt.Key_Up, from: [2027, 0, 5], to: "2026-12-29" },
                { tag: "down a week", key: Qt.Key_Down, from: [2027, 0, 28], to: "2027-02-04" },
                { tag: "page up keeps the day", key: Qt.Key_PageUp, from: [2027, 2, 15], to: "2027-02-15" },
                { tag: "page down to a shorter month", key: Qt.Key_PageDown, from: [2027, 0, 31], to: "2027-02-28" },
                { tag: "home is the month's first", key: Qt.Key_Home, from: [2027, 0, 17], to: "2027-01-01" },
                { tag: "end is the month's last", key: Qt.Key_End, from: [2027, 1, 3], to: "2027-02-28" },
            ]
        }

        function test_arrowKeysMoveTheFocusedDay(data) {
            openOn("1")
            tryVerify(() => findChild(dialog.contentItem, "dayGrid").activeFocus, 5000)
            dialog.focusDate(new Date(data.from[0], data.from[1], data.from[2]))
            keyClick(data.key)
            compare(dialog.isoDate(dialog.focusedDate), data.to)
            compare(dialog.displayYear + "-" + (dialog.displayMonth + 1), data.to.slice(0, 4) + "-" + Number(data.to.slice(5, 7)))
            // The focused cell is the one the ring and a screen reader show.
            const focused = focusedCell()
            compare(dialog.isoDate(focused.day), data.to)
            verify(focused.Accessible.focused)
            verify(findChild(focused, "dayFocusRing").visible)
            keyClick(Qt.Key_Space)
            compare(dialog.isoDate(dialog.selectedDate), data.to)
        }

        function test_tabFollowsTheLayout() {
            openOn("1")
            tryVerify(() => findChild(dialog.contentItem, "dayGrid").activeFocus, 5000)
            const order = ["syncCancelButton", "syncNowButton", "syncDateCloseButton", "previousMonthButton",
                           "nextMonthButton", "dayGrid"]
            for (const name of order) {
                keyClick(Qt.Key_Tab)
                verify(findChild(dialog.contentItem, name).activeFocus, name + " after Tab")
            }
            keyClick(Qt.Key_Tab)
            verify(button("syncCancelButton").activeFocus)
            keyClick(Qt.Key_Backtab)
            verify(findChild(dialog.contentItem, "dayGrid").activeFocus)
        }

        function test_keysWorkTheFocusedButton_data() {
            return [
                { tag: "return on next month", name: "nextMonthButton", key: Qt.Key_Return, month: 1 },
                { tag: "space on previous month", name: "previousMonthButton", key: Qt.Key_Space, month: -1 },
                { tag: "return on cancel", name: "syncCancelButton", key: Qt.Key_Return, closes: true },
                { tag: "space on close", name: "syncDateCloseButton", key: Qt.Key_Space, closes: true },
                { tag: "return on sync", name: "syncNowButton", key: Qt.Key_Return, syncs: true },
            ]
        }

        function test_keysWorkTheFocusedButton(data) {
            openOn("1")
            show(2027, 5)
            button(data.name).forceActiveFocus(Qt.TabFocusReason)
            keyClick(data.key)
            if (data.closes)
                tryCompare(dialog, "visible", false)
            else
                verify(dialog.visible)
            compare(recorder.calls.length, data.syncs ? 1 : 0)
            if (data.month !== undefined)
                compare(dialog.displayMonth, 5 + data.month)
        }

        function test_cellsAreNamedForScreenReaders() {
            openOn("1")
            show(2027, 0)
            // January 2027 starts on a Friday: its 5th is the ninth cell.
            compare(cell(8).Accessible.name, "2027年1月5日")
            compare(cell(8).Accessible.role, Accessible.Button)
            const content = findChild(dialog.contentItem, "syncDateDialogContent")
            compare(content.Accessible.name, "选择同步日期")
            compare(content.Accessible.role, Accessible.Dialog)
            compare(findChild(dialog.contentItem, "dayGrid").Accessible.name, "2027年1月")
            mouseClick(cell(8))
            verify(cell(8).Accessible.selected)
            verify(!cell(9).Accessible.selected)
        }

        function test_darkTheme() {
            dialog.lightTheme = false
            openOn("1")
            compare(dialog.background.color, Qt.color("#252629"))
            compare(dialog.background.border.color, Qt.color("#46484d"))
        }
    }
}
