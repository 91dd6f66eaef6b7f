#include "TestMain.h"
#include "TestSupport.h"
#include "app/TodoApp.h"
#include "records/EventRecords.h"
#include "store/EventsStore.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace TestSupport;

namespace {

// Reads text ids only: a numeric or missing id gives an empty string here, whereas
// EventRecords::eventById() also matches numbers.
QString idOf(const QJsonValue &event)
{
    return event.toObject().value(u"id"_s).toString();
}

} // namespace

class TestEvents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void savingNewEventAssignsIdAndDates();
    void savingKnownEventReplacesIt();
    void newEventsSavedTogetherKeepDistinctIds();
    void newEventNeverTakesAnIdInUse();
    void eventByIdReadsIdsAsText_data();
    void eventByIdReadsIdsAsText();
    void deleteRemovesEveryEventWithTheId();
    void eventsChangedFollowsTheWrite();

private:
    std::unique_ptr<TemporaryStore> m_home;
    // Declared after the folder, so it is also destroyed before it if cleanup() has not run.
    std::unique_ptr<TodoApp> m_app;
};

void TestEvents::init()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    m_home = std::make_unique<TemporaryStore>();
    m_app = std::make_unique<TodoApp>(m_home->storageFolder());
    m_app->start();
}

void TestEvents::cleanup()
{
    // The app goes first, because it works on files in the folder that m_home provides.
    m_app.reset();
    m_home.reset();
}

void TestEvents::savingNewEventAssignsIdAndDates()
{
    m_app->saveEvent({{u"title"_s, u"周会"_s}});

    const QVariantList events = m_app->eventsList();
    QCOMPARE(events.size(), 1);
    const QVariantMap event = events.first().toMap();
    QCOMPARE(event.value(u"title"_s).toString(), u"周会"_s);
    QVERIFY(!event.value(u"id"_s).toString().isEmpty());
    QVERIFY(QDateTime::fromString(event.value(u"createdDate"_s).toString(), Qt::ISODate).isValid());
    QVERIFY(QDateTime::fromString(event.value(u"updatedDate"_s).toString(), Qt::ISODate).isValid());
    // The title plus the id and the two dates that saving added make four keys; nothing else may
    // slip into the record.
    QCOMPARE(event.size(), 4);

    QCOMPARE(m_app->eventById(event.value(u"id"_s).toString()), event);
    QCOMPARE(readJson(m_home->storageFile(u"events.json"_s)).array(), m_app->eventsStore().events());
}

void TestEvents::savingKnownEventReplacesIt()
{
    m_app->saveEvent({{u"title"_s, u"first"_s}});
    // An event may bring an id that is not stored yet; it is kept and the event is appended as a
    // second one.
    m_app->saveEvent({{u"title"_s, u"other"_s}, {u"id"_s, u"other-id"_s}});
    const QString id = idOf(m_app->eventsStore().events().first());
    // This map is a copy, so the edit below reaches the store only through saveEvent().
    QVariantMap event = m_app->eventById(id);
    const QString created = event.value(u"createdDate"_s).toString();

    event.insert(u"title"_s, u"renamed"_s);
    m_app->saveEvent(event);
    QCOMPARE(m_app->eventsStore().events().size(), 2);
    QVariantMap saved = m_app->eventById(id);
    QCOMPARE(saved.value(u"title"_s).toString(), u"renamed"_s);
    QCOMPARE(saved.value(u"createdDate"_s).toString(), created);
    QCOMPARE(idOf(m_app->eventsStore().events().first()), id); // replaced in place, not moved

    // The record is replaced as a whole, so a key the caller dropped is gone.
    saved.remove(u"createdDate"_s);
    // Saving a known id does not fill in createdDate again, so the caller must pass back every key
    // it wants to keep.
    m_app->saveEvent(saved);
    QCOMPARE(m_app->eventsStore().events().size(), 2);
    QVERIFY(!m_app->eventById(id).contains(u"createdDate"_s));
    QVERIFY(!readJson(m_home->storageFile(u"events.json"_s)).array().first().toObject().contains(u"createdDate"_s));
}

void TestEvents::newEventsSavedTogetherKeepDistinctIds()
{
    // Saved within the same millisecond, new events must still not merge.
    for (int i = 0; i < 20; ++i)
        m_app->saveEvent({{u"title"_s, QString::number(i)}});

    QStringList ids;
    for (const QJsonValue &event : m_app->eventsStore().events())
        ids.append(idOf(event));
    // A shared id would make one event replace another and lower this count. The second count,
    // after duplicates are removed, shows that all ids differ.
    QCOMPARE(ids.size(), 20);
    ids.removeDuplicates();
    QCOMPARE(ids.size(), 20);
}

