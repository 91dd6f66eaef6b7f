import QtQuick
import QtQuick.Controls.Basic as B

// A page of the settings window: scrolls vertically, starting with its title and description;
// its children stack below them.
Flickable {
    id: page

    required property SettingsColors colors
    required property string title
    required property string description
    default property alias content: column.data

    // Asks the window to show a message.
    signal toastRequested(string message)

    clip: true
    // A settings panel stops at its ends instead of stretching past them.
    boundsBehavior: Flickable.StopAtBounds
    contentWidth: width
    contentHeight: column.implicitHeight

    B.ScrollBar.vertical: B.ScrollBar {}

    // A control given the keyboard focus is scrolled into view.
    readonly property Item focusedItem: Window.activeFocusItem
    onFocusedItemChanged: {
        let item = focusedItem
        while (item && item !== column)
            item = item.parent
        if (!item)
            return
        const rect = focusedItem.mapToItem(column, 0, 0, focusedItem.width, focusedItem.height)
        if (rect.y < contentY)
            contentY = Math.max(0, rect.y - 8)
        else if (rect.y + rect.height > contentY + height)
            contentY = Math.min(contentHeight - height, rect.y + rect.height - height + 8)
    }

    Column {
        id: column
        width: page.width
        spacing: 12

        Text {
            width: parent.width
            text: page.title
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: page.colors.text
        }

        Text {
            width: parent.width
            text: page.description
            font.pixelSize: 12
            color: page.colors.muted
            wrapMode: Text.Wrap
        }
    }
}
