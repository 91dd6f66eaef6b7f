import QtQuick
import QtQuick.Controls.impl

// The floating messages of one window, stacked at its bottom centre, at most three at once.
// They take the window's palette, so they follow its theme. Each message is a child of this
// column while it is shown.
Column {
    id: messageColumn

    readonly property int capacity: 3

    // Called by DTK.sendMessage; returns whether the message is shown.
    function show(content, iconName, duration, msgId) {
        const properties = {
            "content": String(content),
            "iconName": String(iconName),
            "duration": Number(duration),
            "msgId": String(msgId)
        }
        if (properties.msgId !== "") {
            for (let i = 0; i < children.length; ++i) {
                if (children[i].msgId === properties.msgId) {
                    children[i].replace(properties)
                    return true
                }
            }
        }
        if (children.length >= capacity)
            return false
        return messageComponent.createObject(messageColumn, properties) !== null
    }

    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 20
    spacing: 10
    z: 99

    Component {
        id: messageComponent

        Rectangle {
            id: message

            property string content
            property string iconName
            property int duration
            property string msgId

            function replace(properties) {
                content = properties.content
                iconName = properties.iconName
                duration = properties.duration
                if (duration > 0)
                    lifetime.restart()
                else
                    lifetime.stop()
            }

            x: (messageColumn.width - width) / 2
            width: Math.min(450, row.implicitWidth + 24)
            height: row.implicitHeight + 16
            radius: 8
            color: messageColumn.palette.base
            border.color: Qt.rgba(messageText.color.r, messageText.color.g, messageText.color.b, 0.1)

            Row {
                id: row
                anchors.centerIn: parent
                spacing: 8

                IconImage {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: message.iconName !== ""
                    source: visible ? "qrc:/dtk-compat/icons/" + message.iconName + ".svg" : ""
                    sourceSize: Qt.size(20, 20)
                    color: messageText.color
                }

                Text {
                    id: messageText
                    objectName: "floatingMessageText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 450 - 24 - (message.iconName !== "" ? 28 : 0))
                    text: message.content
                    textFormat: Text.PlainText
                    color: messageColumn.palette.text
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
            }

            // Leaves the column at once, so that a new message can take its place.
            Timer {
                id: lifetime
                interval: Math.max(1, message.duration)
                running: message.duration > 0
                onTriggered: {
                    message.parent = null
                    message.destroy()
                }
            }
        }
    }
}
