import QtQuick
import QtQuick.Controls
import org.deepin.dtk 1.0 as D
import Quillet
import "SearchText.js" as SearchText

// The main window's state and rules: the search, the selection, the theme's colours, the
// messages. MainWindow lays its parts out over it; the parts read the window through this
// type, as they cannot name the type that creates them. Closing only hides it; the host builds
// a fresh scene when the hidden window is asked for again.
D.ApplicationWindow {
    id: root

    objectName: "listWindow"
    width: 960
    height: 680
    minimumWidth: 860
    minimumHeight: 600
    visible: false
    title: "Quillet待办"
    color: "transparent"
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowMinimizeButtonHint | Qt.WindowMaximizeButtonHint
           | Qt.WindowCloseButtonHint

    D.DWindow.enabled: true
    D.DWindow.alphaBufferSize: 8
    D.DWindow.enableBlurWindow: true
    D.DWindow.themeType: app.theme === "system" ? D.ApplicationHelper.UnknownType
                       : lightTheme ? D.ApplicationHelper.LightType : D.ApplicationHelper.DarkType

    // What the search field holds; "" means no search.
    property string searchTerm: ""
    // The notes that match the search, in list order: a model that follows the notes and the
    // search itself and gives the list only the rows it shows.
    readonly property var notesModel: app.notesListModel
    // The note shown in the detail pane; "" for none.
    property string selectedNoteId: ""
    property bool sidebarSummaryMenuOpen: false
    // The note the delete dialog asks about.
    property string contextDeleteNoteId: ""
    property string contextDeleteNoteTitle: ""
    // The detail pane's todo editor that has the focus, or null.
    property Item activeTodoEdit: null

    readonly property bool lightTheme: app.isLightTheme(app.theme, D.DTK.themeType)
    readonly property string iconTone: lightTheme ? "dark" : "light"
    // The strengths as the settings table reads them: within 0 to 1, the right panel within
    // the range of its slider.
    readonly property real windowOpacity: app.mainWindowOpacity
    readonly property real wallpaperBlur: app.mainWallpaperBlur
    readonly property real rightPanelOpacity: app.settingEntries.mainRightPanelOpacity.value
    readonly property real rightPanelLightTint: Math.max(0, rightPanelOpacity - 0.16)
    readonly property real rightPanelDarkTint: rightPanelOpacity

    readonly property color windowColor: lightTheme ? Qt.rgba(235 / 255, 244 / 255, 1, Math.min(1, windowOpacity + 0.02))
                                                    : Qt.rgba(16 / 255, 19 / 255, 22 / 255, Math.min(1, windowOpacity + 0.08))
    readonly property color cardHoverColor: lightTheme ? Qt.rgba(1, 1, 1, 0.56) : Qt.rgba(1, 1, 1, 0.09)
    readonly property color lineColor: lightTheme ? Qt.rgba(0, 0, 0, 0.085) : Qt.rgba(1, 1, 1, 0.105)
    readonly property color textColor: lightTheme ? "#252525" : "#f3f4f4"
    readonly property color mutedColor: lightTheme ? Qt.rgba(0, 0, 0, 0.56) : "#9aa2a6"
    readonly property color sidebarMutedColor: lightTheme ? mutedColor : "#cfd4d8"
    readonly property color weakColor: lightTheme ? Qt.rgba(0, 0, 0, 0.34) : "#6f777b"
    readonly property color placeholderColor: lightTheme ? weakColor : "#a8b0b5"
    readonly property color selectedColor: lightTheme ? Qt.rgba(1, 196 / 255, 48 / 255, 0.36) : Qt.rgba(1, 181 / 255, 32 / 255, 0.26)
    readonly property color glassControlColor: Qt.rgba(1, 1, 1, lightTheme ? 0.34 : 0.055)
    readonly property color glassControlHoverColor: Qt.rgba(1, 1, 1, lightTheme ? 0.46 : 0.08)
    readonly property color glassControlFocusColor: Qt.rgba(1, 1, 1, lightTheme ? 0.58 : 0.12)
    readonly property color glassControlBorderColor: lightTheme ? Qt.rgba(0, 0, 0, 0.075) : Qt.rgba(1, 1, 1, 0.105)
    readonly property color glassControlBorderHoverColor: lightTheme ? Qt.rgba(0, 0, 0, 0.105) : Qt.rgba(1, 1, 1, 0.145)
    readonly property color glassControlBorderFocusColor: lightTheme ? Qt.rgba(0, 0, 0, 0.14) : Qt.rgba(1, 1, 1, 0.18)
    readonly property color accentColor: "#ffb520"
    // The ring round the control that has the keyboard focus: clear on the glass in both themes.
    readonly property color focusRingColor: lightTheme ? "#0069d9" : "#6ac7ff"
    readonly property color redColor: "#ff5f58"
    readonly property color toolbarAccentHoverColor: lightTheme ? "#168fe8" : "#59bcff"
    readonly property color toolbarAccentActiveColor: lightTheme ? "#006dff" : "#6ac7ff"
    readonly property color toolbarDangerHoverColor: lightTheme ? "#e9433c" : "#ff746e"
    readonly property color contextMenuColor: lightTheme ? Qt.rgba(245 / 255, 245 / 255, 245 / 255, 0.88)
                                                         : Qt.rgba(42 / 255, 42 / 255, 42 / 255, 0.88)
    readonly property color contextMenuBorderColor: lightTheme ? Qt.rgba(0, 0, 0, 0.08) : Qt.rgba(1, 1, 1, 0.10)
    // The delete and feedback dialogs.
    readonly property color dialogColor: lightTheme ? "#ffffff" : "#2b2c2e"
    readonly property color dialogBorderColor: lightTheme ? Qt.rgba(0, 0, 0, 0.10) : Qt.rgba(1, 1, 1, 0.10)
    readonly property color iconButtonHoverColor: lightTheme ? Qt.rgba(0, 0, 0, 0.07) : Qt.rgba(1, 1, 1, 0.12)
    readonly property color iconButtonPressedColor: lightTheme ? Qt.rgba(0, 0, 0, 0.10) : Qt.rgba(1, 1, 1, 0.16)
    readonly property color tooltipColor: lightTheme ? Qt.rgba(250 / 255, 250 / 255, 250 / 255, 0.96)
                                                     : Qt.rgba(45 / 255, 45 / 255, 45 / 255, 0.96)
    readonly property color tooltipBorderColor: lightTheme ? Qt.rgba(0, 0, 0, 0.12) : Qt.rgba(1, 1, 1, 0.14)

    function themedIcon(base: string): string {
        return "qrc:/assets/" + base + "-" + iconTone + ".svg"
    }

    // Search: the scene's term and theme applied to the rules of SearchText.js.
    function noteMatches(entry: var): bool {
        return !!entry && notesModel.indexOfNote(entry.id) >= 0
    }
    function highlightSearchText(text: var): string {
        return SearchText.highlightSearchText(text, searchTerm, lightTheme)
    }
    function containsSearchTerm(text: var): bool {
        return SearchText.containsSearchTerm(text, searchTerm)
    }
    function escapeRichText(text: var): string {
        return SearchText.escapeRichText(text)
    }
    function excerptAroundSearch(value: var, maxChars: int): string {
        return SearchText.excerptAroundSearch(value, searchTerm, maxChars)
    }
    function previewText(entry: var): string {
        return SearchText.previewText(entry, searchTerm)
    }
    function sidebarPreviewText(entry: var): string {
        return SearchText.sidebarPreviewText(entry, searchTerm)
    }
    function matchedCount(): int {
        return notesModel.count
    }
    function firstMatchingNoteId(): string {
        return notesModel.noteIdAt(0)
    }

    function setSearchTerm(text: string) {
        if (text !== searchTerm)
            searchTerm = text
        ensureSelection()
    }

    // The selected note's entry, read now, or null.
    function selectedNote(): var {
        return selectedNoteId === "" ? null : notesModel.entryFor(selectedNoteId)
    }

    function ensureSelection() {
        if (selectedNoteId === "" || notesModel.indexOfNote(selectedNoteId) < 0)
            selectedNoteId = firstMatchingNoteId()
    }

    function summarizeRange(scope: string) {
        sidebarSummaryMenuOpen = false
        notify(app.summarizeNotesRange(scope))
    }

    // Shows a message in the window; empty messages are dropped.
    function notify(message: var) {
        const text = message === undefined || message === null ? "" : String(message)
        if (text === "")
            return
        // A message the window cannot show (three are up already) still reaches the log.
        if (!D.DTK.sendMessage(root, text))
            console.log(text)
    }

    // The window opens its dialogs and ends the editing on these.
    signal calendarSyncDateRequested(string noteId)
    signal deleteDialogRequested()
    signal inputFocusClearRequested(point windowPoint)

    function chooseCalendarSyncDate(noteId: string) {
        if (noteId !== "")
            calendarSyncDateRequested(noteId)
    }

    function openDeleteDialog(noteId: string, title: string) {
        contextDeleteNoteId = noteId
        contextDeleteNoteTitle = title
        deleteDialogRequested()
    }

    // A press outside every text field ends the editing; `point` is in window coordinates.
    function clearInputFocusAt(point: point) {
        inputFocusClearRequested(point)
    }

    onSearchTermChanged: notesModel.searchTerm = searchTerm
    onClosing: close => {
        close.accepted = false
        root.hide()
    }
}
