#pragma once

// The QML engine's warnings of a Qt Quick Test run, offered to the tests as "warningLog" so
// that every cleanup() can check that none was raised, also while a test file loads. A test
// target lists this header among its sources, so that it is run through moc there.

#include <QList>
#include <QObject>
#include <QQmlError>
#include <QStringList>

class QmlWarningLog final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    int count() const { return static_cast<int>(m_messages.size()); }
    QString text() const { return m_messages.join(QLatin1Char('\n')); }
    void append(const QList<QQmlError> &warnings)
    {
        for (const QQmlError &warning : warnings)
            m_messages.append(warning.toString());
        Q_EMIT changed();
    }
    Q_INVOKABLE void clear()
    {
        m_messages.clear();
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    QStringList m_messages;
};
