import QtQuick
import QtQuick.Layouts
import Quillet

// The selected note's editable title, its update date and the four note actions.
ColumnLayout {
    id: header

    // The detail pane (DetailPane).
    required property var pane
    readonly property var scene: pane.scene
    readonly property string title: pane.hasNote ? String(pane.todoField(pane.detailNote, "title", "")) : ""
    readonly property alias titleEditor: titleEditor
    // Set while the title is being edited; the stored title does not overwrite the typing then.
    property bool editingTitle: false
    // The note whose title is being edited, for the commit that follows a change of selection.
    property string editingNoteId: ""

    function commitTitle() {
        app.updateNoteTitle(editingNoteId, titleEditor.text)
    }

    function titleFocusChanged() {
        if (titleEditor.activeFocus) {
            if (!editingTitle)
                editingNoteId = pane.noteId
            editingTitle = true
            return
        }
        // The context menu borrows the focus and gives it back.
        if (titleMenu.visible)
            return
        commitTitle()
        editingTitle = false
    }

    spacing: 3

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        TextInput {
            id: titleEditor
            objectName: "detailTitleEditor"
            anchors.fill: parent
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            font.pixelSize: 24
            font.weight: Font.ExtraBold
            color: highlight.visible ? "transparent" : header.scene.textColor
            selectionColor: header.scene.selectedColor
            selectedTextColor: header.scene.textColor
            selectByMouse: true
            activeFocusOnTab: true
            Accessible.role: Accessible.EditableText
            Accessible.name: "标题"

            onActiveFocusChanged: header.titleFocusChanged()
            onAccepted: header.commitTitle()
            // Also while the context menu holds the focus: its paste and cut are typing too.
            onTextChanged: {
                if (header.editingTitle)
                    app.draftNoteTitle(header.editingNoteId, text)
            }
        }

        FocusRing {
            objectName: "focusRing"
            target: titleEditor
            color: header.scene.focusRingColor
        }

        Binding {
            target: titleEditor
            property: "text"
            value: header.title
            when: !header.editingTitle
            restoreMode: Binding.RestoreNone
        }

        TextMetrics {
            id: titleMetrics
            font: titleEditor.font
            text: header.title
            elide: Text.ElideRight
            elideWidth: titleEditor.width
        }

        // The title with the search term marked, over the editor while it is not being edited.
        Text {
            id: highlight
            objectName: "detailTitleHighlight"
            anchors.fill: parent
            visible: !titleEditor.activeFocus && header.scene.containsSearchTerm(header.title)
            clip: true
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.RichText
            text: visible ? header.scene.highlightSearchText(titleMetrics.elidedText) : ""
            font: titleEditor.font
            color: header.scene.textColor
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            cursorShape: Qt.IBeamCursor
            onPressed: {
                // The menu acts on the selection, which must outlive the editor's focus.
                titleEditor.persistentSelection = true
                titleMenu.popup()
            }
        }

        TitleContextMenu {
            id: titleMenu
            scene: header.scene
            editor: titleEditor
            onClosed: {
                titleEditor.persistentSelection = false
                titleEditor.forceActiveFocus()
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: 24
        spacing: 10

        Text {
            objectName: "detailDateText"
            Layout.fillWidth: true
            text: "更新日期：" + (header.pane.hasNote ? String(header.pane.todoField(header.pane.detailNote, "dateText", "")) : "")
            color: header.scene.mutedColor
            font.pixelSize: 12
            font.weight: Font.Medium
            elide: Text.ElideRight
        }

        Row {
            spacing: 10

            ActionButton {
                objectName: "summaryButton"
                scene: header.scene
                label: "总结"
                restIcon: header.scene.themedIcon("header-ai")
                hoverIcon: "qrc:/assets/header-ai-accent.svg"
                activeIcon: header.scene.themedIcon("header-ai-active")
                onClicked: header.scene.notify(app.summarizeNote(header.pane.noteId))
            }

            ActionButton {
                objectName: "desktopButton"
                readonly property bool noteVisible: header.pane.hasNote && !!header.pane.detailNote.visible
                scene: header.scene
                label: "在桌面显示"
                active: noteVisible
                stateText: noteVisible ? "已显示" : "未显示"
                restIcon: header.scene.themedIcon("toolbar-desktop")
                hoverIcon: "qrc:/assets/toolbar-desktop-accent.svg"
                activeIcon: header.scene.themedIcon("toolbar-desktop-active")
                onClicked: {
                    if (noteVisible)
                        app.hideNote(header.pane.noteId)
                    else
                        app.showNoteOnDesktop(header.pane.noteId)
                }
            }

            ActionButton {
                objectName: "calendarButton"
                scene: header.scene
                label: active ? "正在同步…" : "同步到日历"
                active: app.calendarSyncNoteIds.indexOf(header.pane.noteId) >= 0
                restIcon: header.scene.themedIcon("toolbar-calendar")
                hoverIcon: "qrc:/assets/toolbar-calendar-accent.svg"
                activeIcon: "qrc:/assets/toolbar-calendar-accent.svg"
                onClicked: header.scene.chooseCalendarSyncDate(header.pane.noteId)
            }

            ActionButton {
                objectName: "deleteNoteButton"
                scene: header.scene
                label: "删除"
                danger: true
                restIcon: header.scene.themedIcon("toolbar-trash")
                hoverIcon: "qrc:/assets/toolbar-trash-danger.svg"
                activeIcon: "qrc:/assets/toolbar-trash-danger.svg"
                onClicked: header.scene.openDeleteDialog(header.pane.noteId, header.title !== "" ? header.title : "无标题")
            }
        }
    }
}
