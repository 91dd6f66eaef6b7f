#pragma once

#include "peers/AssistantClient.h"

#include <QString>

class QObject;

// Hands prompts to UOS AI: through its own prompt call, or else by pasting the prompt into the
// assistant's visible chat input with xdotool. The prompt travels only as the D-Bus argument or
// through the clipboard, never on a command line or inside a script.
class AssistantHandOff final
{
public:
    // Talks to the assistant over `bus`, giving its prompt call `promptTimeoutMs` to answer.
    explicit AssistantHandOff(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                              int promptTimeoutMs = AssistantClient::PromptTimeoutMs);

    // Delivers `prompt` (cut to 12000 UTF-16 units with a note) and returns the message for the
    // user. While a delivery runs (the paste waits in a nested event loop) every further call
    // returns at once, sending nothing.
    QString sendPromptToUosAi(const QString &prompt) const;
    // Deletes `object` (deleteLater) once no delivery runs. The paste waits in a nested event
    // loop under the scene handler that asked for it: a window closed meanwhile must outlive
    // that handler, or Qt Quick aborts.
    static void deleteAfterDelivery(QObject *object);
    // Brings the assistant's chat page to the front, starting the assistant when it does not
    // answer; the window is raised by a detached script.
    void openAssistantChat() const;

private:
    // Puts the prompt on the clipboard and runs the paste script; true when it reports success.
    bool pasteIntoChatInput(const QString &prompt, bool coldStart) const;

    AssistantClient m_client;
};
