#pragma once

// The effects say what they do in debug lines; the tests read those lines. Warnings go on to
// the test's own handler, so that unexpected ones still fail a test.

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace EffectsLog {

class Collector final
{
public:
    Collector()
        : m_previous(qInstallMessageHandler(&Collector::handle))
    {
        QLoggingCategory::defaultCategory()->setEnabled(QtDebugMsg, true);
        s_active = this;
    }
    ~Collector()
    {
        s_active = nullptr;
        qInstallMessageHandler(m_previous);
    }
    Collector(const Collector &) = delete;
    Collector &operator=(const Collector &) = delete;

    // The debug lines of the effects so far, in order.
    const QStringList &lines() const { return m_lines; }
    // How many of them start with `prefix`.
    qsizetype count(const QString &prefix) const
    {
        return std::count_if(
            m_lines.cbegin(), m_lines.cend(), [&prefix](const QString &line) { return line.startsWith(prefix); });
    }
    void clear() { m_lines.clear(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtDebugMsg) {
            if (message.startsWith(QLatin1String("effects")))
                s_active->m_lines.append(message);
            return;
        }
        s_active->m_previous(type, context, message);
    }

    static inline Collector *s_active = nullptr;
    QtMessageHandler m_previous;
    QStringList m_lines;
};

} // namespace EffectsLog
