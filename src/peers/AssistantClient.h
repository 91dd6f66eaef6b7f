#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QString>

// UOS AI, the desktop's AI assistant ("com.deepin.copilot"), on the session bus. Its calls
// block with short time-outs of their own.
class AssistantClient final
{
public:
    // How long dockInputPrompt waits for the assistant.
    static constexpr int PromptTimeoutMs = 3000;

    // Talks to the assistant over `bus`, giving a prompt `promptTimeoutMs` to be taken.
    explicit AssistantClient(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                             int promptTimeoutMs = PromptTimeoutMs);

    // True when the assistant's name is on the bus; false also when the bus cannot tell.
    bool isRegistered() const;
    // Puts `prompt` into the assistant's chat input (dockInputPrompt), waiting at most the prompt time-out.
    // An invalid error (NoError) means the assistant accepted it; otherwise the error replied,
    // a time-out included.
    QDBusError dockInputPrompt(const QString &prompt) const;
    // Brings up the assistant's chat page (launchChatPage), waiting at most 1500 ms. False,
    // with a warning logged, when the assistant did not answer normally.
    bool launchChatPage() const;

private:
    QDBusConnection m_bus;
    int m_promptTimeoutMs;
};
