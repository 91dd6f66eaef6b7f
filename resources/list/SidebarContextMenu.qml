import QtQuick
import QtQuick.Controls

// The menu of a note row: summary, show on the desktop, calendar sync and delete.
Popup {
    id: menu

    required property ListWindow scene
    property string noteId: ""
    property string noteTitle: ""

    // Opens for the note at `position` (window coordinates), kept inside the window.
    function openFor(entry, position) {
        noteId = entry.id
        noteTitle = entry.title
        x = Math.max(0, Math.min(position.x, parent.width - width))
        y = Math.max(0, Math.min(position.y, parent.height - height))
        open()
    }

    function run(action) {
        const id = noteId
        const title = noteTitle
        close()
        action(id, title)
    }

    objectName: "noteRowMenu"
    parent: Overlay.overlay
    width: 158
    topPadding: 5
    bottomPadding: 5
    leftPadding: 6
    rightPadding: 6
    // Escape reaches a popup only while it has the focus.
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        radius: 8
        color: menu.scene.contextMenuColor
        border.width: 1
        border.color: menu.scene.contextMenuBorderColor
    }

    contentItem: Column {
        SidebarContextMenuItem {
            objectName: "rowMenuSummary"
            scene: menu.scene
            icon: "header-ai"
            label: "AI总结"
            onTriggered: menu.run(id => menu.scene.notify(app.summarizeNote(id)))
        }

        SidebarContextMenuItem {
            objectName: "rowMenuDesktop"
            scene: menu.scene
            icon: "toolbar-desktop"
            label: "在桌面显示"
            onTriggered: menu.run(id => app.showNoteOnDesktop(id))
        }

        SidebarContextMenuItem {
            objectName: "rowMenuCalendar"
            scene: menu.scene
            icon: "toolbar-calendar"
            label: "同步到系统日历"
            onTriggered: menu.run(id => menu.scene.chooseCalendarSyncDate(id))
        }

        SidebarContextMenuItem {
            objectName: "rowMenuDelete"
            scene: menu.scene
            icon: "toolbar-trash"
            label: "删除"
            onTriggered: menu.run((id, title) => menu.scene.openDeleteDialog(id, title !== "" ? title : "无标题"))
        }
    }
}
