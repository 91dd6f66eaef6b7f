import QtQuick

// A transient message pill: show() a text and it fades out again 2.6 s later, or set message
// and clear it again. Its look is the note window's unless the window gives its own.
Rectangle {
    id: toast

    // The text on show; empty hides the toast.
    property string message: ""
    property bool lightTheme: false
    property color fillColor: lightTheme ? Qt.rgba(1, 1, 1, 0.96) : Qt.rgba(0, 0, 0, 0.82)
    property color edgeColor: lightTheme ? Qt.rgba(0, 0, 0, 0.10) : Qt.rgba(1, 1, 1, 0.08)
    property color textColor: lightTheme ? Qt.rgba(0, 0, 0, 0.78) : "white"
    property int textSize: 12
    property int fadeDuration: 180
    // Room beside the text, and the widest the pill grows.
    property real sidePadding: 14
    property real widest: (parent ? parent.width : 260) - 28
    // Keeps the last text while the pill fades out, so it does not shrink on the way.
    property string shownText: ""

    // The current text wraps onto more lines instead of being cut.
    property bool wraps: false

    function show(text: string) {
        present(text, 2600, false)
    }

    // A text the user must be able to read in full, such as a file path: it wraps and stays
    // up longer.
    function showNotice(text: string) {
        present(text, 8000, true)
    }

    function present(text: string, duration: int, wrapping: bool) {
        message = text
        wraps = wrapping
        hideTimer.interval = duration
        hideTimer.restart()
    }

    onMessageChanged: {
        if (message !== "")
            shownText = message
    }

    width: Math.min(label.implicitWidth + 2 * sidePadding, widest)
    height: Math.max(34, label.height + 16)
    radius: 8
    color: fillColor
    border.width: 1
    border.color: edgeColor
    z: 999
    opacity: message !== "" ? 1 : 0
    visible: opacity > 0

    Accessible.role: Accessible.AlertMessage
    Accessible.name: message

    Behavior on opacity {
        NumberAnimation { duration: toast.fadeDuration }
    }

    Text {
        id: label
        objectName: "toastLabel"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, toast.width - 2 * toast.sidePadding)
        text: toast.shownText
        textFormat: Text.PlainText
        font.pixelSize: toast.textSize
        color: toast.textColor
        horizontalAlignment: Text.AlignHCenter
        wrapMode: toast.wraps ? Text.Wrap : Text.NoWrap
        maximumLineCount: toast.wraps ? 6 : 1
        elide: Text.ElideRight
    }

    Timer {
        id: hideTimer
        onTriggered: toast.message = ""
    }
}
