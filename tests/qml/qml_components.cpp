// Runs the Qt Quick Tests of the shared components (tst_*.qml beside this file) against the
// compiled resource bundle. Each test function fails on any logged warning through
// TestCase.failOnWarning in init(); the QML engine's own warnings, including those raised
// while a test file loads, are also collected here and exposed as "warningLog", which every
// cleanup() checks.

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QStringList>
#include <QtQuickTest>

namespace {

class WarningLog final : public QObject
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

} // namespace

class Setup final : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        connect(engine, &QQmlEngine::warnings, &m_log, &WarningLog::append);
        engine->rootContext()->setContextProperty(QStringLiteral("warningLog"), &m_log);
    }

private:
    WarningLog m_log;
};

QUICK_TEST_MAIN_WITH_SETUP(qml_components, Setup)

#include "qml_components.moc"
