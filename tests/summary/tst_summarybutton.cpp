#include "AssistantDouble.h"
#include "EditingSupport.h"
#include "TestMain.h"
#include "summary/SummaryTemplates.h"
#include "summary/SummaryTexts.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace EditingSupport;

// The note window's summary button, clicked on a real window of the app: the note's text goes
// to the assistant and the window's toast tells the user.
class TestSummaryButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void clickSendsTheNoteToTheAssistant();
    void noteGoesDuringThePaste_data();
    void noteGoesDuringThePaste();
    void mainWindowRebuiltDuringThePaste();
};

void TestSummaryButton::initTestCase()
{
    // Sanitizer runs preload their runtime; the paste script's tools are no programs of ours.
    qunsetenv("LD_PRELOAD");
}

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

void TestSummaryButton::noteGoesDuringThePaste_data()
{
    QTest::addColumn<bool>("deleted");

    QTest::newRow("closed from its window") << false;
    QTest::newRow("deleted from the main window") << true;
}

// Without the assistant's prompt interface and without its window the paste script looks for
// the window for about three seconds, in a nested event loop under the button's handler. The
// note's window goes meanwhile; it must outlive that handler.
void TestSummaryButton::noteGoesDuringThePaste()
{
    QFETCH(bool, deleted);

    const AssistantDouble assistant(AssistantDouble::Mode::ErrorReply);
    QVERIFY(assistant.isServing());
    StartedApp started({note(u"n1"_s, u"周末采购"_s, {todo(u"t1"_s, u"牛奶"_s)})});
    QVERIFY(started.isValid());
    started.app.openNote(u"n1"_s);
    const QPointer<QQuickView> view = started.app.noteWindows().noteWindow(u"n1"_s);
    QVERIFY(view);
    QVERIFY(QTest::qWaitForWindowExposed(view));
    auto *button = view->rootObject()->findChild<QQuickItem *>(u"headerButton_ai"_s);
    QVERIFY(button);
    QTRY_VERIFY(button->isVisible() && button->width() > 0);

    QString duringPaste;
    QTimer::singleShot(300, &started.app, [&] {
        duringPaste = started.app.summarizeNote(u"n1"_s);
        if (deleted)
            started.app.deleteNote(u"n1"_s);
        else
            started.app.hideNote(u"n1"_s);
    });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^UOS AI native prompt interface unavailable: "_s));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^UOS AI compatibility prompt delivery failed: 3 "_s));
    QTest::mouseClick(view, Qt::LeftButton, {}, button->mapToScene(button->boundingRect().center()).toPoint());

    QCOMPARE(duringPaste, u"正在发送到Quillet同学，请稍候"_s);
    // Deleted once the button's handler returned.
    QTRY_VERIFY(!view);
    QCOMPARE(started.app.noteWindows().noteWindow(u"n1"_s), nullptr);
    QCOMPARE(started.storedNote(u"n1"_s).isEmpty(), deleted);
    if (deleted)
        return;
    QCOMPARE(started.storedNote(u"n1"_s).value(u"visible"_s), QJsonValue(false));
    // The note opens again in a window of its own.
    started.app.openNote(u"n1"_s);
    QQuickView *reopened = started.app.noteWindows().noteWindow(u"n1"_s);
    QVERIFY(reopened);
    QVERIFY(QTest::qWaitForWindowExposed(reopened));
}

// The main window's summary button waits in the same nested loop; the window is closed and
// opened again meanwhile, which builds a new one in place of the closed one.
void TestSummaryButton::mainWindowRebuiltDuringThePaste()
{
    const AssistantDouble assistant(AssistantDouble::Mode::ErrorReply);
    QVERIFY(assistant.isServing());
    StartedApp started({note(u"n1"_s, u"周末采购"_s, {todo(u"t1"_s, u"牛奶"_s)})});
    QVERIFY(started.isValid());
    started.app.showListWindow();
    const QPointer<QQuickWindow> window = qobject_cast<QQuickWindow *>(started.app.listWindow());
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The scene's items, by their visual parents.
    const std::function<QQuickItem *(QQuickItem *)> summaryButton = [&summaryButton](QQuickItem *parent) {
        for (QQuickItem *child : parent->childItems()) {
            if (child->objectName() == "summaryButton"_L1)
                return child;
            if (QQuickItem *found = summaryButton(child))
                return found;
        }
        return static_cast<QQuickItem *>(nullptr);
    };
    QQuickItem *button = nullptr;
    QTRY_VERIFY((button = summaryButton(window->contentItem())) && button->isVisible() && button->width() > 0);

    QTimer::singleShot(300, &started.app, [&] {
        window->hide();
        started.app.showListWindow();
    });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^UOS AI native prompt interface unavailable: "_s));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^UOS AI compatibility prompt delivery failed: 3 "_s));
    QTest::mouseClick(window, Qt::LeftButton, {}, button->mapToScene(button->boundingRect().center()).toPoint());

    QTRY_VERIFY(!window);
    QVERIFY(started.app.listWindow());
    QVERIFY(QTest::qWaitForWindowExposed(started.app.listWindow()));
}

QUILLET_TEST_MAIN(TestSummaryButton)
#include "tst_summarybutton.moc"
