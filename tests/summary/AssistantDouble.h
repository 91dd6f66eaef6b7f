#pragma once

#include "BusDouble.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QVariantList>

#include <memory>

// Stands in for UOS AI ("com.deepin.copilot") on the session bus with its two objects: the
// chat input (/org/deepin/copilot/chat, org.deepin.copilot.chat.dockInputPrompt(s)) and the
// assistant itself (/com/deepin/copilot, com.deepin.copilot.launchChatPage()). It records every
// call it receives.
class AssistantDouble final
{
public:
    enum class Mode {
        Accepting, // both methods answer at once
        ErrorReply, // dockInputPrompt is unknown, as on assistants without a prompt interface
        Slow, // dockInputPrompt answers only after 4 s, beyond the caller's time-out
    };

    struct Call
    {
        QString path;
        QString interface;
        QString member;
        QVariantList arguments;
    };

    explicit AssistantDouble(Mode mode);

    // True once the double is on the bus.
    bool isServing() const { return m_bus.isServing(); }
    // The calls received so far, in order.
    QList<Call> calls() const;

    // Shared with the double's thread.
    struct Log
    {
        mutable QMutex mutex;
        QList<Call> calls;
    };

private:
    std::shared_ptr<Log> m_log;
    BusDouble m_bus;
};
