/*
 * Talks to the desktop's AI assistant with blocking calls and reduces every reply to an error
 * value, where an invalid error means success. The chat calls go to two different objects of the
 * same service, each with its own time-out.
 */
#include "AssistantClient.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Service = u"com.deepin.copilot"_s;
const QString ChatPath = u"/org/deepin/copilot/chat"_s;
const QString ChatInterface = u"org.deepin.copilot.chat"_s;
const QString CopilotPath = u"/com/deepin/copilot"_s;
const QString CopilotInterface = u"com.deepin.copilot"_s;

constexpr int ChatPageTimeoutMs = 1500;

// A default-constructed error is invalid, which callers read as success. A message that is neither
// a reply nor an error gets an error of its own, so that it is not mistaken for acceptance.
QDBusError errorOf(const QDBusMessage &reply)
{
    switch (reply.type()) {
    case QDBusMessage::ReplyMessage:
        return {};
    case QDBusMessage::ErrorMessage:
        return QDBusError(reply);
    default:
        return QDBusError(QDBusError::Other, u"No reply"_s);
    }
}

} // namespace

AssistantClient::AssistantClient(const QDBusConnection &bus, int promptTimeoutMs)
    : m_bus(bus)
    , m_promptTimeoutMs(promptTimeoutMs)
{ }

bool AssistantClient::isRegistered() const
{
    // There is no daemon interface when the bus is not connected.
    const QDBusConnectionInterface *daemon = m_bus.interface();
    if (!daemon)
        return false;
    const QDBusReply<bool> reply = daemon->isServiceRegistered(Service);
    // A failed query also holds a default value, so validity is tested before the answer is used.
    return reply.isValid() && reply.value();
}

QDBusError AssistantClient::dockInputPrompt(const QString &prompt) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, ChatPath, ChatInterface, u"dockInputPrompt"_s);
    call << prompt;
    // Blocks the calling thread until the assistant replies or the time-out set in the constructor
    // passes.
    return errorOf(m_bus.call(call, QDBus::Block, m_promptTimeoutMs));
}

bool AssistantClient::launchChatPage() const
{
    const QDBusMessage call
        = QDBusMessage::createMethodCall(Service, CopilotPath, CopilotInterface, u"launchChatPage"_s);
    const QDBusError error = errorOf(m_bus.call(call, QDBus::Block, ChatPageTimeoutMs));
    if (error.isValid()) {
        qWarning() << "UOS AI launchChatPage failed:" << error.name() << error.message();
        return false;
    }
    return true;
}
