import QtQuick
import "../list"

// A stand-in for the main window's scene root: the state, colours and functions the detail
// pane is given, with the dialogs and messages recorded for the tests to read.
Window {
    id: root

    width: 960
    height: 680
    color: "#c8d0d8"

    readonly property bool lightTheme: app.theme !== "dark"
    readonly property string iconTone: lightTheme ? "dark" : "light"
    readonly property real rightPanelOpacity: Math.max(0, Math.min(0.8, app.mainRightPanelOpacity))
    readonly property real rightPanelLightTint: Math.max(0, Math.min(0.8, rightPanelOpacity - 0.16))
    readonly property real rightPanelDarkTint: rightPanelOpacity

    readonly property color windowColor: lightTheme ? Qt.rgba(235 / 255, 244 / 255, 1, 0.9) : Qt.rgba(16 / 255, 19 / 255, 22 / 255, 0.9)
    readonly property color cardHoverColor: lightTheme ? Qt.rgba(1, 1, 1, 0.56) : Qt.rgba(1, 1, 1, 0.09)
    readonly property color lineColor: lightTheme ? Qt.rgba(0, 0, 0, 0.085) : Qt.rgba(1, 1, 1, 0.105)
    readonly property color textColor: lightTheme ? "#252525" : "#f3f4f4"
    readonly property color mutedColor: lightTheme ? Qt.rgba(0, 0, 0, 0.56) : "#9aa2a6"
    readonly property color sidebarMutedColor: lightTheme ? mutedColor : "#cfd4d8"
    readonly property color weakColor: lightTheme ? Qt.rgba(0, 0, 0, 0.34) : "#6f777b"
    readonly property color placeholderColor: lightTheme ? weakColor : "#a8b0b5"
    readonly property color selectedColor: lightTheme ? Qt.rgba(1, 196 / 255, 48 / 255, 0.36) : Qt.rgba(1, 181 / 255, 32 / 255, 0.26)
    readonly property color glassControlColor: lightTheme ? Qt.rgba(1, 1, 1, 0.34) : Qt.rgba(1, 1, 1, 0.055)
    readonly property color glassControlHoverColor: lightTheme ? Qt.rgba(1, 1, 1, 0.46) : Qt.rgba(1, 1, 1, 0.08)
    readonly property color glassControlFocusColor: lightTheme ? Qt.rgba(1, 1, 1, 0.58) : Qt.rgba(1, 1, 1, 0.12)
    readonly property color glassControlBorderColor: lightTheme ? Qt.rgba(0, 0, 0, 0.075) : Qt.rgba(1, 1, 1, 0.105)
    readonly property color glassControlBorderHoverColor: lightTheme ? Qt.rgba(0, 0, 0, 0.105) : Qt.rgba(1, 1, 1, 0.145)
    readonly property color glassControlBorderFocusColor: lightTheme ? Qt.rgba(0, 0, 0, 0.14) : Qt.rgba(1, 1, 1, 0.18)
    readonly property color accentColor: "#ffb520"
    readonly property color redColor: "#ff5f58"
    readonly property color toolbarAccentHoverColor: lightTheme ? "#168fe8" : "#59bcff"
    readonly property color toolbarAccentActiveColor: lightTheme ? "#006dff" : "#6ac7ff"
    readonly property color toolbarDangerHoverColor: lightTheme ? "#e9433c" : "#ff746e"
    readonly property color contextMenuColor: lightTheme ? Qt.rgba(245 / 255, 245 / 255, 245 / 255, 0.88) : Qt.rgba(42 / 255, 42 / 255, 42 / 255, 0.88)
    readonly property color contextMenuBorderColor: lightTheme ? Qt.rgba(0, 0, 0, 0.08) : Qt.rgba(1, 1, 1, 0.10)

    property string searchTerm: ""
    property string selectedNoteId: ""
    property Item activeTodoEdit: null

    // What the scene was asked to show or open, for the tests.
    property var messages: []
    property string calendarNoteId: ""
    property string deleteNoteId: ""
    property string deleteNoteTitle: ""

    function themedIcon(base: string): string {
        return "qrc:/assets/" + base + "-" + iconTone + ".svg"
    }

    function notify(message: var) {
        const text = message === undefined || message === null ? "" : String(message)
        if (text !== "")
            messages = messages.concat([text])
    }

    function chooseCalendarSyncDate(noteId: string) {
        calendarNoteId = noteId
    }

    function openDeleteDialog(noteId: string, title: string) {
        deleteNoteId = noteId
        deleteNoteTitle = title
    }

    function escapeRichText(text: string): string {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
            .replace(/"/g, "&quot;").replace(/'/g, "&#39;")
    }

    function containsSearchTerm(value: string): bool {
        const term = searchTerm.trim().toLowerCase()
        return term !== "" && String(value).toLowerCase().indexOf(term) >= 0
    }

    function highlightSearchText(text: string): string {
        const term = searchTerm.trim().toLowerCase()
        if (term === "")
            return escapeRichText(text)
        const lower = text.toLowerCase()
        let result = ""
        let cursor = 0
        let found = lower.indexOf(term, cursor)
        while (found >= 0) {
            result += escapeRichText(text.slice(cursor, found))
            result += "<span style=\"background-color:#ffe08a; color:#1f1f1f; font-weight:600;\">"
                + escapeRichText(text.slice(found, found + term.length)) + "</span>"
            cursor = found + term.length
            found = lower.indexOf(term, cursor)
        }
        return result + escapeRichText(text.slice(cursor))
    }

    function selectedNote(): var {
        return app.notesList.find(entry => entry.id === selectedNoteId) || null
    }

    function ensureSelection() {
        if (!selectedNote())
            selectedNoteId = app.notesList.length > 0 ? app.notesList[0].id : ""
    }

    function clearInputFocusAt(point: point) {
        if (detailPane.holdsInputAt(point))
            return
        detailPane.clearInputFocus()
        root.contentItem.forceActiveFocus()
    }

    onSelectedNoteIdChanged: detailPane.syncDetailTodos(true)

    Component.onCompleted: {
        ensureSelection()
        detailPane.syncDetailTodos(true)
    }

    Connections {
        target: app
        function onNotesChanged() {
            root.ensureSelection()
            detailPane.syncDetailTodos(false)
        }
    }

    TapHandler {
        onTapped: eventPoint => root.clearInputFocusAt(eventPoint.scenePosition)
    }

    DetailPane {
        id: detailPane
        objectName: "detailPane"
        x: 300
        width: parent.width - 300
        height: parent.height
        scene: root
    }
}
