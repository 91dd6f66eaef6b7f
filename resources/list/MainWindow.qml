import QtQuick
import QtQuick.Controls
import org.deepin.dtk 1.0 as D
import Quillet

// The main window: every note in a searchable sidebar list, the selected one in the detail
// pane, over a wallpaper under tinted glass.
ListWindow {
    id: root

    // The sidebar's two top buttons: the shared icon button in the main window's colours.
    component SidebarIconButton: IconTipButton {
        id: sidebarButton
        // "ai" or "plus": the icon is the themed "header-<kind>".
        required property string kind
        activeFocusOnTab: true
        tipGap: 4
        iconSource: root.themedIcon("header-" + kind)
        hoverColor: root.iconButtonHoverColor
        pressedColor: root.iconButtonPressedColor
        tooltipColor: root.tooltipColor
        tooltipBorderColor: root.tooltipBorderColor
        tooltipTextColor: root.textColor

        FocusRing {
            objectName: "focusRing"
            target: sidebarButton.square
            color: root.focusRingColor
            active: sidebarButton.activeFocus
        }
    }

    function createSidebarNote() {
        sidebarSummaryMenuOpen = false
        const noteId = app.createNewNote()
        if (noteId === "") {
            notify("无法新建待办窗口")
            return
        }
        sidebar.searchBox.field.clear()
        selectedNoteId = noteId
        newNoteTimer.noteId = noteId
        newNoteTimer.restart()
        notify("已新建待办窗口")
    }

    onSelectedNoteIdChanged: detailPane.syncDetailTodos(true)
    onCalendarSyncDateRequested: noteId => syncDateDialog.openForNote(noteId)
    onDeleteDialogRequested: deleteDialog.open()
    onInputFocusClearRequested: windowPoint => {
        const searchBox = sidebar.searchBox
        if (searchBox.contains(searchBox.mapFromItem(null, windowPoint)) || detailPane.holdsInputAt(windowPoint))
            return
        searchBox.field.focus = false
        detailPane.clearInputFocus()
        content.forceActiveFocus()
    }

    Component.onCompleted: {
        // The model outlives the scene: a fresh scene starts without a search.
        notesModel.searchTerm = searchTerm
        ensureSelection()
        detailPane.syncDetailTodos(true)
    }

    Connections {
        target: app
        function onNotesChanged() {
            root.ensureSelection()
            detailPane.syncDetailTodos(false)
        }
        function onFeedbackDialogRequested() {
            feedbackDialog.open()
        }
        // Failed saves and store files kept aside.
        function onStoreMessage(text: string) {
            root.notify(text)
        }
    }

    // A new note is selected again once the list holds its row, at the top of the list.
    Timer {
        id: newNoteTimer
        property string noteId: ""
        interval: 0
        onTriggered: {
            root.selectedNoteId = noteId
            sidebar.noteList.scrollToTop()
        }
    }

    WallpaperBackdrop {
        objectName: "wallpaperBackdrop"
        anchors.fill: parent
        radius: 12
        source: app.mainWallpaperMode === "default"
                ? "qrc:/assets/default-main-wallpaper-source-" + (root.lightTheme ? "light" : "dark") + ".jpg"
                : app.wallpaperSource
        screenGeometry: app.wallpaperScreenGeometry
        windowX: root.x
        windowY: root.y
        followScreenPosition: app.mainWallpaperMode === "system"
        blurAmount: root.wallpaperBlur
        fallbackColor: root.windowColor
    }

    LiquidGlassSurface {
        objectName: "windowGlass"
        anchors.fill: parent
        variant: "window"
        blurEnabled: false
        lightTheme: root.lightTheme
        radius: 12
        tintColor: root.lightTheme ? Qt.rgba(235 / 255, 244 / 255, 1, root.windowOpacity)
                                   : Qt.rgba(0.08, 0.09, 0.10, root.windowOpacity)
    }

    Item {
        id: content
        objectName: "content"
        anchors.fill: parent

        // Presses that no control takes end the editing.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            onPressed: mouse => root.clearInputFocusAt(mapToItem(null, mouse.x, mouse.y))
        }

        Sidebar {
            id: sidebar
            objectName: "sidebar"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            scene: root
            notesModel: root.notesModel
            onNoteMenuRequested: (entry, position) => rowMenu.openFor(entry, position)
            onPaneFocusRequested: detailPane.focusFirstControl()
        }

        DetailPane {
            id: detailPane
            objectName: "detailPane"
            anchors.left: sidebar.right
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            scene: root
        }
    }

    D.TitleBar {
        id: titleBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: ""
        separatorVisible: false
        enableInWindowBlendBlur: false
        menu: Component {
            TitleBarMenu {
                onSettingsRequested: app.showSettingsWindow()
                onFeedbackRequested: feedbackDialog.open()
                onAboutRequested: app.showAboutDialog()
            }
        }
    }

    // Moves the window from the free stretch of the title bar.
    MouseArea {
        objectName: "dragStrip"
        x: 320
        y: 0
        width: Math.max(0, root.width - 620)
        height: 52
        acceptedButtons: Qt.LeftButton
        onPressed: root.startSystemMove()
    }

    // While the summary menu is open, a left click anywhere else closes it.
    MouseArea {
        objectName: "summaryMenuDismiss"
        anchors.fill: parent
        visible: root.sidebarSummaryMenuOpen
        acceptedButtons: Qt.LeftButton
        onPressed: root.sidebarSummaryMenuOpen = false
    }

    Row {
        id: topActions
        x: 6 + 288 - width - 7
        y: 13
        spacing: 4

        SidebarIconButton {
            objectName: "sidebarSummaryButton"
            kind: "ai"
            tip: "AI总结"
            tipAllowed: !root.sidebarSummaryMenuOpen
            onTriggered: root.sidebarSummaryMenuOpen = !root.sidebarSummaryMenuOpen
        }

        SidebarIconButton {
            objectName: "newNoteButton"
            kind: "plus"
            tip: "新建待办"
            onTriggered: root.createSidebarNote()
        }
    }

    SummaryMenu {
        objectName: "summaryMenu"
        x: Math.max(16, topActions.x + topActions.width - width)
        y: topActions.y + 35
        visible: root.sidebarSummaryMenuOpen
        scene: root
        onScopeChosen: scope => root.summarizeRange(scope)
    }

    SidebarContextMenu {
        id: rowMenu
        scene: root
    }

    DeleteDialog {
        id: deleteDialog
        scene: root
    }

    FeedbackDialog {
        id: feedbackDialog
        scene: root
    }

    SyncDateDialog {
        id: syncDateDialog
        objectName: "syncDateDialog"
        appObject: app
        lightTheme: root.lightTheme
        onSyncCompleted: message => root.notify(message)
    }
}
