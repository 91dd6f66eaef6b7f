#include "AssistantDouble.h"
#include "EditingSupport.h"
#include "summary/SummaryTemplates.h"
#include "summary/SummaryTexts.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace EditingSupport;

// The note window's summary button, clicked on a real window of the app: the note's text goes
// to the assistant and the window's toast tells the user.
class TestSummaryButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clickSendsTheNoteToTheAssistant();
};

void TestSummaryButton::clickSendsTheNoteToTheAssistant()
{
    const QJsonObject shopping = note(
        u"n1"_s,
        u"周末采购"_s,
        {todo(u"t1"_s, u"牛奶"_s, false, u"high"_s), todo(u"t2"_s, u"面包"_s, true), todo(u"t3"_s, u"鸡蛋; 两盒"_s)});
    const AssistantDouble assistant(AssistantDouble::Mode::Accepting);
    QVERIFY(assistant.isServing());
    StartedApp started({shopping});
    QVERIFY(started.isValid());

    started.app.openNote(u"n1"_s);
    QQuickView *view = started.app.noteWindows().noteWindow(u"n1"_s);
    QVERIFY(view);
    QVERIFY(QTest::qWaitForWindowExposed(view));
    auto *button = view->rootObject()->findChild<QQuickItem *>(u"headerButton_ai"_s);
    auto *toast = view->rootObject()->findChild<QQuickItem *>(u"toast"_s);
    QVERIFY(button && toast);
    QTRY_VERIFY(button->isVisible() && button->width() > 0);

    QTest::mouseClick(view, Qt::LeftButton, {}, button->mapToScene(button->boundingRect().center()).toPoint());

    // Opening the note stamped it: the text is built from the note as stored now.
    const QString expected
        = SummaryTexts::buildNoteSummaryText(started.storedNote(u"n1"_s), SummaryTemplates::texts({}));
    QTRY_COMPARE(assistant.calls().size(), 2);
    const AssistantDouble::Call prompt = assistant.calls().at(0);
    QCOMPARE(prompt.member, u"dockInputPrompt"_s);
    QCOMPARE(prompt.arguments, QVariantList {expected});
    QCOMPARE(assistant.calls().at(1).member, u"launchChatPage"_s);
    QCOMPARE(toast->property("message").toString(), u"已发送到 UOS AI 助手"_s);
    QVERIFY(toast->isVisible());
}

QTEST_MAIN(TestSummaryButton)
#include "tst_summarybutton.moc"
