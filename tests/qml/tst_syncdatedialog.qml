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

        function test_darkTheme() {
            dialog.lightTheme = false
            openOn("1")
            compare(dialog.background.color, Qt.color("#252629"))
            compare(dialog.background.border.color, Qt.color("#46484d"))
        }
    }
}