void TestEvents::newEventNeverTakesAnIdInUse()
{
    // Ids come from the clock. Events stored while the clock was ahead (it was set back
    // since) can hold ids of the coming seconds; a new event must not replace them.
    QJsonArray events;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Takes every millisecond id of the next 20 seconds. If the clock read 1000, the ids 1000 to
    // 20999 would be in use, so an id made from the time alone would collide.
    for (qint64 ms = now; ms < now + 20000; ++ms)
        events.append(QJsonObject {{u"id"_s, QString::number(ms)}, {u"title"_s, u"stored"_s}});
    // saveEvent() changes the array in place, so a copy is kept to show that the old events stay
    // as they were.
    const QJsonArray stored = events;

    EventRecords::saveEvent(events, {{u"title"_s, u"new"_s}});

    QCOMPARE(events.size(), stored.size() + 1);
    for (qsizetype i = 0; i < stored.size(); ++i)
        QCOMPARE(events.at(i), stored.at(i));
    QCOMPARE(events.last().toObject().value(u"title"_s).toString(), u"new"_s);
}

void TestEvents::eventByIdReadsIdsAsText_data()
{
    QTest::addColumn<QByteArray>("events");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expectedTitle");

    // Holds a repeated id, a numeric id and an event without an id, none of which may disturb the
    // lookup.
    const QByteArray events(R"([{"id":"a","title":"A"},{"id":1718000000000,"title":"N"},)"
                            R"({"id":"a","title":"A2"},{"title":"no id"}])");
    // Two events have the id "a"; the first in the array is returned, so the title is A and not
    // A2.
    QTest::newRow("text id") << events << u"a"_s << u"A"_s;
    // The stored number is compared by its decimal digits, without an exponent or fraction.
    QTest::newRow("numeric id") << events << u"1718000000000"_s << u"N"_s;
    // An empty expected title stands for no match, which the lookup reports as an empty map.
    QTest::newRow("unknown id") << events << u"zzz"_s << QString();
}

void TestEvents::eventByIdReadsIdsAsText()
{
    QFETCH(QByteArray, events);
    QFETCH(QString, id);
    QFETCH(QString, expectedTitle);

    const QVariantMap event = EventRecords::eventById(QJsonDocument::fromJson(events).array(), id);
    if (expectedTitle.isEmpty())
        QVERIFY(event.isEmpty());
    else
        QCOMPARE(event.value(u"title"_s).toString(), expectedTitle);
}

void TestEvents::deleteRemovesEveryEventWithTheId()
{
    // saveEvent merges equal ids, so the duplicates come from the file.
    m_app.reset();
    // The file is written while no app is running, and the new app reads it when it starts.
    QVERIFY(writeFile(m_home->storageFile(u"events.json"_s),
                      R"([{"id":"dup","title":"one"},{"id":"keep"},{"id":"dup","title":"two"}])"));
    m_app = std::make_unique<TodoApp>(m_home->storageFolder());
    m_app->start();
    QCOMPARE(m_app->eventById(u"dup"_s).value(u"title"_s).toString(), u"one"_s);

    m_app->deleteEvent(u"dup"_s);
    QCOMPARE(m_app->eventsStore().events().size(), 1);
    QCOMPARE(idOf(m_app->eventsStore().events().first()), u"keep"_s);
    QVERIFY(m_app->eventById(u"dup"_s).isEmpty());
    QCOMPARE(readJson(m_home->storageFile(u"events.json"_s)).array(), m_app->eventsStore().events());

    // Deleting an unknown id leaves the list alone and stays silent, since init() turns any
    // warning into a failure.
    m_app->deleteEvent(u"unknown"_s);
    QCOMPARE(m_app->eventsStore().events().size(), 1);
}

void TestEvents::eventsChangedFollowsTheWrite()
{
    QList<qsizetype> sizesSeenInFile;
    connect(m_app.get(), &TodoApp::eventsChanged, this, [&] {
        // The file is read inside the handler, so the size noted is the one on disk at the moment
        // of the signal. A signal sent before the write would record the old size.
        sizesSeenInFile << readJson(m_home->storageFile(u"events.json"_s)).array().size();
    });

    m_app->saveEvent({{u"id"_s, u"e1"_s}});
    m_app->saveEvent({{u"id"_s, u"e2"_s}});
    m_app->deleteEvent(u"e1"_s);
    // Two saves and one delete give the sizes 1, 2 and 1. The exact list also demands one signal
    // for each change.
    QCOMPARE(sizesSeenInFile, (QList<qsizetype> {1, 2, 1}));
}

QUILLET_TEST_MAIN(TestEvents)
#include "tst_events.moc"
