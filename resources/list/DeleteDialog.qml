import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import org.deepin.dtk 1.0 as D
import Quillet

// Asks before a note is deleted; the note is the scene's delete target.
Popup {
    id: dialog

    required property ListWindow scene

    objectName: "deleteDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 300
    height: 156
    padding: 0
    modal: true
    // Escape reaches a popup only while it has the focus.
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // Deleting is the asked-for action: it holds the focus, and Return confirms it.
    onOpened: confirmButton.forceActiveFocus()

    function confirm() {
        const noteId = dialog.scene.contextDeleteNoteId
        if (noteId !== "")
            app.deleteNote(noteId)
        dialog.scene.contextDeleteNoteId = ""
        dialog.scene.contextDeleteNoteTitle = ""
        dialog.close()
    }

    // The dimming keeps to the window's rounded corners rather than darkening the desktop there.
    Overlay.modal: Rectangle {
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    background: Rectangle {
        radius: 12
        color: dialog.scene.dialogColor
        border.width: 1
        border.color: dialog.scene.dialogBorderColor
    }

    // The content is a child rather than the deferred contentItem, whose ids would defeat the
    // deferral; the popup's own content item holds it. A screen reader knows the dialog by it.
    ColumnLayout {
        objectName: "deleteDialogContent"
        anchors.fill: parent
        Accessible.role: Accessible.Dialog
        Accessible.name: "删除待办窗口"
        spacing: 14

        Text {
            Layout.fillWidth: true
            Layout.topMargin: 18
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            text: "删除待办窗口"
            color: dialog.scene.textColor
            font.pixelSize: 16
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
        }

        Text {
            objectName: "deleteQuestion"
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            text: "确认删除「" + dialog.scene.contextDeleteNoteTitle + "」？"
            textFormat: Text.PlainText
            color: dialog.scene.mutedColor
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.bottomMargin: 18
            spacing: 10

            D.Button {
                objectName: "deleteDialogCancel"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "取消"
                onClicked: dialog.close()

                DialogFocusRing {
                    lightTheme: dialog.scene.lightTheme
                }
            }

            D.RecommandButton {
                id: confirmButton
                objectName: "deleteDialogConfirm"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "删除"
                onClicked: dialog.confirm()

                DialogFocusRing {
                    lightTheme: dialog.scene.lightTheme
                }
            }
        }
    }
}
