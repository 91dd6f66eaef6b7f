import QtQuick
import QtQuick.Controls.impl
import org.deepin.dtk 1.0 as D

// The floating messages of one window, stacked at its bottom centre, at most three at once.
Column {
    id: messageColumn

    readonly property int capacity: 3
    property int __serial: 0
    readonly property bool __dark: D.DTK.themeType === D.ApplicationHelper.DarkType

    // Called by DTK.sendMessage; returns whether the message is shown.
    function show(content, iconName, duration, msgId) {
        const message = {
            "content": String(content),
            "iconName": String(iconName),
            "duration": Number(duration),
            "msgId": String(msgId),
            "serial": ++__serial
        }
        if (message.msgId !== "") {
            for (let i = 0; i < messages.count; ++i) {
                if (messages.get(i).msgId === message.msgId) {
                    messages.set(i, message)
                    return true
                }
            }
        }
        if (messages.count >= capacity)
            return false
        messages.append(message)
        return true
    }

    function __remove(serial) {
        for (let i = 0; i < messages.count; ++i) {
            if (messages.get(i).serial === serial) {
                messages.remove(i)
                return
            }
        }
    }

    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 20
    spacing: 10
    z: 99

    ListModel {
        id: messages
    }

    Repeater {
        model: messages

        delegate: Rectangle {
            id: message

            required property string content
            required property string iconName
            required property int duration
            required property int serial

            x: (messageColumn.width - width) / 2
            width: Math.min(450, row.implicitWidth + 24)
            height: row.implicitHeight + 16
            radius: 8
            color: messageColumn.__dark ? "#2b2c2e" : "#ffffff"
            border.color: messageColumn.__dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)

            onSerialChanged: {
                if (duration > 0)
                    lifetime.restart()
            }

            Row {
                id: row
                anchors.centerIn: parent
                spacing: 8

                IconImage {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: message.iconName !== ""
                    source: visible ? "qrc:/dtk-compat/icons/" + message.iconName + ".svg" : ""
                    sourceSize: Qt.size(20, 20)
                    color: text.color
                }

                Text {
                    id: text
                    objectName: "floatingMessageText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 450 - 24 - (message.iconName !== "" ? 28 : 0))
                    text: message.content
                    color: messageColumn.__dark ? "#e5e5e5" : "#1f1f1f"
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
            }

            Timer {
                id: lifetime
                interval: Math.max(1, message.duration)
                running: message.duration > 0
                onTriggered: messageColumn.__remove(message.serial)
            }
        }
    }
}
