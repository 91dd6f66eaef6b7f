#include "TestMain.h"
#include "TestSupport.h"
#include "app/TodoApp.h"
#include "telemetry/UsageEvents.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace TestSupport;

class TestUsageEvents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void allowedEvents_data();
    void allowedEvents();
    void hookDropsEverythingWithoutSink();
    void trackEventPassesAllowedEventsUnchanged_data();
    void trackEventPassesAllowedEventsUnchanged();
    void exitIsReportedOnDestruction();
};

void TestUsageEvents::init()
{
    // Set before each test, since Qt drops the pattern when a test function ends.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestUsageEvents::allowedEvents_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("allowed");

    // This type gives no permission of its own, so the rows that use it depend on the name alone.
    const QString featureClick = u"功能点击"_s;
    for (const QString &name : {u"app_start"_s,
                                u"app_exit"_s,
                                u"session_heartbeat"_s,
                                u"feedback_submitted"_s,
                                u"note_ai_summary_clicked"_s,
                                u"desktop_ai_summary_clicked"_s,
                                u"calendar_sync"_s,
                                u"ai_summary_week"_s,
                                u"ai_summary_month"_s,
                                u"note_window_layer_changed"_s})
        QTest::addRow("%s", qPrintable(name)) << name << featureClick << true;

    // These two types let any name through, even one that is refused as an ordinary event further
    // down, or an empty one.
    QTest::newRow("any feedback type") << u"todo_created"_s << u"反馈提交"_s << true;
    QTest::newRow("any error type") << u"anything"_s << u"错误"_s << true;
    QTest::newRow("error type with empty name") << QString() << u"错误"_s << true;
    QTest::newRow("names are case-sensitive") << u"Calendar_Sync"_s << featureClick << false;
    QTest::newRow("name with padding") << u" app_start"_s << featureClick << false;
    QTest::newRow("ordinary event") << u"todo_created"_s << featureClick << false;
    // Differs from the allowed type only by the trailing space.
    QTest::newRow("types are exact") << u"todo_created"_s << u"错误 "_s << false;
    QTest::newRow("nothing") << QString() << QString() << false;
}

void TestUsageEvents::allowedEvents()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(bool, allowed);
    QCOMPARE(isTelemetryEventAllowed(name, type), allowed);
}

void TestUsageEvents::hookDropsEverythingWithoutSink()
{
    UsageEventHook hook;
    QSignalSpy reported(&hook, &UsageEventHook::reported);
    // An event the filter allows, so it is lost only because no sink is set. The same event is
    // delivered at the end of the test.
    hook.report({u"app_start"_s, u"应用启动"_s, u"app"_s, {}, 0.0});

    // Nothing is held back for a sink connected later.
    QList<UsageEvent> received;
    hook.setSink([&](const UsageEvent &event) { received.append(event); });
    QVERIFY(received.isEmpty());

    hook.report({u"todo_created"_s, u"功能点击"_s, u"todo"_s, {}, 0.0});
    QVERIFY(received.isEmpty());
    hook.report({u"app_start"_s, u"应用启动"_s, u"app"_s, {}, 0.0});
    QCOMPARE(received.size(), 1);

    // Every report is announced, whether or not it may reach the queue.
    QCOMPARE(reported.size(), 3);
    // Index 1 is the second report, which the filter kept from the sink. Of three reports the
    // first had no sink, the second was refused and the third arrived, hence one received and
    // three announced.
    QCOMPARE(reported.at(1).at(0).toString(), u"todo_created"_s);
}

void TestUsageEvents::trackEventPassesAllowedEventsUnchanged_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("delivered");

    QTest::newRow("allowed name") << u"calendar_sync"_s << u"功能点击"_s << true;
    QTest::newRow("error type") << u"import_failed"_s << u"错误"_s << true;
    QTest::newRow("dropped") << u"todo_created"_s << u"功能点击"_s << false;
}

void TestUsageEvents::trackEventPassesAllowedEventsUnchanged()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(bool, delivered);

    TemporaryStore home;
    // Declared outside the block because the destructor at its end still appends to it.
    QList<UsageEvent> received;
    {
        TodoApp app(home.storageFolder());
        app.start();
        // Set after start(), so whatever start() reported is already gone and the list begins
        // empty.
        app.usageEvents()->setSink([&](const UsageEvent &event) { received.append(event); });
        const QJsonObject properties {{u"count"_s, 3}, {u"source"_s, u"菜单"_s}};
        app.trackEvent(name, type, u"calendar"_s, properties, 1.25);

        QCOMPARE(received.size(), delivered ? 1 : 0);
        if (delivered) {
            const UsageEvent &event = received.first();
            QCOMPARE(event.name, name);
            QCOMPARE(event.type, type);
            QCOMPARE(event.module, u"calendar"_s);
            QCOMPARE(event.properties, properties);
            QCOMPARE(event.durationSeconds, 1.25);
        }
        // Removes the tracked event while the app still lives, so the count after the block covers
        // its destruction alone.
        received.clear();
    }
    // Only the exit event follows.
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().name, u"app_exit"_s);
}

void TestUsageEvents::exitIsReportedOnDestruction()
{
    TemporaryStore home;
    QList<UsageEvent> received;
    // Held by pointer so that the test chooses the moment of destruction and can look at the list
    // just before it.
    auto app = std::make_unique<TodoApp>(home.storageFolder());
    app->start();
    app->usageEvents()->setSink([&](const UsageEvent &event) { received.append(event); });
    // A setting change is an ordinary event and stays local.
    app->updateSetting(u"theme"_s, u"dark"_s);
    QVERIFY(received.isEmpty());

    app.reset();
    QCOMPARE(received.size(), 1);
    const UsageEvent &exit = received.first();
    QCOMPARE(exit.name, u"app_exit"_s);
    QCOMPARE(exit.type, u"应用退出"_s);
    QCOMPARE(exit.module, u"app"_s);
    QCOMPARE(exit.properties, QJsonObject());
    // The time differs from run to run, so only a negative value is ruled out.
    QVERIFY(exit.durationSeconds >= 0.0);
}

QUILLET_TEST_MAIN(TestUsageEvents)
#include "tst_usageevents.moc"
