/*
 * Submits remarks through Feedback::submitFeedback() and checks its effects: the text returned for
 * the user, the event the hook reports, and what the service queues and uploads. The hook hands
 * events to the service only after its sink is set, so most tests connect the two first. A blank
 * remark has no effect beyond the request to enter something. Any other remark is thanked for,
 * even if telemetry is off, the service is absent or the upload fails.
 */
#include "TelemetrySupport.h"
#include "TestMain.h"
#include "telemetry/Feedback.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace TelemetrySupport;

namespace {

const QString PleaseEnter = u"请先输入反馈内容"_s;
const QString Thanks = u"反馈已提交，感谢帮助Quillet变得更好"_s;

// Every message logged while alive, kept from the test log.
class LogCollector final
{
public:
    // Keeps the handler that was active before. Until it is restored, messages bypass QTest's own
    // handler, so an expected upload warning does not trigger failOnWarning() from init().
    LogCollector()
        : m_previous(qInstallMessageHandler(&LogCollector::handle))
    {
        s_active = this;
    }
    // Runs also when a failed check leaves the test early, so later tests get the usual handler
    // back.
    ~LogCollector()
    {
        s_active = nullptr;
        qInstallMessageHandler(m_previous);
    }
    // The destructor of a copy would restore the old handler while the original is still
    // collecting.
    LogCollector(const LogCollector &) = delete;
    LogCollector &operator=(const LogCollector &) = delete;

    const QStringList &messages() const { return m_messages; }

private:
    // Static because Qt takes a plain function pointer, which has no object; the collector is
    // reached through s_active.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        s_active->m_messages.append(message);
    }

    // There is one slot for the whole process, so only one collector may be alive at a time.
    static inline LogCollector *s_active = nullptr;
    QtMessageHandler m_previous;
    QStringList m_messages;
};

} // namespace

class TestTelemetryFeedback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void blankRemarkRecordsNothing_data();
    void blankRemarkRecordsNothing();
    void remarkIsQueuedAndSentAtOnce_data();
    void remarkIsQueuedAndSentAtOnce();
    void switchedOffTelemetryStillThanks();
    void withoutServiceStillThanks();
    void remarkNeverReachesTheLog();
};

void TestTelemetryFeedback::init()
{
    // Registered anew for each test, as QTest forgets the pattern afterwards.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestTelemetryFeedback::blankRemarkRecordsNothing_data()
{
    QTest::addColumn<QString>("content");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces") << u"     "_s;
    // Includes U+3000, the wide space of Chinese text, next to tab and line break.
    QTest::newRow("white space of all kinds") << u" \t\n\u3000 "_s;
}

void TestTelemetryFeedback::blankRemarkRecordsNothing()
{
    QFETCH(QString, content);
    Fixture fixture;
    UsageEventHook hook;
    hook.setSink(fixture.service->sink());
    QSignalSpy reported(&hook, &UsageEventHook::reported);

    // A contact is passed along each time: it does not make up for a missing remark.
    QCOMPARE(Feedback::submitFeedback(hook, fixture.service.get(), content, u"wx_quillet"_s), PleaseEnter);
    // Nothing may be left behind at any stage: no report, no queue file and no upload.
    QVERIFY(reported.isEmpty());
    QVERIFY(!QFile::exists(fixture.queuePath()));
    QVERIFY(!fixture.service->uploadInFlight());
}

void TestTelemetryFeedback::remarkIsQueuedAndSentAtOnce_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("contact");
    QTest::addColumn<QJsonObject>("properties");

    // Both texts lose the white space around them before they are measured, so the length is 11
    // without the two spaces and the line break.
    QTest::newRow("trimmed") << u"  提醒时间可以自定义吗？\n"_s << u" someone@example.com "_s
                             << QJsonObject {{u"content"_s, u"提醒时间可以自定义吗？"_s},
                                             {u"contact"_s, u"someone@example.com"_s},
                                             {u"contentLength"_s, 11},
                                             {u"hasContact"_s, true}};

    // The content is cut to 2000 characters while contentLength still tells the 2500 that were
    // entered.
    const QString remark = QString(2500, u'好');
    QTest::newRow("2500 characters") << remark << QString()
                                     << QJsonObject {{u"content"_s, remark.left(2000)},
                                                     {u"contact"_s, u""_s},
                                                     {u"contentLength"_s, 2500},
                                                     {u"hasContact"_s, false}};

    // The contact is cut at 300 characters, and no property tells that it was longer.
    const QString contact = QString(400, u'9');
    QTest::newRow("contact of 400") << u"ok"_s << contact
                                    << QJsonObject {{u"content"_s, u"ok"_s},
                                                    {u"contact"_s, contact.left(300)},
                                                    {u"contentLength"_s, 2},
                                                    {u"hasContact"_s, true}};
    // Whether there is a contact is decided after trimming, so four spaces count as none.
    QTest::newRow("contact of spaces") << u"ok"_s << u"    "_s
                                       << QJsonObject {{u"content"_s, u"ok"_s},
                                                       {u"contact"_s, u""_s},
                                                       {u"contentLength"_s, 2},
                                                       {u"hasContact"_s, false}};
}

