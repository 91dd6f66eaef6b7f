/*
 * Runs each operation of the app in a fresh fixture and compares the usage event it causes with an
 * expected row. The data slot pairs an operation with its expectations; the test slot builds the
 * fixture, waits for a measurable session length, runs the operation and then checks two places:
 * the arguments recorded by a signal spy and the telemetry queue file on disk. The calendar and
 * assistant doubles are shared by the whole run, while home folder, upload server and app are new
 * for each row. An operation may even destroy the app, so the checks after it read only the spy
 * and the file.
 */
#include "../summary/AssistantDouble.h"
#include "CalendarServerDouble.h"
#include "EditingSupport.h"
#include "TelemetrySupport.h"
#include "TestMain.h"
#include "app/TodoApp.h"
#include "telemetry/TelemetryService.h"
#include "windows/NoteController.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace TelemetrySupport;

namespace {

// A note with an open red todo, a completed todo whose stored priority is no text, and two
// open todos without a priority; and a second note.
QJsonArray seededNotes()
{
    using EditingSupport::note;
    using EditingSupport::todo;
    QJsonObject odd = todo(u"t2"_s, u"交周报"_s, true);
    odd.insert(u"priority"_s, 3);
    return {
        note(
            u"n1"_s,
            u"本周"_s,
            {todo(u"t1"_s, u"写周报"_s, false, u"red"_s), odd, todo(u"t3"_s, u"买牛奶"_s), todo(u"t4"_s, u"约牙医"_s)}),
        note(u"n2"_s, u"下周"_s, {todo(u"t5"_s, u"订机票"_s)})};
}

// "key:type" of every property, in key order.
QStringList shapeOf(const QJsonObject &properties)
{
    // Whole and fractional numbers share the JSON type Double, so both come out as "number". A
    // type without an entry would give an empty name and a result such as "key:".
    static const QHash<QJsonValue::Type, QString> names {{QJsonValue::Bool, u"bool"_s},
                                                         {QJsonValue::Double, u"number"_s},
                                                         {QJsonValue::String, u"string"_s},
                                                         {QJsonValue::Array, u"array"_s},
                                                         {QJsonValue::Object, u"object"_s},
                                                         {QJsonValue::Null, u"null"_s}};
    QStringList shape;
    // QJsonObject iterates sorted by key, whatever the insertion order, so the expected lists must
    // be sorted too: "contact" stands before "content", and "content" before "contentLength".
    for (auto it = properties.begin(); it != properties.end(); ++it)
        shape.append(it.key() + u':' + names.value(it->type()));
    return shape;
}

// The app started on the seeded notes, uploading to a server that never answers: the upload
// of "app_start" stays on its way, so every later record stays in the queue file.
struct CatalogueFixture
{
    // The order of steps matters: the files are written before the app is built on the folder, and
    // spy, chooser and stopwatch are ready before start(), which already reports the first event.
    CatalogueFixture()
    {
        // Set before the app can send anything. An answered upload would let its records leave the
        // queue file, and a row expecting one record there could find none.
        server.setMode(HttpTestServer::Mode::Hold);
        const QJsonObject settings {{u"telemetryEndpoint"_s, server.url().toString()}};
        // The chain stops at the first failure, as the files need the folder. A constructor cannot
        // end the test slot, so the result is kept in a flag that the slot verifies.
        seeded = home.makeStorageFolder()
            && TestSupport::writeFile(home.storageFile(u"notes.json"_s), QJsonDocument(seededNotes()).toJson())
            && TestSupport::writeFile(home.storageFile(u"settings.json"_s), QJsonDocument(settings).toJson());
        app = std::make_unique<TodoApp>(home.storageFolder());
        // A spy records only what is emitted after its construction; attached after start() it
        // would miss "app_start".
        usage = std::make_unique<QSignalSpy>(app->usageEvents(), &UsageEventHook::reported);
        app->setFileChooser(std::make_unique<EditingSupport::ScriptedChooser>(chooser));
        // Saving and opening answer with the same path, so an import reads back the file that an
        // export has just written.
        chooser->saveAnswer = chooser->openAnswer = home.path() + u"/package.json"_s;
        // Started before the app, so that the elapsed time can serve as the upper limit for a
        // reported session length.
        sinceStart.start();
        app->start();
    }

