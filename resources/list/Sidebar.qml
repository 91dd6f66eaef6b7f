import QtQuick

// The main window's left column: the logo, the search box, the count of matching notes and
// the list of notes. The top buttons and the summary menu lie above the title bar and belong
// to the window.
Item {
    id: sidebar

    required property ListWindow scene
    // The notes that match the search, newest first (NotesListModel).
    required property var notesModel
    readonly property alias searchBox: searchBox
    readonly property alias noteList: noteList

    signal noteMenuRequested(var entry, point position)
    // Enter on the note list: the keyboard moves on into the detail pane.
    signal paneFocusRequested()

    width: 300

    Item {
        id: panel
        anchors.fill: parent
        anchors.margins: 6

        Image {
            x: 5
            y: 5
            width: 32
            height: 32
            sourceSize.width: 1024
            sourceSize.height: 1024
            source: "qrc:/assets/app-icons/quillet-todo.svg"
            smooth: true
            mipmap: true
        }

        Column {
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            anchors.bottomMargin: 10
            anchors.topMargin: 44
            spacing: 12

            SearchBox {
                id: searchBox
                width: parent.width
                scene: sidebar.scene
                onTextChanged: sidebar.scene.setSearchTerm(text)
            }

            Text {
                id: header
                objectName: "sidebarHeader"
                text: "全部待办（" + sidebar.scene.matchedCount() + "）"
                color: sidebar.scene.sidebarMutedColor
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }

            NoteListView {
                id: noteList
                width: parent.width
                height: parent.height - searchBox.height - header.height - 2 * parent.spacing
                scene: sidebar.scene
                notesModel: sidebar.notesModel
                onMenuRequested: (entry, position) => sidebar.noteMenuRequested(entry, position)
                onPaneFocusRequested: sidebar.paneFocusRequested()
                // Typing on the list searches.
                onTyped: text => {
                    searchBox.field.forceActiveFocus()
                    searchBox.field.insert(searchBox.field.cursorPosition, text)
                }
            }
        }
    }
}
