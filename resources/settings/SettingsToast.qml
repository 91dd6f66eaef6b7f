import QtQuick

// The settings window's message pill at the bottom centre; an empty message hides it.
Rectangle {
    id: toast

    required property SettingsColors colors
    property string message: ""
    // Keeps the last text while the pill fades out, so it does not shrink on the way.
    property string shownText: ""

    onMessageChanged: {
        if (message !== "")
            shownText = message
    }

    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 28
    width: Math.min(360, label.implicitWidth + 36)
    height: 38
    radius: 19
    color: colors.toastFill
    z: 999
    opacity: message !== "" ? 1 : 0
    visible: opacity > 0

    Accessible.role: Accessible.AlertMessage
    Accessible.name: message

    Behavior on opacity {
        NumberAnimation { duration: 140 }
    }

    Text {
        id: label
        objectName: "settingsToastLabel"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, toast.width - 36)
        text: toast.shownText
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: toast.colors.toastText
        elide: Text.ElideRight
    }
}