    // Reads the file anew at each call and goes through the home folder, not the app, so it also
    // works once the app is gone. Content that does not parse as a JSON array gives an empty
    // array.
    QJsonArray queue() const
    {
        return QJsonDocument::fromJson(TestSupport::readFile(home.storageFile(u"telemetry-queue.json"_s))).array();
    }

    // Members are destroyed in reverse order: first the spy, then the app, and only later the
    // server and the home folder the app works with. Keep the app declared after both.
    TestSupport::TemporaryHome home;
    HttpTestServer server;
    std::shared_ptr<EditingSupport::ScriptedChooser::Script> chooser
        = std::make_shared<EditingSupport::ScriptedChooser::Script>();
    bool seeded = false;
    QElapsedTimer sinceStart;
    std::unique_ptr<TodoApp> app;
    // Holds its own copies of the signal arguments, which stay readable after the app is
    // destroyed.
    std::unique_ptr<QSignalSpy> usage;
};

using Operation = std::function<void(CatalogueFixture &)>;

// Zero asks for exactly 0. SessionLength asks for a range, since the real length differs from run
// to run.
enum class Duration { Zero, SessionLength };

} // namespace

// QTest accepts a column only for a type known to the meta type system, and the macro has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Duration)

// Every usage event of the operations that exist, each operation called as its scene calls it,
// against its row of the catalogue: name, type, module, property keys and JSON types, duration,
// and whether it reaches the queue file.
class TestTelemetryCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Called by QTest before every row, unlike initTestCase(), which runs once.
    void init();

    // QTest finds the table by the "_data" suffix, so both slots must be renamed together.
    void operationReportsItsRow_data();
    void operationReportsItsRow();

private:
    // Kept as members so that they go on serving until the last row has run.
    std::unique_ptr<CalendarServerDouble> m_calendar;
    std::unique_ptr<AssistantDouble> m_assistant;
};

void TestTelemetryCatalogue::initTestCase()
{
    // Checked first, so that a run without a bus ends with a hint on how to start one. A failure
    // in this slot keeps all rows from running.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a session bus (scripts/test-session.sh)");
    m_calendar = std::make_unique<CalendarServerDouble>();
    m_assistant = std::make_unique<AssistantDouble>(AssistantDouble::Mode::Accepting);
    QVERIFY(m_calendar->isServing());
    QVERIFY(m_assistant->isServing());
}

