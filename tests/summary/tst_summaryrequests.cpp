/*
 * Runs the four summary requests against two recording callbacks, one for usage events and one for
 * prompts, so nothing leaves the process. requests() wires both callbacks to the members of the
 * test object, which init() empties before each row. A row names an entry point and its argument.
 * The test body calls it and then compares the returned message, the single event, the single
 * prompt and the order in which the two were reported. The expected prompts come from
 * SummaryTexts, so the wording of the texts is not checked here.
 */
#include "SummaryFixtures.h"
#include "TestMain.h"
#include "summary/SummaryRequests.h"
#include "summary/SummaryTexts.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace SummaryFixtures;

namespace {

// Settings holding a week template of the user's and defaults for the rest.
QJsonObject settings()
{
    // Only the week template is set. A week prompt therefore has to carry the user's text, while
    // note and month prompts fall back to the built-in ones.
    return {{u"theme"_s, u"dark"_s}, {u"weekSummaryTemplate"_s, u"我的周报模板"_s}};
}

} // namespace

class TestSummaryRequests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void entryPoints_data();
    void entryPoints();
    void missingNote_data();
    void missingNote();

private:
    // Filled by the callbacks that requests() hands out. Both lists grow in call order.
    QList<UsageEvent> m_events;
    QStringList m_prompts;
    // Events already reported when the prompt was handed on.
    QList<qsizetype> m_eventsAtSend;

    // The callbacks capture this, so the returned object must not outlive the test object. The
    // text returned by the prompt callback is what the request hands back to its caller.
    SummaryRequests requests()
    {
        return SummaryRequests([this](const UsageEvent &event) { m_events.append(event); },
                               [this](const QString &prompt) {
                                   m_prompts.append(prompt);
                                   // Taken at the moment of sending: 1 when the event was reported
                                   // first, 0 if the prompt had gone out before it.
                                   m_eventsAtSend.append(m_events.size());
                                   return u"已发送到 UOS AI 助手"_s;
                               });
    }
};

void TestSummaryRequests::init()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    // One test object serves all rows. Without clearing, the second row would find two events and
    // fail the count of 1.
    m_events.clear();
    m_prompts.clear();
    m_eventsAtSend.clear();
}

void TestSummaryRequests::entryPoints_data()
{
    QTest::addColumn<QString>("entryPoint");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("eventName");
    QTest::addColumn<QJsonObject>("properties");
    QTest::addColumn<QString>("prompt");

    const SummaryTemplates::Texts texts = SummaryTemplates::texts(settings());
    const QJsonObject note = weeklyMeetingNote();
    // The todo count includes the blank todo.
    QTest::newRow("summarizeNote") << u"note"_s << u"1"_s << u"note_ai_summary_clicked"_s
                                   << QJsonObject {{u"source"_s, u"main_window"_s}, {u"todoCount"_s, 4}}
                                   << SummaryTexts::buildNoteSummaryText(note, texts);
    // Same note and same prompt as the row above. Only the event name and its source tell the two
    // entry points apart.
    QTest::newRow("summarizeToday") << u"today"_s << u"1"_s << u"desktop_ai_summary_clicked"_s
                                    << QJsonObject {{u"source"_s, u"desktop_note"_s}, {u"todoCount"_s, 4}}
                                    << SummaryTexts::buildNoteSummaryText(note, texts);
    // The id "3" has to belong to the third element of notes(), because the expected prompt is
    // built from index 2.
    QTest::newRow("note without todos") << u"today"_s << u"3"_s << u"desktop_ai_summary_clicked"_s
                                        << QJsonObject {{u"source"_s, u"desktop_note"_s}, {u"todoCount"_s, 0}}
                                        << SummaryTexts::buildNoteSummaryText(notes().at(2).toObject(), texts);
    QTest::newRow("week") << u"range"_s << u"week"_s << u"ai_summary_week"_s
                          << QJsonObject {{u"scope"_s, u"week"_s}, {u"noteCount"_s, 4}}
                          << SummaryTexts::buildRangeSummaryText(notes(), u"week"_s, texts, now());
    QTest::newRow("month") << u"range"_s << u"month"_s << u"ai_summary_month"_s
                           << QJsonObject {{u"scope"_s, u"month"_s}, {u"noteCount"_s, 4}}
                           << SummaryTexts::buildRangeSummaryText(notes(), u"month"_s, texts, now());
    // An unknown scope falls back to the week for the event name and the prompt, but the scope
    // property still reports the argument as given, here "note".
    QTest::newRow("scope note is the week")
        << u"range"_s << u"note"_s << u"ai_summary_week"_s << QJsonObject {{u"scope"_s, u"note"_s}, {u"noteCount"_s, 4}}
        << SummaryTexts::buildRangeSummaryText(notes(), u"week"_s, texts, now());
    // Scopes are matched with case: "Month" is not "month", so it takes the same fallback to the
    // week.
    QTest::newRow("scope Month is the week") << u"range"_s << u"Month"_s << u"ai_summary_week"_s
                                             << QJsonObject {{u"scope"_s, u"Month"_s}, {u"noteCount"_s, 4}}
                                             << SummaryTexts::buildRangeSummaryText(notes(), u"week"_s, texts, now());
    // This request takes no scope, so the argument stays unused and the event has no scope
    // property.
    QTest::newRow("all notes") << u"all"_s << QString() << u"ai_summary_all"_s << QJsonObject {{u"noteCount"_s, 4}}
                               << SummaryTexts::buildAllNotesSummaryText(notes(), texts, now());
}

