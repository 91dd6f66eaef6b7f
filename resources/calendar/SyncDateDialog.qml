import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import org.deepin.dtk 1.0 as D

// Picks the day on which a note's open todos go to the system calendar, then syncs them.
Popup {
    id: dialog

    property var appObject: null
    property bool lightTheme: true
    property string pendingNoteId: ""
    property date selectedDate: dialog.midnight(new Date())
    property int displayYear: selectedDate.getFullYear()
    property int displayMonth: selectedDate.getMonth()
    // The day the arrow keys are on; Enter or Space picks it.
    property date focusedDate: selectedDate

    // The notes whose sync this dialog started and whose message it still owes the main window.
    property var __awaitedNoteIds: []
    readonly property bool syncing: appObject !== null && appObject.calendarSyncNoteIds.indexOf(pendingNoteId) >= 0

    signal syncCompleted(string message)

    readonly property color __titleColor: lightTheme ? "#1f2937" : "#f1f3f5"
    readonly property color __monthColor: lightTheme ? "#263244" : "#f1f3f5"
    readonly property color __separatorColor: lightTheme ? "#e8edf3" : "#3c3e43"
    // Cells before the 1st of the shown month, in weeks starting on Monday.
    readonly property int __mondayOffset: (new Date(displayYear, displayMonth, 1).getDay() + 6) % 7

    function midnight(day: date): date {
        return new Date(day.getFullYear(), day.getMonth(), day.getDate())
    }

    function openForNote(noteId: string) {
        pendingNoteId = noteId
        selectedDate = midnight(new Date())
        displayYear = selectedDate.getFullYear()
        displayMonth = selectedDate.getMonth()
        focusedDate = selectedDate
        open()
    }

    function changeMonth(delta: int) {
        const month = displayMonth + delta
        displayYear += Math.floor(month / 12)
        displayMonth = (month % 12 + 12) % 12
    }

    function isoDate(day: date): string {
        const pad = value => (value < 10 ? "0" : "") + value
        return day.getFullYear() + "-" + pad(day.getMonth() + 1) + "-" + pad(day.getDate())
    }

    function cellDate(index: int): date {
        return new Date(displayYear, displayMonth, index - __mondayOffset + 1)
    }

    function selectDate(day: date) {
        selectedDate = midnight(day)
        focusDate(day)
    }

    function focusDate(day: date) {
        focusedDate = midnight(day)
        if (day.getFullYear() !== displayYear || day.getMonth() !== displayMonth) {
            displayYear = day.getFullYear()
            displayMonth = day.getMonth()
        }
    }

    function sameDay(first: date, second: date): bool {
        return first.getFullYear() === second.getFullYear() && first.getMonth() === second.getMonth()
            && first.getDate() === second.getDate()
    }

    function fullDate(day: date): string {
        return day.getFullYear() + "年" + (day.getMonth() + 1) + "月" + day.getDate() + "日"
    }

    // The same day of another month, or that month's last day when it is shorter.
    function monthsAway(day: date, delta: int): date {
        const first = new Date(day.getFullYear(), day.getMonth() + delta, 1)
        const length = new Date(first.getFullYear(), first.getMonth() + 1, 0).getDate()
        return new Date(first.getFullYear(), first.getMonth(), Math.min(day.getDate(), length))
    }

    function daysAway(day: date, delta: int): date {
        return new Date(day.getFullYear(), day.getMonth(), day.getDate() + delta)
    }

    // Enter on the picked day is the dialog's default action; on another day it picks that day.
    function activateFocusedDay() {
        if (!sameDay(focusedDate, selectedDate))
            selectDate(focusedDate)
        else if (syncButton.enabled)
            syncNow()
    }

    // The calendar may take seconds: the dialog shows the sync running and closes when it ends;
    // closed earlier, it still hands the message on.
    function syncNow() {
        const refusal = appObject.syncNoteTodosToSystemCalendarOnDate(pendingNoteId, isoDate(selectedDate))
        if (refusal !== "") {
            close()
            syncCompleted(refusal)
            return
        }
        __awaitedNoteIds = __awaitedNoteIds.concat([pendingNoteId])
    }

    Connections {
        target: dialog.appObject

        function onCalendarSyncFinished(noteId: string, message: string) {
            const index = dialog.__awaitedNoteIds.indexOf(noteId)
            if (index < 0)
                return
            dialog.__awaitedNoteIds = dialog.__awaitedNoteIds.filter(id => id !== noteId)
            if (dialog.opened && dialog.pendingNoteId === noteId)
                dialog.close()
            dialog.syncCompleted(message)
        }
    }

    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: 440
    height: 462
    padding: 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape

    onOpened: dayGrid.forceActiveFocus()

    // The dimming keeps to the main window's rounded corners rather than darkening the desktop there.
    Overlay.modal: Rectangle {
        radius: 12
        color: "#660f172a"
    }

    background: Rectangle {
        radius: 14
        color: dialog.lightTheme ? "#ffffff" : "#252629"
        border.width: 1
        border.color: dialog.lightTheme ? "#d6dee8" : "#46484d"
    }

    // The content is a child rather than the deferred contentItem, whose ids would defeat the
    // deferral; the popup's own content item holds it. A screen reader knows the dialog by it.
    Item {
        objectName: "syncDateDialogContent"
        anchors.fill: parent
        Accessible.role: Accessible.Dialog
        Accessible.name: "选择同步日期"

        Text {
            x: 24
            y: 19
            text: "选择同步日期"
            color: dialog.__titleColor
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }

        D.IconButton {
            id: closeButton
            objectName: "syncDateCloseButton"
            x: parent.width - width
            y: 0
            width: 50
            height: 50
            padding: 0
            icon.name: "window_close"
            icon.width: 50
            icon.height: 50
            icon.color: dialog.__titleColor
            Accessible.name: "关闭"
            onClicked: dialog.close()

            DialogFocusRing {
                lightTheme: dialog.lightTheme
                anchors.margins: 2
            }

            background: Shape {
                ShapePath {
                    strokeWidth: -1
                    fillColor: {
                        const alpha = closeButton.pressed ? 0.15 : (closeButton.hovered ? 0.1 : 0)
                        return dialog.lightTheme ? Qt.rgba(0, 0, 0, alpha) : Qt.rgba(1, 1, 1, alpha)
                    }
                    startX: 0
                    startY: 0
                    PathLine { x: 36; y: 0 }
                    PathQuad { x: 50; y: 14; controlX: 50; controlY: 0 }
                    PathLine { x: 50; y: 50 }
                    PathLine { x: 0; y: 50 }
                    PathLine { x: 0; y: 0 }
                }
            }
        }

        Rectangle {
            y: 63
            width: parent.width
            height: 1
            color: dialog.__separatorColor
        }

        Item {
            x: 24
            y: 82
            width: 392
            height: 306

            D.IconButton {
                objectName: "previousMonthButton"
                x: 16
                y: 12
                icon.name: "arrow_ordinary_left"
                icon.color: dialog.__monthColor
                Accessible.name: "上个月"
                onClicked: dialog.changeMonth(-1)

                DialogFocusRing {
                    lightTheme: dialog.lightTheme
                }
            }

            Text {
                objectName: "monthTitle"
                x: 112
                y: 18
                width: 168
                height: 24
                text: dialog.displayYear + "年" + (dialog.displayMonth + 1) + "月"
                color: dialog.__monthColor
                font.pixelSize: 15
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            D.IconButton {
                objectName: "nextMonthButton"
                x: 340
                y: 12
                icon.name: "arrow_ordinary_right"
                icon.color: dialog.__monthColor
                Accessible.name: "下个月"
                onClicked: dialog.changeMonth(1)

                DialogFocusRing {
                    lightTheme: dialog.lightTheme
                }
            }

            Grid {
                id: dayGrid
                objectName: "dayGrid"
                x: 16
                y: 58
                width: 360
                columns: 7
                columnSpacing: 4
                rowSpacing: 2
                activeFocusOnTab: true
                Accessible.role: Accessible.Grouping
                Accessible.name: dialog.displayYear + "年" + (dialog.displayMonth + 1) + "月"

                Keys.onPressed: event => {
                    const day = dialog.focusedDate
                    const moves = {
                        [Qt.Key_Left]: () => dialog.daysAway(day, -1),
                        [Qt.Key_Right]: () => dialog.daysAway(day, 1),
                        [Qt.Key_Up]: () => dialog.daysAway(day, -7),
                        [Qt.Key_Down]: () => dialog.daysAway(day, 7),
                        [Qt.Key_PageUp]: () => dialog.monthsAway(day, -1),
                        [Qt.Key_PageDown]: () => dialog.monthsAway(day, 1),
                        [Qt.Key_Home]: () => new Date(day.getFullYear(), day.getMonth(), 1),
                        [Qt.Key_End]: () => new Date(day.getFullYear(), day.getMonth() + 1, 0),
                    }
                    if (event.modifiers === Qt.NoModifier && moves[event.key] !== undefined) {
                        dialog.focusDate(moves[event.key]())
                        event.accepted = true
                    } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                        dialog.activateFocusedDay()
                        event.accepted = true
                    }
                }

                Repeater {
                    model: ["周一", "周二", "周三", "周四", "周五", "周六", "周日"]

                    Text {
                        required property string modelData
                        width: 48
                        height: 28
                        text: modelData
                        color: dialog.lightTheme ? "#7b8797" : "#aeb5be"
                        font.pixelSize: 12
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }

                Repeater {
                    model: 42

                    Rectangle {
                        id: cell

                        required property int index
                        readonly property date day: dialog.cellDate(index)
                        readonly property bool shownMonth: day.getMonth() === dialog.displayMonth
                        readonly property bool selected: dialog.sameDay(day, dialog.selectedDate)
                        readonly property bool keyboardFocused: dayGrid.activeFocus && dialog.sameDay(day, dialog.focusedDate)

                        objectName: "dayCell_" + index
                        width: 48
                        height: 30
                        radius: 15
                        color: selected ? "#4d89f5"
                            : (cellArea.containsMouse ? (dialog.lightTheme ? "#edf3fc" : "#3d4653") : "transparent")
                        Accessible.role: Accessible.Button
                        Accessible.name: dialog.fullDate(day)
                        Accessible.selectable: true
                        Accessible.selected: selected
                        Accessible.focusable: true
                        Accessible.focused: keyboardFocused
                        Accessible.onPressAction: dialog.selectDate(cell.day)

                        // The keyboard's day: a ring round the cell, or inside the picked day's fill.
                        Rectangle {
                            objectName: "dayFocusRing"
                            anchors.fill: parent
                            anchors.margins: cell.selected ? 2 : -1
                            visible: cell.keyboardFocused
                            radius: height / 2
                            color: "transparent"
                            border.width: 2
                            border.color: cell.selected ? "#ffffff" : (dialog.lightTheme ? "#0068d6" : "#5cb8ff")
                        }

                        Text {
                            anchors.centerIn: parent
                            text: cell.day.getDate()
                            font.pixelSize: 13
                            font.weight: cell.selected ? Font.DemiBold : Font.Normal
                            color: cell.selected ? "#ffffff"
                                : cell.shownMonth ? (dialog.lightTheme ? "#334155" : "#e7e9ec")
                                : (dialog.lightTheme ? "#a8b0bb" : "#747b84")
                        }

                        MouseArea {
                            id: cellArea
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: dialog.selectDate(cell.day)
                        }
                    }
                }
            }
        }

        Rectangle {
            y: 400
            width: parent.width
            height: 1
            color: dialog.__separatorColor
        }

        D.Button {
            objectName: "syncCancelButton"
            x: 220
            y: 414
            width: 88
            height: 36
            text: "取消"
            onClicked: dialog.close()

            DialogFocusRing {
                lightTheme: dialog.lightTheme
            }
        }

        D.RecommandButton {
            id: syncButton
            objectName: "syncNowButton"
            x: 320
            y: 414
            width: 96
            height: 36
            text: dialog.syncing ? "正在同步…" : "马上同步"
            enabled: dialog.pendingNoteId !== "" && !dialog.syncing
            onClicked: dialog.syncNow()

            DialogFocusRing {
                lightTheme: dialog.lightTheme
            }
        }
    }
}