// The options are rebuilt from the endpoint alone, which drops whatever else the fixture had set,
// its flush delay included.
void TestTelemetryFeedback::remarkIsQueuedAndSentAtOnce()
{
    QFETCH(QString, content);
    QFETCH(QString, contact);
    QFETCH(QJsonObject, properties);

    // The real flush delay: the remark must not wait for it.
    Fixture fixture([](TelemetryOptions &options) { options = TelemetryOptions {options.defaultEndpoint}; });
    QVERIFY(fixture.isValid());
    UsageEventHook hook;
    hook.setSink(fixture.service->sink());

    QCOMPARE(Feedback::submitFeedback(hook, fixture.service.get(), content, contact), Thanks);
    // Checked before the event loop runs again: the upload must have been started within the call
    // itself.
    QVERIFY(fixture.service->uploadInFlight());
    QTRY_COMPARE(fixture.server.requests().size(), 1);

    const QJsonArray events = batchOf(fixture.server.requests().first());
    QCOMPARE(events.size(), 1);
    const QJsonObject record = events.first().toObject();
    QCOMPARE(record.value(u"eventName"_s), u"feedback_submitted"_s);
    QCOMPARE(record.value(u"eventType"_s), u"反馈提交"_s);
    QCOMPARE(record.value(u"module"_s), u"feedback"_s);
    QCOMPARE(record.value(u"durationSeconds"_s), 0.0);
    QCOMPARE(record.value(u"properties"_s).toObject(), properties);
    // The record leaves the queue only after the server's answer has been handled, hence the wait.
    QTRY_COMPARE(fixture.queue(), QJsonArray());
}

void TestTelemetryFeedback::switchedOffTelemetryStillThanks()
{
    Fixture fixture;
    QVERIFY(fixture.isValid());
    // The hook still reports the event once, but the service neither stores nor sends it.
    fixture.service->setEnabled(false);
    UsageEventHook hook;
    hook.setSink(fixture.service->sink());
    QSignalSpy reported(&hook, &UsageEventHook::reported);

    QCOMPARE(Feedback::submitFeedback(hook, fixture.service.get(), u"很好用"_s, QString()), Thanks);
    QCOMPARE(reported.size(), 1);
    QVERIFY(!QFile::exists(fixture.queuePath()));
    QVERIFY(!fixture.service->uploadInFlight());
    QVERIFY(fixture.server.requests().isEmpty());
}

void TestTelemetryFeedback::withoutServiceStillThanks()
{
    // Neither a sink nor a service: the hook must still emit its signal, and a null service must
    // be accepted.
    UsageEventHook hook;
    QSignalSpy reported(&hook, &UsageEventHook::reported);
    QCOMPARE(Feedback::submitFeedback(hook, nullptr, u"很好用"_s, u"wx"_s), Thanks);
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.first().at(0).toString(), u"feedback_submitted"_s);
}

void TestTelemetryFeedback::remarkNeverReachesTheLog()
{
    // The real flush delay, so that only the immediate upload fails while the log is watched.
    Fixture fixture([](TelemetryOptions &options) { options = TelemetryOptions {options.defaultEndpoint}; });
    QVERIFY(fixture.isValid());
    // Set before the remark is submitted, so that its first upload already fails.
    fixture.server.setMode(HttpTestServer::Mode::ServerError);
    UsageEventHook hook;
    hook.setSink(fixture.service->sink());

    // Distinctive texts that would be easy to find in any message that quoted them.
    const QString remark = u"我的订单号是 QX-7731-PRIVATE"_s;
    const QString contact = u"13912345678"_s;
    // Created after the fixture and therefore destroyed before it, so messages from the fixture's
    // teardown go to QTest again.
    LogCollector log;
    QCOMPARE(Feedback::submitFeedback(hook, fixture.service.get(), remark, contact), Thanks);
    // The failure is logged by the time the upload has ended; a look at the messages before that
    // could miss it.
    QTRY_VERIFY(!fixture.service->uploadInFlight());
    QCOMPARE(fixture.server.requests().size(), 1);

    // Proves that the failure was logged and collected. With an empty list the loop below would
    // pass without checking anything.
    QVERIFY(log.messages().filter(u"Telemetry upload failed"_s).size() == 1);
    for (const QString &message : log.messages()) {
        // Looks for just a part of the remark, so a shortened quotation is found too.
        QVERIFY2(!message.contains(u"QX-7731"_s) && !message.contains(contact), qPrintable(message));
        QVERIFY2(!message.contains(u"feedback_submitted"_s), qPrintable(message));
    }
    // The remark waits in the queue for a later upload.
    QCOMPARE(eventNames(fixture.queue()), QStringList {u"feedback_submitted"_s});
}

QUILLET_TEST_GUILESS_MAIN(TestTelemetryFeedback)
#include "tst_telemetry_feedback.moc"
