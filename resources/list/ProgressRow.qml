import QtQuick
import QtQuick.Layouts

// How much of the selected note is done, as a count and a bar, and how many open todos carry
// a priority.
RowLayout {
    id: progress

    // The detail pane (DetailPane): its colours, rows and settings.
    required property var pane
    readonly property var scene: pane.scene
    // Counted as the note window counts: a blank row is not a todo.
    readonly property int completed: pane.hasNote ? pane.detailTodosModel.completedCount : 0
    readonly property int total: pane.hasNote ? pane.detailTodosModel.totalCount : 0
    readonly property int priorities: pane.hasNote ? pane.detailTodosModel.priorityCount : 0

    spacing: 12

    Text {
        objectName: "progressText"
        text: "已完成 " + progress.completed + " / " + progress.total
        color: progress.scene.mutedColor
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }

    Rectangle {
        objectName: "progressTrack"
        Layout.fillWidth: true
        Layout.preferredHeight: 5
        radius: 2.5
        color: progress.scene.lineColor

        Rectangle {
            objectName: "progressFill"
            width: parent.width * (progress.total > 0 ? progress.completed / progress.total : 0)
            height: parent.height
            radius: 2.5
            color: progress.scene.accentColor
        }
    }

    Text {
        objectName: "priorityCountText"
        text: "优先 " + progress.priorities + " 项"
        color: progress.scene.mutedColor
        font.pixelSize: 12
        font.weight: Font.DemiBold
    }
}