void TestTelemetryCatalogue::init()
{
    // Any warning fails the row that logs it. QTest drops the pattern after each test function, so
    // it is registered here again and not once in initTestCase().
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestTelemetryCatalogue::operationReportsItsRow_data()
{
    // The values streamed into a row are matched to these columns by position, so a new column
    // needs a value at the same place in each row.
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QStringList>("shape");
    QTest::addColumn<QJsonObject>("values");
    QTest::addColumn<Duration>("duration");
    QTest::addColumn<bool>("queued");

    const QString click = u"功能点击"_s;
    // Fills the first two columns and returns the row by reference, so that the caller streams the
    // other six: type, module, shape, values, duration, queued.
    const auto row = [](const char *tag, const Operation &operation, const QString &name) -> QTestData & {
        return QTest::newRow(tag) << operation << name;
    };
    // Does nothing, because the fixture's constructor has already started the app and thereby
    // caused the event.
    const Operation started = [](CatalogueFixture &) {};

    // The settings file holds only the endpoint, so "system" and "default" are what the app
    // reports when neither theme nor wallpaper is stored.
    row("app_start", started, u"app_start"_s)
        << u"应用启动"_s << u"app"_s
        << QStringList {u"noteCount:number"_s, u"theme:string"_s, u"wallpaperMode:string"_s}
        << QJsonObject {{u"noteCount"_s, 2}, {u"theme"_s, u"system"_s}, {u"wallpaperMode"_s, u"default"_s}}
        << Duration::Zero << true;
    row(
        "session_heartbeat",
        [](CatalogueFixture &f) {
            // One opened note gives the count 1, while the main window was never shown. Emitting
            // the signal by hand replaces the wait for the next heartbeat.
            f.app->openNote(u"n2"_s);
            Q_EMIT f.app->telemetry()->heartbeatDue();
        },
        u"session_heartbeat"_s)
        << u"心跳"_s << u"app"_s << QStringList {u"mainWindowVisible:bool"_s, u"visibleNoteWindows:number"_s}
        << QJsonObject {{u"visibleNoteWindows"_s, 1}, {u"mainWindowVisible"_s, false}} << Duration::SessionLength
        << true;
    row(
        "session_heartbeat, main window shown",
        [](CatalogueFixture &f) {
            // The main window does not count as a note window, hence 0 next to true. A failing
            // QVERIFY leaves only the lambda: the failure is recorded and the slot continues with
            // its checks.
            f.app->showListWindow();
            QVERIFY(QTest::qWaitForWindowExposed(f.app->listWindow()));
            Q_EMIT f.app->telemetry()->heartbeatDue();
        },
        u"session_heartbeat"_s)
        << u"心跳"_s << u"app"_s << QStringList {u"mainWindowVisible:bool"_s, u"visibleNoteWindows:number"_s}
        << QJsonObject {{u"visibleNoteWindows"_s, 0}, {u"mainWindowVisible"_s, true}} << Duration::SessionLength
        << true;
    row(
        "session_heartbeat, main window closed",
        [](CatalogueFixture &f) {
            // The window is shown first and then closed, so this row tells a window that exists
            // but is hidden from one that is visible. The heartbeat waits until the window is
            // really hidden.
            f.app->showListWindow();
            QVERIFY(QTest::qWaitForWindowExposed(f.app->listWindow()));
            f.app->listWindow()->close();
            QTRY_VERIFY(!f.app->listWindow()->isVisible());
            Q_EMIT f.app->telemetry()->heartbeatDue();
        },
        u"session_heartbeat"_s)
        << u"心跳"_s << u"app"_s << QStringList {u"mainWindowVisible:bool"_s, u"visibleNoteWindows:number"_s}
        << QJsonObject {{u"visibleNoteWindows"_s, 0}, {u"mainWindowVisible"_s, false}} << Duration::SessionLength
        << true;
    // Destroying the app is what reports the event, and the record must be in the queue file by
    // the time reset() returns. The fixture's app pointer is null from here on.
    row(
        "app_exit", [](CatalogueFixture &f) { f.app.reset(); }, u"app_exit"_s)
        << u"应用退出"_s << u"app"_s << QStringList() << QJsonObject() << Duration::SessionLength << true;
    // The remark has 11 characters including the full-width question mark. Content and contact are
    // compared here by JSON type only.
    row(
        "feedback_submitted",
        [](CatalogueFixture &f) { f.app->submitFeedback(u"提醒时间可以自定义吗？"_s, u"wx_quillet"_s); },
        u"feedback_submitted"_s)
        << u"反馈提交"_s << u"feedback"_s
        << QStringList {u"contact:string"_s, u"content:string"_s, u"contentLength:number"_s, u"hasContact:bool"_s}
        << QJsonObject {{u"contentLength"_s, 11}, {u"hasContact"_s, true}} << Duration::Zero << true;
    row(
        "note_ai_summary_clicked",
        [](CatalogueFixture &f) { f.app->summarizeNote(u"n1"_s); },
        u"note_ai_summary_clicked"_s)
        << click << u"summary"_s << QStringList {u"source:string"_s, u"todoCount:number"_s}
        << QJsonObject {{u"source"_s, u"main_window"_s}, {u"todoCount"_s, 4}} << Duration::Zero << true;
    row(
        "desktop_ai_summary_clicked",
        [](CatalogueFixture &f) {
            NoteController controller(f.app->notesStore(), f.app->noteWindows(), u"n1"_s);
            controller.summarizeToday();
        },
        u"desktop_ai_summary_clicked"_s)
        << click << u"summary"_s << QStringList {u"source:string"_s, u"todoCount:number"_s}
        << QJsonObject {{u"source"_s, u"desktop_note"_s}, {u"todoCount"_s, 4}} << Duration::Zero << true;
    // The range is part of the event name and is repeated as the scope. Both seeded notes are
    // counted for the week, and likewise for the month below.
    row(
        "ai_summary_week", [](CatalogueFixture &f) { f.app->summarizeNotesRange(u"week"_s); }, u"ai_summary_week"_s)
        << click << u"summary"_s << QStringList {u"noteCount:number"_s, u"scope:string"_s}
        << QJsonObject {{u"scope"_s, u"week"_s}, {u"noteCount"_s, 2}} << Duration::Zero << true;
    row(
        "ai_summary_month", [](CatalogueFixture &f) { f.app->summarizeNotesRange(u"month"_s); }, u"ai_summary_month"_s)
        << click << u"summary"_s << QStringList {u"noteCount:number"_s, u"scope:string"_s}
        << QJsonObject {{u"scope"_s, u"month"_s}, {u"noteCount"_s, 2}} << Duration::Zero << true;
    // Unlike the two ranges above, this event carries no scope and is expected in the signal only,
    // not in the queue file.
    row(
        "ai_summary_all", [](CatalogueFixture &f) { f.app->summarizeAllNotes(); }, u"ai_summary_all"_s)
        << click << u"summary"_s << QStringList {u"noteCount:number"_s} << QJsonObject {{u"noteCount"_s, 2}}
        << Duration::Zero << false;
    row(
        "calendar_sync",
        [](CatalogueFixture &f) {
            // The event is reported when the sync ends.
            QSignalSpy finished(f.app.get(), &TodoApp::calendarSyncFinished);
            // The spy exists before the call, so an end signalled during the call is not missed.
            // Returning earlier would let the slot look for an event not yet reported. Only the
            // date has a fixed expected value; the other three properties are checked by type.
            f.app->syncNoteTodosToSystemCalendarOnDate(u"n1"_s, u"2026-03-05"_s);
            QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
        },
        u"calendar_sync"_s)
        << click << u"calendar"_s
        << QStringList {u"changedTodos:bool"_s, u"errorCount:number"_s, u"selectedDate:string"_s, u"todoCount:number"_s}
        << QJsonObject {{u"selectedDate"_s, u"2026-03-05"_s}} << Duration::Zero << true;
    // Only the layer before the change is compared by value; the next one just has to be a string.
    row(
        "note_window_layer_changed",
        [](CatalogueFixture &f) {
            NoteController controller(f.app->notesStore(), f.app->noteWindows(), u"n1"_s);
            controller.cycleWindowLayer();
        },
        u"note_window_layer_changed"_s)
        << click << u"desktop_note"_s << QStringList {u"nextLayer:string"_s, u"previousLayer:string"_s}
        << QJsonObject {{u"previousLayer"_s, u"normal"_s}} << Duration::Zero << true;
    // Carries the key of the setting but not its new value: a property holding "dark" would break
    // the shape.
    row(
        "setting_changed",
        [](CatalogueFixture &f) { f.app->updateSetting(u"theme"_s, u"dark"_s); },
        u"setting_changed"_s)
        << click << u"settings"_s << QStringList {u"key:string"_s} << QJsonObject {{u"key"_s, u"theme"_s}}
        << Duration::Zero << false;
    row(
        "data_exported", [](CatalogueFixture &f) { f.app->exportData(); }, u"data_exported"_s)
        << click << u"data"_s << QStringList() << QJsonObject() << Duration::Zero << false;
    row(
        "data_imported",
        [](CatalogueFixture &f) {
            // The export creates the file to import. It reports "data_exported" as well, which the
            // slot passes over because it filters by name.
            f.app->exportData();
            f.app->importData();
        },
        u"data_imported"_s)
        << click << u"data"_s << QStringList {u"noteCount:number"_s} << QJsonObject {{u"noteCount"_s, 2}}
        << Duration::Zero << false;
    // Counted after the change: 2 seeded notes and the new one give 3. The deletion below gives 1
    // in the same way.
    row(
        "note_created", [](CatalogueFixture &f) { f.app->createNewNote(); }, u"note_created"_s)
        << click << u"note"_s << QStringList {u"noteCount:number"_s} << QJsonObject {{u"noteCount"_s, 3}}
        << Duration::Zero << false;
    row(
        "note_deleted", [](CatalogueFixture &f) { f.app->deleteNote(u"n2"_s); }, u"note_deleted"_s)
        << click << u"note"_s << QStringList {u"noteCount:number"_s} << QJsonObject {{u"noteCount"_s, 1}}
        << Duration::Zero << false;
    row(
        "note_show_on_desktop",
        [](CatalogueFixture &f) { f.app->showNoteOnDesktop(u"n2"_s); },
        u"note_show_on_desktop"_s)
        << click << u"note"_s << QStringList() << QJsonObject() << Duration::Zero << false;
    row(
        "todo_created", [](CatalogueFixture &f) { f.app->addTodoToNote(u"n1"_s, u"买面包"_s); }, u"todo_created"_s)
        << click << u"todo"_s << QStringList {u"noteTodoCount:number"_s, u"totalTodos:number"_s}
        << QJsonObject {{u"noteTodoCount"_s, 5}, {u"totalTodos"_s, 6}} << Duration::Zero << false;
    row(
        "todo_text_committed",
        [](CatalogueFixture &f) { f.app->commitNoteTodoText(u"n1"_s, u"t1"_s, u"写月报"_s); },
        u"todo_text_committed"_s)
        << click << u"todo"_s << QStringList() << QJsonObject() << Duration::Zero << false;
    // Two spaces count as no text, so the same call reports a removal instead of a committed text.
    row(
        "todo_empty_removed",
        [](CatalogueFixture &f) { f.app->commitNoteTodoText(u"n1"_s, u"t1"_s, u"  "_s); },
        u"todo_empty_removed"_s)
        << click << u"todo"_s << QStringList() << QJsonObject() << Duration::Zero << false;
    row(
        "todo_completed", [](CatalogueFixture &f) { f.app->toggleNoteTodo(u"n1"_s, u"t1"_s); }, u"todo_completed"_s)
        << click << u"todo"_s << QStringList {u"priority:string"_s} << QJsonObject {{u"priority"_s, u"red"_s}}
        << Duration::Zero << false;
    row(
        "todo_completed, no priority",
        [](CatalogueFixture &f) { f.app->toggleNoteTodo(u"n1"_s, u"t3"_s); },
        u"todo_completed"_s)
        << click << u"todo"_s << QStringList {u"priority:string"_s} << QJsonObject {{u"priority"_s, u"gray"_s}}
        << Duration::Zero << false;
    row(
        "todo_uncompleted, priority not a text",
        [](CatalogueFixture &f) { f.app->toggleNoteTodo(u"n1"_s, u"t2"_s); },
        u"todo_uncompleted"_s)
        << click << u"todo"_s << QStringList {u"priority:string"_s} << QJsonObject {{u"priority"_s, u"gray"_s}}
        << Duration::Zero << false;
    // Counted after the deletion: 4 - 1 = 3.
    row(
        "todo_deleted", [](CatalogueFixture &f) { f.app->deleteNoteTodo(u"n1"_s, u"t1"_s); }, u"todo_deleted"_s)
        << click << u"todo"_s << QStringList {u"noteTodoCount:number"_s} << QJsonObject {{u"noteTodoCount"_s, 3}}
        << Duration::Zero << false;
    // The priority is the newly chosen one; t3 had none before.
    row(
        "todo_priority_changed",
        [](CatalogueFixture &f) { f.app->setNoteTodoPriority(u"n1"_s, u"t3"_s, u"blue"_s); },
        u"todo_priority_changed"_s)
        << click << u"todo"_s << QStringList {u"priority:string"_s} << QJsonObject {{u"priority"_s, u"blue"_s}}
        << Duration::Zero << false;
    row(
        "todo_reordered",
        [](CatalogueFixture &f) { f.app->moveNoteTodoById(u"n1"_s, u"t4"_s, 0); },
        u"todo_reordered"_s)
        << click << u"todo"_s << QStringList {u"fromIndex:number"_s, u"toIndex:number"_s}
        << QJsonObject {{u"fromIndex"_s, 2}, {u"toIndex"_s, 0}} << Duration::Zero << false;
}

void TestTelemetryCatalogue::operationReportsItsRow()
{
    QFETCH(Operation, operation);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, module);
    QFETCH(QStringList, shape);
    QFETCH(QJsonObject, values);
    QFETCH(Duration, duration);
    QFETCH(bool, queued);

    CatalogueFixture fixture;
    // Verified before anything else, so that a broken setup is not mistaken for a missing event.
    QVERIFY(fixture.seeded && fixture.server.isListening() && fixture.usage->isValid());
    // A session long enough to tell its length from 0.
    QTRY_VERIFY(fixture.app->telemetry()->sessionSeconds() >= 0.01);
    operation(fixture);
    // Taken right after the operation, so a reported session length should not exceed it. The
    // divisor is a floating-point number to keep the fraction: 25 ms become 0.025 s.
    const double sessionLimit = fixture.sinceStart.elapsed() / 1000.0;

    QList<QVariantList> reported;
    // Each row also sees at least "app_start", so events are picked by name before they are
    // counted. Exactly one must remain, which also rules out a double report.
    for (const QVariantList &event : std::as_const(*fixture.usage)) {
        if (event.at(0).toString() == name)
            reported.append(event);
    }
    QCOMPARE(reported.size(), 1);
    // The signal's arguments are, in order, name, type, module, properties and duration.
    const QVariantList &event = reported.first();
    QCOMPARE(event.at(1).toString(), type);
    QCOMPARE(event.at(2).toString(), module);
    const QJsonObject properties = event.at(3).toJsonObject();
    // The shape covers the complete set of properties, so an extra or missing key fails here. The
    // values below may name just some of them, where the others cannot be predicted.
    QCOMPARE(shapeOf(properties), shape);
    for (auto it = values.begin(); it != values.end(); ++it)
        QCOMPARE(properties.value(it.key()), it.value());
    const double seconds = event.at(4).toDouble();
    if (duration == Duration::Zero)
        QCOMPARE(seconds, 0.0);
    else
        QVERIFY2(seconds >= 0.01 && seconds <= sessionLimit, qPrintable(QString::number(seconds)));

    // Filtered by name like the signals, since the file may hold records of other events too.
    QJsonArray records;
    for (const QJsonValue &record : fixture.queue()) {
        if (record.toObject().value(u"eventName"_s) == name)
            records.append(record);
    }
    // An event that is not to be queued must have been reported above and still be absent from the
    // file.
    QCOMPARE(records.size(), queued ? 1 : 0);
    if (queued) {
        const QJsonObject record = records.first().toObject();
        QCOMPARE(record.value(u"eventType"_s).toString(), type);
        QCOMPARE(record.value(u"module"_s).toString(), module);
        // Compared with the reported properties and not with the row, so values checked only by
        // type so far must also have reached the file unchanged.
        QCOMPARE(record.value(u"properties"_s).toObject(), properties);
        QCOMPARE(record.value(u"durationSeconds"_s).toDouble(), seconds);
    }
}

QUILLET_TEST_MAIN(TestTelemetryCatalogue)
#include "tst_telemetry_catalogue.moc"
