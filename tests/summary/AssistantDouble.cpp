/*
 * Answers the assistant's two D-Bus methods for a test and logs what arrives. The constructor
 * hands a service object to the bus double. Its handleMessage logs each method call under the
 * log's mutex, then replies, with the mode deciding how dockInputPrompt is answered. The test
 * thread reads the same log through calls(), so the log is shared by pointer and touched only with
 * the mutex held.
 */
#include "AssistantDouble.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMutexLocker>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString ChatPath = u"/org/deepin/copilot/chat"_s;
const QString ChatInterface = u"org.deepin.copilot.chat"_s;
const QString CopilotPath = u"/com/deepin/copilot"_s;
const QString CopilotInterface = u"com.deepin.copilot"_s;

// Has to stay longer than the caller's time-out, or the Slow mode would turn into a late success.
constexpr int SlowReplyMs = 4000;

// Runs on the double's own thread.
class AssistantService final : public QDBusVirtualObject
{
public:
    AssistantService(AssistantDouble::Mode mode, std::shared_ptr<AssistantDouble::Log> log)
        : m_mode(mode)
        , m_log(std::move(log))
    { }

    QString introspect(const QString &path) const override
    {
        if (path == ChatPath) {
            return u"<interface name=\"org.deepin.copilot.chat\">"
                   u"<method name=\"dockInputPrompt\"><arg name=\"prompt\" type=\"s\" direction=\"in\"/></method>"
                   u"</interface>"_s;
        }
        if (path == CopilotPath)
            return u"<interface name=\"com.deepin.copilot\"><method name=\"launchChatPage\"/></interface>"_s;
        return {};
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // False tells Qt that the message was not handled here.
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        {
            // Logged before any reply goes out, so a caller that has its answer can count on
            // finding the call in the log. Calls that are refused below are logged too.
            const QMutexLocker locker(&m_log->mutex);
            m_log->calls.append({message.path(), message.interface(), message.member(), message.arguments()});
        }
        // The signature is part of the match: dockInputPrompt with no argument or with two strings
        // gets the unknown-method error.
        if (isCall(message, ChatPath, ChatInterface, u"dockInputPrompt"_s) && message.signature() == u"s"_s)
            answerPrompt(message, connection);
        else if (isCall(message, CopilotPath, CopilotInterface, u"launchChatPage"_s) && message.signature().isEmpty())
            connection.send(message.createReply());
        else
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, u"Unknown method"_s));
        return true;
    }

private:
    static bool
    isCall(const QDBusMessage &message, const QString &path, const QString &interface, const QString &member)
    {
        return message.path() == path && message.interface() == interface && message.member() == member;
    }

    void answerPrompt(const QDBusMessage &message, const QDBusConnection &connection)
    {
        switch (m_mode) {
        case AssistantDouble::Mode::Accepting:
            connection.send(message.createReply());
            return;
        case AssistantDouble::Mode::ErrorReply:
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, u"No such method 'dockInputPrompt'"_s));
            return;
        case AssistantDouble::Mode::Slow: {
            // A child timer, so that a reply still pending when the double goes is freed with it.
            auto *timer = new QTimer(this);
            timer->setSingleShot(true);
            // The reply and the connection are captured by value, since the references passed to
            // handleMessage cannot be relied on when the timer fires.
            QObject::connect(timer, &QTimer::timeout, timer, [timer, connection, reply = message.createReply()] {
                connection.send(reply);
                timer->deleteLater();
            });
            timer->start(SlowReplyMs);
            return;
        }
        }
    }

    const AssistantDouble::Mode m_mode;
    const std::shared_ptr<AssistantDouble::Log> m_log;
};

} // namespace

// The log is created first because m_log is declared before m_bus, and the service needs it at
// once.
AssistantDouble::AssistantDouble(Mode mode)
    : m_log(std::make_shared<Log>())
    , m_bus(u"com.deepin.copilot"_s, u"/"_s, new AssistantService(mode, m_log))
{ }

QList<AssistantDouble::Call> AssistantDouble::calls() const
{
    const QMutexLocker locker(&m_log->mutex);
    return m_log->calls;
}
