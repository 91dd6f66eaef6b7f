/*
 * Calls the functions that build the session events directly, without app, service or server, and
 * compares each field of the result with a row. The module is the same for all rows, so it is
 * checked as a constant instead of a column.
 */
#include "TestMain.h"
#include "telemetry/UsageEvents.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Lets QTest carry the finished event itself as a column, so each row calls its builder with its
// own arguments.
Q_DECLARE_METATYPE(UsageEvent)

// The session events against their rows of the usage event catalogue.
class TestTelemetryEvents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sessionEventsMatchTheirRows_data();
    void sessionEventsMatchTheirRows();
};

void TestTelemetryEvents::sessionEventsMatchTheirRows_data()
{
    QTest::addColumn<UsageEvent>("event");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonObject>("properties");
    QTest::addColumn<double>("duration");

    QTest::newRow("start") << appStartEvent(3, u"dark"_s, u"custom"_s) << u"app_start"_s << u"应用启动"_s
                           << QJsonObject {{u"noteCount"_s, 3},
                                           {u"theme"_s, u"dark"_s},
                                           {u"wallpaperMode"_s, u"custom"_s}}
                           << 0.0;
    // The fraction must survive: 600.25 seconds may not be rounded to 600.
    QTest::newRow("heartbeat") << sessionHeartbeatEvent(2, true, 600.25) << u"session_heartbeat"_s << u"心跳"_s
                               << QJsonObject {{u"visibleNoteWindows"_s, 2}, {u"mainWindowVisible"_s, true}} << 600.25;
    // Zero and false are still written as properties, not left out.
    QTest::newRow("heartbeat, main window closed")
        << sessionHeartbeatEvent(0, false, 0.0) << u"session_heartbeat"_s << u"心跳"_s
        << QJsonObject {{u"visibleNoteWindows"_s, 0}, {u"mainWindowVisible"_s, false}} << 0.0;
    // The session length goes into the duration field, so the properties stay empty.
    QTest::newRow("exit") << appExitEvent(1234.5) << u"app_exit"_s << u"应用退出"_s << QJsonObject() << 1234.5;
}

void TestTelemetryEvents::sessionEventsMatchTheirRows()
{
    QFETCH(UsageEvent, event);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QJsonObject, properties);
    QFETCH(double, duration);

    QCOMPARE(event.name, name);
    QCOMPARE(event.type, type);
    QCOMPARE(event.module, u"app"_s);
    // Equal objects hold equal JSON types: counts are numbers, flags booleans.
    QCOMPARE(event.properties, properties);
    QCOMPARE(event.durationSeconds, duration);
    // Name and type are passed together, so a changed spelling of either one can fail here.
    QVERIFY(isTelemetryEventAllowed(event.name, event.type));
}

QUILLET_TEST_GUILESS_MAIN(TestTelemetryEvents)
#include "tst_telemetry_events.moc"
