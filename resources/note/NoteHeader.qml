import QtQuick

// The note's header: the title on the left and four buttons on the right. Dragging the
// header moves the window.
Item {
    id: header

    required property NoteTheme theme
    // The full title; the field shows it shortened unless it is being edited.
    required property string title
    required property string windowLayer
    readonly property Item titleEditor: titleField
    readonly property string shortTitle: shortenedTitle(title !== "" ? title : "便签标题")

    signal titleEdited(string text)
    // The user changed the title being edited; the edit goes on.
    signal titleTyped(string text)
    signal dropFocusRequested()
    signal summaryRequested()
    signal addRequested()
    signal layerRequested()
    signal closeRequested()

    // Cuts after a width of 16, where ASCII counts 1 and everything else 2.
    function shortenedTitle(text: string): string {
        let width = 0
        let shown = ""
        for (const character of text) {
            width += character.codePointAt(0) <= 0x7f ? 1 : 2
            if (width > 16)
                return shown + "..."
            shown += character
        }
        return shown
    }

    function commitTitle() {
        if (titleField.text !== title)
            titleEdited(titleField.text)
    }

    objectName: "header"
    height: 46

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: {
            if (header.Window.window)
                header.Window.window.startSystemMove()
        }
    }

    // The field always holds the whole title, which screen readers read; without the focus it
    // hides its text behind the shortened title.
    TextInput {
        id: titleField
        objectName: "titleField"
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(Math.max(60, Math.min(230, shownWidth + 8)), Math.max(60, header.width - 16 - headerButtons.width))
        height: 28
        clip: true
        text: header.title
        color: activeFocus ? header.theme.textColor : "transparent"
        font.pixelSize: 15
        font.weight: Font.DemiBold
        horizontalAlignment: TextInput.AlignLeft
        verticalAlignment: TextInput.AlignVCenter
        selectByMouse: true
        // The start of the keyboard's way through the header buttons and the rows' controls.
        activeFocusOnTab: true
        Accessible.name: "便签标题"

        readonly property real shownWidth: activeFocus
                                           ? Math.max(contentWidth, titlePlaceholder.visible ? titlePlaceholder.implicitWidth : 0)
                                           : shortTitleText.implicitWidth

        onActiveFocusChanged: {
            if (activeFocus) {
                // A draft: a refresh of the note while typing must not replace it.
                text = header.title
                cursorPosition = text.length
            } else {
                header.commitTitle()
                text = Qt.binding(() => header.title)
                cursorPosition = 0
            }
        }
        onAccepted: header.commitTitle()
        onTextEdited: header.titleTyped(text)
        onCursorPositionChanged: {
            if (!activeFocus && cursorPosition !== 0)
                cursorPosition = 0
        }
        Keys.onEscapePressed: header.dropFocusRequested()

        Text {
            id: titlePlaceholder
            anchors.verticalCenter: parent.verticalCenter
            visible: titleField.activeFocus && titleField.text === "" && titleField.preeditText === ""
            text: "便签标题"
            color: header.theme.mutedColor
            font: titleField.font
        }

        Text {
            id: shortTitleText
            objectName: "titleShown"
            anchors.verticalCenter: parent.verticalCenter
            visible: !titleField.activeFocus
            text: header.shortTitle
            textFormat: Text.PlainText
            color: header.theme.textColor
            font: titleField.font
            Accessible.ignored: true
        }
    }

    // Over the title that is not being edited: a press that moves beyond the platform's drag
    // distance moves the window, a click without movement edits the title. While the title is
    // edited the field takes the mouse itself, for placing the cursor and selecting.
    MouseArea {
        id: titleGrab

        property point pressedAt
        property bool moving: false

        anchors.fill: titleField
        enabled: !titleField.activeFocus
        cursorShape: Qt.IBeamCursor

        onPressed: mouse => {
            pressedAt = Qt.point(mouse.x, mouse.y)
            moving = false
        }
        onPositionChanged: mouse => {
            const distance = Qt.styleHints.startDragDistance
            if (!moving && pressed && header.Window.window
                    && (Math.abs(mouse.x - pressedAt.x) > distance || Math.abs(mouse.y - pressedAt.y) > distance)) {
                moving = true
                header.Window.window.startSystemMove()
            }
        }
        onClicked: {
            if (!moving)
                titleField.forceActiveFocus()
        }
    }

    Row {
        id: headerButtons
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter

        HeaderButton {
            objectName: "headerButton_ai"
            theme: header.theme
            icon: "ai"
            tip: "AI总结"
            onTriggered: header.summaryRequested()
        }

        HeaderButton {
            objectName: "headerButton_plus"
            theme: header.theme
            icon: "plus"
            tip: "新建待办"
            onTriggered: header.addRequested()
        }

        HeaderButton {
            objectName: "headerButton_layer"
            theme: header.theme
            icon: "layer-" + header.windowLayer
            tip: "层级切换"
            tipHiddenAfterClick: true
            onTriggered: header.layerRequested()
        }

        HeaderButton {
            objectName: "headerButton_close"
            theme: header.theme
            icon: "close"
            tip: "关闭"
            tipRightAligned: true
            onTriggered: header.closeRequested()
        }
    }
}
