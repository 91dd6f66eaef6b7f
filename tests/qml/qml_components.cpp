// Runs the Qt Quick Tests of the shared components (tst_*.qml beside this file) against the
// compiled resource bundle. Each test function fails on any logged warning through
// TestCase.failOnWarning in init(); the QML engine's own warnings, including those raised
// while a test file loads, are also collected here and exposed as "warningLog", which every
// cleanup() checks.

#include "QmlWarningLog.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

class Setup final : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        connect(engine, &QQmlEngine::warnings, &m_log, &QmlWarningLog::append);
        engine->rootContext()->setContextProperty(QStringLiteral("warningLog"), &m_log);
    }

private:
    QmlWarningLog m_log;
};

QUICK_TEST_MAIN_WITH_SETUP(qml_components, Setup)

#include "qml_components.moc"
