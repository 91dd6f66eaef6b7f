#include "AssistantDouble.h"
#include "SummaryFixtures.h"
#include "TestMain.h"
#include "summary/AssistantHandOff.h"
#include "summary/SummaryTexts.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The compatibility path for real: xdotool pastes into a window on the test session's display.
class TestAssistantPaste : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void pastesIntoTheChatInput();
};

void TestAssistantPaste::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a session bus (scripts/test-session.sh)");
    QVERIFY2(!QStandardPaths::findExecutable(u"xdotool"_s).isEmpty(), "needs xdotool");
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    // Sanitizer runs preload their runtime; the scripts' tools are no programs of ours.
    qunsetenv("LD_PRELOAD");
}

void TestAssistantPaste::init()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestAssistantPaste::pastesIntoTheChatInput()
{
    // An assistant without the prompt interface that is already running: no cold-start wait.
    const AssistantDouble assistant(AssistantDouble::Mode::ErrorReply);
    QVERIFY(assistant.isServing());
    QGuiApplication::clipboard()->setText(u"用户之前复制的文字"_s);

    QProcess window;
    window.start(QStringLiteral(ASSISTANT_WINDOW_PATH), {});
    QVERIFY(window.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(window.canReadLine(), 10000);
    QCOMPARE(window.readLine(), QByteArray("ready\n"));

    const QString prompt
        = SummaryTexts::buildNoteSummaryText(SummaryFixtures::weeklyMeetingNote(), SummaryTemplates::texts({}));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^UOS AI native prompt interface unavailable: "_s));
    QCOMPARE(AssistantHandOff().sendPromptToUosAi(prompt), u"已发送到 UOS AI 助手"_s);

    // The window quits on Return, often while the paste script still waits.
    QVERIFY(window.state() == QProcess::NotRunning || window.waitForFinished(10000));
    QCOMPARE(window.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(window.readAllStandardOutput()), prompt);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"用户之前复制的文字"_s);
}

QUILLET_TEST_MAIN(TestAssistantPaste)
#include "tst_assistantpaste.moc"