void TestSummaryRequests::entryPoints()
{
    QFETCH(QString, entryPoint);
    QFETCH(QString, argument);
    QFETCH(QString, eventName);
    QFETCH(QJsonObject, properties);
    QFETCH(QString, prompt);

    const SummaryRequests summaries = requests();
    QString message;
    // A name other than note, today or range ends up in summarizeAllNotes, so a mistyped entry
    // point in a new row would run that request.
    if (entryPoint == u"note"_s)
        message = summaries.summarizeNote(notes(), settings(), argument);
    else if (entryPoint == u"today"_s)
        message = summaries.summarizeToday(notes(), settings(), argument);
    else if (entryPoint == u"range"_s)
        message = summaries.summarizeNotesRange(notes(), settings(), argument, now());
    else
        message = summaries.summarizeAllNotes(notes(), settings(), now());

    // The text comes from the prompt callback, which shows that its result is passed through.
    QCOMPARE(message, u"已发送到 UOS AI 助手"_s);
    QCOMPARE(m_events.size(), 1);
    const UsageEvent &event = m_events.constFirst();
    QCOMPARE(event.name, eventName);
    QCOMPARE(event.type, u"功能点击"_s);
    QCOMPARE(event.module, u"summary"_s);
    QCOMPARE(event.properties, properties);
    QCOMPARE(event.durationSeconds, 0.0);
    // Comparing whole lists also catches a prompt that is sent twice.
    QCOMPARE(m_prompts, QStringList {prompt});
    QCOMPARE(m_eventsAtSend, QList<qsizetype> {1});
}

void TestSummaryRequests::missingNote_data()
{
    QTest::addColumn<bool>("fromNoteWindow");
    QTest::addColumn<QString>("noteId");

    QTest::newRow("main window, unknown id") << false << u"999"_s;
    QTest::newRow("note window, unknown id") << true << u"999"_s;
    QTest::newRow("empty id") << false << QString();
}

void TestSummaryRequests::missingNote()
{
    QFETCH(bool, fromNoteWindow);
    QFETCH(QString, noteId);

    const SummaryRequests summaries = requests();
    const QString message = fromNoteWindow ? summaries.summarizeToday(notes(), settings(), noteId)
                                           : summaries.summarizeNote(notes(), settings(), noteId);
    // The lookup fails before either callback runs: the caller gets a message, but no click is
    // counted and no prompt is sent.
    QCOMPARE(message, u"未找到待办窗口"_s);
    QVERIFY(m_events.isEmpty());
    QVERIFY(m_prompts.isEmpty());
}

QUILLET_TEST_GUILESS_MAIN(TestSummaryRequests)
#include "tst_summaryrequests.moc"
