/*
 * Takes every message sent to the service's objects, counts the method calls and sends no reply,
 * with the counter shared between the bus object and its owner.
 */
#include "SilentDouble.h"

#include <QDBusMessage>
#include <QDBusVirtualObject>

namespace {

class SilentService final : public QDBusVirtualObject
{
public:
    explicit SilentService(std::shared_ptr<std::atomic_int> calls)
        : m_calls(std::move(calls))
    { }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        if (message.type() == QDBusMessage::MethodCallMessage)
            ++*m_calls;
        // Taken, and left unanswered: the caller waits until its time-out.
        return true;
    }

private:
    const std::shared_ptr<std::atomic_int> m_calls;
};

} // namespace

// The counter is declared before m_bus, so it exists when the service takes its copy.
SilentDouble::SilentDouble(const QString &service, const QString &rootPath)
    : m_calls(std::make_shared<std::atomic_int>(0))
    , m_bus(service, rootPath, new SilentService(m_calls))
{ }
