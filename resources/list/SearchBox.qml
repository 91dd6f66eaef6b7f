import QtQuick
import Quillet

// The sidebar's search field in a glass pill; a click anywhere on the pill focuses the field.
Item {
    id: box

    required property ListWindow scene
    readonly property alias field: searchField
    readonly property alias text: searchField.text

    height: 38

    Rectangle {
        id: pill
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: 36
        radius: 100
        border.width: 1
        color: searchField.activeFocus ? box.scene.glassControlFocusColor
             : boxArea.containsMouse ? box.scene.glassControlHoverColor : box.scene.glassControlColor
        border.color: searchField.activeFocus ? box.scene.glassControlBorderFocusColor
                    : boxArea.containsMouse ? box.scene.glassControlBorderHoverColor : box.scene.glassControlBorderColor

        Behavior on color {
            ColorAnimation { duration: 120 }
        }
        Behavior on border.color {
            ColorAnimation { duration: 120 }
        }

        MouseArea {
            id: boxArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.IBeamCursor
            onPressed: searchField.forceActiveFocus()
        }

        Image {
            id: searchIcon
            x: 18
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            sourceSize.width: 16
            sourceSize.height: 16
            source: "qrc:/assets/search-muted.svg"
        }

        TextInput {
            id: searchField
            objectName: "searchField"
            anchors.left: searchIcon.right
            anchors.leftMargin: 6
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            height: 28
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            selectByMouse: true
            color: box.scene.textColor
            selectionColor: box.scene.accentColor
            font.pixelSize: 13
            font.weight: Font.Medium
            activeFocusOnTab: true
            Accessible.role: Accessible.EditableText
            Accessible.name: "搜索"

            Text {
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                visible: searchField.text === "" && !searchField.preeditText
                text: "搜索"
                color: box.scene.sidebarMutedColor
                font: searchField.font
            }
        }
    }

    FocusRing {
        objectName: "focusRing"
        target: pill
        color: box.scene.focusRingColor
        active: searchField.activeFocus
    }
}
