import QtQuick

// One note in the sidebar: title and date, a preview of its todos, and at the right its
// progress, or a two-click delete while the pointer is over the row.
Item {
    id: row

    required property ListWindow scene
    // The note's entry of the notes list.
    required property var entry
    readonly property string noteId: entry.id
    readonly property bool hovered: rowArea.containsMouse
    readonly property bool selected: noteId === scene.selectedNoteId
    // The list has the keyboard focus: the selected row shows the focus ring.
    required property bool listFocused
    property bool confirming: false

    // A right click asks for the row menu at `position` (window coordinates).
    signal menuRequested(point position)

    objectName: "noteRow_" + noteId
    height: 60
    clip: true

    Accessible.role: Accessible.ListItem
    Accessible.name: entry.title !== "" ? entry.title : "无标题"
    Accessible.description: entry.dateText + "，" + entry.completed + "/" + entry.total
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.onPressAction: scene.selectedNoteId = noteId

    Timer {
        id: confirmTimer
        interval: 1200
        onTriggered: row.confirming = false
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: row.selected ? row.scene.selectedColor
             : row.hovered ? row.scene.cardHoverColor : "transparent"
    }

    MouseArea {
        id: rowArea
        objectName: "rowArea"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            row.scene.selectedNoteId = row.noteId
            if (mouse.button === Qt.RightButton)
                row.menuRequested(mapToItem(null, mouse.x, mouse.y))
        }

        Item {
            id: firstLine
            x: 12
            y: 8
            width: row.width - 24
            height: 20

            HighlightText {
                objectName: "rowTitle"
                anchors.left: parent.left
                anchors.right: dateLabel.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                scene: row.scene
                plainText: row.entry.title !== "" ? row.entry.title : "无标题"
                color: row.scene.textColor
                font.pixelSize: 14
            }

            Text {
                id: dateLabel
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: row.entry.dateText
                color: row.scene.sidebarMutedColor
                font.pixelSize: 12
                font.weight: Font.Medium
            }
        }

        Item {
            x: 12
            y: firstLine.y + firstLine.height + 4
            width: row.width - 24
            height: 20

            HighlightText {
                objectName: "rowPreview"
                anchors.left: parent.left
                anchors.right: actionArea.left
                anchors.rightMargin: 6
                anchors.top: parent.top
                scene: row.scene
                // One line: the row's 20 px line has no room for a second, which the row's
                // clip would cut in half.
                plainText: row.scene.sidebarPreviewText(row.entry)
                color: row.scene.sidebarMutedColor
                font.pixelSize: 12
                font.weight: Font.Medium
            }

            Item {
                id: actionArea
                objectName: "rowActionArea"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: row.hovered || row.confirming ? 64 : 42
                height: 24

                readonly property color hoverTint: deleteArea.containsMouse ? row.scene.redColor : row.scene.sidebarMutedColor

                Text {
                    objectName: "rowCounts"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !row.hovered && !row.confirming
                    text: row.entry.completed + "/" + row.entry.total
                    color: row.scene.sidebarMutedColor
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }

                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    visible: row.hovered && !row.confirming

                    TrashGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        color: actionArea.hoverTint
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "删除"
                        color: actionArea.hoverTint
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                }

                Rectangle {
                    objectName: "rowConfirmPill"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 50
                    height: 24
                    radius: 12
                    visible: row.confirming
                    color: row.scene.redColor

                    Text {
                        anchors.centerIn: parent
                        text: "删除"
                        color: "white"
                        font.pixelSize: 12
                        font.bold: true
                    }
                }

                MouseArea {
                    id: deleteArea
                    objectName: "rowDeleteZone"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.confirming ? 50 : 64
                    height: 28
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: "删除"
                    onClicked: {
                        if (row.confirming) {
                            confirmTimer.stop()
                            row.confirming = false
                            app.deleteNote(row.noteId)
                            return
                        }
                        row.confirming = true
                        confirmTimer.restart()
                    }
                }
            }
        }
    }

    // Inside the row, as the row clips what lies outside it; built only while shown.
    Loader {
        anchors.fill: parent
        active: row.listFocused && row.selected
        sourceComponent: Rectangle {
            objectName: "focusRing"
            radius: 8
            color: "transparent"
            border.width: 2
            border.color: row.scene.focusRingColor
        }
    }
}
