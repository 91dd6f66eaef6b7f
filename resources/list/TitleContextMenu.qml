import QtQuick
import QtQuick.Controls

// The title editor's right-click menu: the usual edit actions, each offered only when it can act.
Menu {
    id: menu

    required property ListWindow scene
    required property TextInput editor

    objectName: "titleContextMenu"
    width: 128

    background: Rectangle {
        implicitWidth: 128
        radius: 8
        color: menu.scene.contextMenuColor
        border.width: 1
        border.color: menu.scene.contextMenuBorderColor
    }

    MenuItem {
        objectName: "titleMenuCopy"
        text: "复制"
        enabled: menu.editor.selectedText !== ""
        onTriggered: menu.editor.copy()
    }

    MenuItem {
        objectName: "titleMenuCut"
        text: "剪切"
        enabled: menu.editor.selectedText !== ""
        onTriggered: menu.editor.cut()
    }

    MenuItem {
        objectName: "titleMenuPaste"
        text: "粘贴"
        enabled: menu.editor.canPaste
        onTriggered: menu.editor.paste()
    }

    MenuItem {
        objectName: "titleMenuSelectAll"
        text: "全选"
        enabled: menu.editor.text !== ""
        onTriggered: menu.editor.selectAll()
    }

    MenuItem {
        objectName: "titleMenuUndo"
        text: "撤销"
        enabled: menu.editor.canUndo
        onTriggered: menu.editor.undo()
    }

    MenuItem {
        objectName: "titleMenuRedo"
        text: "重做"
        enabled: menu.editor.canRedo
        onTriggered: menu.editor.redo()
    }
}
