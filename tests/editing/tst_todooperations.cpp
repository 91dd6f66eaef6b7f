// The id-based todo operations of TodoApp: what they store, what they announce and report,
// and that they leave everything alone when the note or todo is unknown.
#include "EditingSupport.h"
#include "app/TodoApp.h"
#include "editing/TypingDrafts.h"
#include "store/NotesStore.h"
#include "windows/NoteController.h"
#include "windows/NoteWindows.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace EditingSupport;

namespace {

// The event type that verifyOnlyTodoEvent expects as the second argument of each usage signal it
// checks.
const QString FeatureClick = u"功能点击"_s;

// Stored order a, d, b, c shows as A, B, C | D: the completed todo sits between open ones so
// that display positions and stored positions differ. "c" has neither "completed" nor "priority".
QJsonArray fixtureNotes()
{
    const QJsonObject c {{u"id"_s, u"c"_s}, {u"text"_s, u"C"_s}};
    return {
        note(u"n1"_s,
             u"Groceries"_s,
             {todo(u"a"_s, u"A"_s, false, u"red"_s),
              todo(u"d"_s, u"D"_s, true, u"green"_s),
              todo(u"b"_s, u"B"_s, false, u"blue"_s),
              c}),
        note(u"n2"_s, u"Errands"_s, {todo(u"x"_s, u"X"_s), todo(u"y"_s, u"  "_s)}),
        note(u"n3"_s, u"Single"_s, {todo(u"z"_s, u"Z"_s)}),
        note(u"n4"_s, u"Twins"_s, {todo(u"dup"_s, u"first"_s), todo(u"dup"_s, u"second"_s)}),
        // Older records may lack a todo id; an empty id must not name them.
        note(u"n5"_s, u"Loose"_s, {QJsonObject {{u"text"_s, u"loose"_s}}}),
    };
}

QJsonObject todoById(const QJsonObject &record, const QString &id)
{
    for (const QJsonValue &value : record.value(u"todos"_s).toArray()) {
        if (value.toObject().value(u"id"_s) == id)
            return value.toObject();
    }
    return {};
}

// The app reported exactly one usage event, a todo feature click with these properties.
void verifyOnlyTodoEvent(const QSignalSpy &usage, const QString &name, const QJsonObject &properties)
{
    // The size comes first because first() needs a non-empty list. A failing QCOMPARE leaves this
    // helper but not the test that called it, which is why the tests call it as their last step.
    QCOMPARE(usage.size(), 1);
    const QList<QVariant> &event = usage.first();
    QCOMPARE(event.at(0).toString(), name);
    QCOMPARE(event.at(1).toString(), FeatureClick);
    QCOMPARE(event.at(2).toString(), u"todo"_s);
    // The whole object is compared, so an additional property fails the test just as a missing one
    // does.
    QCOMPARE(event.at(3).value<QJsonObject>(), properties);
    QCOMPARE(event.at(4).toDouble(), 0.0);
}

// Names an operation in a data row, so that one test body can put many operations through the same
// checks.
enum class Op { Fields, Title, AddTodo, Commit, Toggle, Delete, Priority, Move };

QString run(TodoApp &app, Op op, const QString &noteId, const QString &todoId, const QString &text)
{
    switch (op) {
    case Op::Fields:
        // Goes straight to the store, so this covers patch() itself and not the title handling in
        // updateNoteTitle.
        app.notesStore().patch(noteId, {{u"title"_s, text}});
        break;
    case Op::Title:
        app.updateNoteTitle(noteId, text);
        break;
    case Op::AddTodo:
        return app.addTodoToNote(noteId, text);
    case Op::Commit:
        app.commitNoteTodoText(noteId, todoId, text);
        break;
    case Op::Toggle:
        app.toggleNoteTodo(noteId, todoId);
        break;
    case Op::Delete:
        app.deleteNoteTodo(noteId, todoId);
        break;
    case Op::Priority:
        app.setNoteTodoPriority(noteId, todoId, text);
        break;
    case Op::Move:
        app.moveNoteTodoById(noteId, todoId, 0);
        break;
    }
    return {};
}

} // namespace

// Lets Op values pass through the test data table, which stores its cells by meta type. The macro
// specialises a Qt template and so has to stand at global scope, outside the anonymous namespace
// that holds Op.
Q_DECLARE_METATYPE(Op)

class TestTodoOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void updateNoteFieldsWritesThenAnnounces();
    // QTest pairs a slot with the slot of the same name plus "_data", runs that one first and then
    // calls the test once per row. Renaming one of the two without the other leaves QFETCH without
    // its data.
    void discardMarkers_data();
    void discardMarkers();
    void updateNoteTitle_data();
    void updateNoteTitle();
    void addTodoToNote_data();
    void addTodoToNote();
    void addedIdsAreDistinct();
    void commitNoteTodoText_data();
    void commitNoteTodoText();
    void toggleNoteTodo_data();
    void toggleNoteTodo();
    void deleteNoteTodo_data();
    void deleteNoteTodo();
    void setNoteTodoPriority_data();
    void setNoteTodoPriority();
    void moveNoteTodoById_data();
    void moveNoteTodoById();
    void unknownTargetsChangeNothing_data();
    void unknownTargetsChangeNothing();
    void unchangedEditsWriteNothing_data();
    void unchangedEditsWriteNothing();
    void draftsAreStoredOnceTypingPauses_data();
    void draftsAreStoredOnceTypingPauses();
    void finishedEditsDropTheirDrafts_data();
    void finishedEditsDropTheirDrafts();
    void committingOpenEditsStoresDraftsAtOnce();
};

void TestTodoOperations::init()
{
    // The pattern matches every message, so any warning fails the running test. QTest forgets the
    // pattern when a test function ends, so it is set here, before each test, and not once at the
    // start.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestTodoOperations::updateNoteFieldsWritesThenAnnounces()
{
    StartedApp fixture(fixtureNotes());
    QVERIFY(fixture.isValid());
    TodoApp &app = fixture.app;

    // One list takes the entries of all signals, so a single comparison checks their order, their
    // number and the absence of others.
    QStringList log;
    NoteController edited(app.notesStore(), app.noteWindows(), u"n1"_s);
    // Watches a note that is not edited. An announcement sent to the wrong controller would show
    // up in the log as an "n2" entry.
    NoteController other(app.notesStore(), app.noteWindows(), u"n2"_s);
    for (NoteController *controller : {&edited, &other}) {
        app.noteWindows().registerNoteController(controller);
        // Copied into the lambdas by value because it ends with this loop pass, while the
        // connections live on.
        const QString name = controller->noteId();
        connect(controller, &NoteController::noteChanged, this, [&log, name] { log.append(name + u":note"_s); });
        connect(controller, &NoteController::summaryTemplateChanged, this, [&log, name] {
            log.append(name + u":summary"_s);
        });
    }
    // Whoever reacts to notesChanged may read notes.json, so it must already hold the change.
    connect(&app, &TodoApp::notesChanged, this, [&] {
        // The comparison runs while the signal is being delivered. If the file were written after
        // the announcement, the log would hold "notes:unwritten" and the final comparison would
        // fail.
        log.append(fixture.storedNotes() == app.notesStore().notes() ? u"notes:written"_s : u"notes:unwritten"_s);
    });

    QDateTime before = QDateTime::currentDateTime();
    // The stored stamp has whole seconds. A patch at 10:00:05.700 is stamped 10:00:05, which would
    // seem earlier than a start taken at 10:00:05.600. Cutting the start back to 10:00:05.000
    // keeps the range check valid.
    before = before.addMSecs(-before.time().msec());
    app.notesStore().patch(u"n1"_s, {{u"title"_s, u"Market"_s}, {u"color"_s, u"blue"_s}});
    const QDateTime after = QDateTime::currentDateTime();

    // Two fields changed in one patch give one round of signals, with the app's announcement ahead
    // of the controller's.
    QCOMPARE(log, QStringList({u"notes:written"_s, u"n1:note"_s, u"n1:summary"_s}));
    const QJsonObject stored = fixture.storedNote(u"n1"_s);
    QCOMPARE(stored.value(u"title"_s).toString(), u"Market"_s);
    QCOMPARE(stored.value(u"color"_s).toString(), u"blue"_s);
    QCOMPARE(stored.value(u"todos"_s), fixtureNotes().at(0).toObject().value(u"todos"_s));
    QCOMPARE(stored.value(u"createdDate"_s).toString(), u"2024-06-01T08:00:00"_s);
    const QString updated = stored.value(u"updatedDate"_s).toString();
    // The form is checked before parsing: seconds without fractions and without a zone suffix. Qt
    // reads such a string as local time, which makes it comparable with currentDateTime().
    QVERIFY2(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"_s).match(updated).hasMatch(),
             qPrintable(updated));
    const QDateTime stamp = QDateTime::fromString(updated, Qt::ISODate);
    QVERIFY2(stamp >= before && stamp <= after, qPrintable(updated));
    // The neighbouring note must stay exactly as seeded, so it must not gain an "updatedDate"
    // either.
    QCOMPARE(fixture.storedNote(u"n2"_s), fixtureNotes().at(1).toObject());
    QCOMPARE(fixture.usage.size(), 0);
}

void TestTodoOperations::discardMarkers_data()
{
    QTest::addColumn<int>("kind"); // 0: title, 1: todos patch, 2: added todo, 3: other field
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");

    // The markers survive while the note still counts as untouched. A title is compared with the
    // remembered one after trimming, so a padded "T" is no change.
    QTest::newRow("same title") << 0 << u"T"_s << true;
    QTest::newRow("same title, padded") << 0 << u"  T\u3000"_s << true;
    QTest::newRow("changed title") << 0 << u"Trip"_s << false;
    // A blank title is stored as the default title, which differs from the remembered "T", so it
    // counts as a change and the markers go.
    QTest::newRow("blank title") << 0 << u"  "_s << false;
    QTest::newRow("blank todos") << 1 << u"\u3000 "_s << true;
    QTest::newRow("todos with text") << 1 << u"milk"_s << false;
    QTest::newRow("added todo") << 2 << u"milk"_s << false;
    QTest::newRow("position only") << 3 << QString() << true;
}

void TestTodoOperations::discardMarkers()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, kept);

    QJsonObject fresh = note(u"n1"_s, u"T"_s, {});
    fresh.insert(u"discardIfEmptyOnHide"_s, true);
    fresh.insert(u"discardIfEmptyOnHideTitle"_s, u"T"_s);
    StartedApp fixture({fresh});
    QVERIFY(fixture.isValid());
    TodoApp &app = fixture.app;

    switch (kind) {
    case 0:
        app.updateNoteTitle(u"n1"_s, text);
        break;
    case 1:
        app.notesStore().patch(u"n1"_s, {{u"todos"_s, QJsonArray {todo(u"1"_s, QString()), todo(u"2"_s, text)}}});
        break;
    case 2:
        QVERIFY(!app.addTodoToNote(u"n1"_s, text).isEmpty());
        break;
    default:
        app.notesStore().patch(u"n1"_s, {{u"position"_s, QJsonObject {{u"x"_s, 5}, {u"y"_s, 6}}}});
    }

    const QJsonObject stored = fixture.storedNote(u"n1"_s);
    QCOMPARE(stored.contains(u"discardIfEmptyOnHide"_s), kept);
    // The two markers go or stay together; one left without the other would fail here.
    QCOMPARE(stored.contains(u"discardIfEmptyOnHideTitle"_s), kept);
    if (kept) {
        QCOMPARE(stored.value(u"discardIfEmptyOnHide"_s), QJsonValue(true));
        QCOMPARE(stored.value(u"discardIfEmptyOnHideTitle"_s).toString(), u"T"_s);
    }
}

void TestTodoOperations::updateNoteTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stored");

    // Stored in place of a title that has nothing left after trimming, whether it was null,
    // spaces, a tab or an ideographic space.
    const QString untitled = u"未命名待办"_s;
    QTest::newRow("padded") << u"  Plan  "_s << u"Plan"_s;
    QTest::newRow("ideographic padding") << u"\u3000计划\u3000"_s << u"计划"_s;
    QTest::newRow("empty") << QString() << untitled;
    QTest::newRow("spaces") << u"  "_s << untitled;
    QTest::newRow("tab") << u"\t"_s << untitled;
    QTest::newRow("ideographic space") << u"\u3000"_s << untitled;
}

void TestTodoOperations::updateNoteTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, stored);

    StartedApp fixture(fixtureNotes());
    QVERIFY(fixture.isValid());
    fixture.app.updateNoteTitle(u"n3"_s, title);

    QCOMPARE(fixture.storedNote(u"n3"_s).value(u"title"_s).toString(), stored);
    // The file and the store's copy in memory are checked separately, since either could be
    // updated without the other.
    QCOMPARE(fixture.app.notesStore().noteById(u"n3"_s).value(u"title"_s).toString(), stored);
    // Each row ends in a title other than the seeded "Single". A row that kept it would write
    // nothing and give no signal, as unchangedEditsWriteNothing expects.
    QCOMPARE(fixture.notesChanged.size(), 1);
    QCOMPARE(fixture.usage.size(), 0);
}

void TestTodoOperations::addTodoToNote_data()
{
    QTest::addColumn<QString>("noteId");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("noteTodoCount");

    // Nine todos with a text exist before the add; n2 also holds a blank one.
    QTest::newRow("padded text") << u"n1"_s << u"  milk  "_s << u"milk"_s << 5;
    QTest::newRow("note with a blank todo") << u"n2"_s << u"\u3000eggs"_s << u"eggs"_s << 3;
}

void TestTodoOperations::addTodoToNote()
{
    QFETCH(QString, noteId);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(int, noteTodoCount);

    StartedApp fixture(fixtureNotes());
    QVERIFY(fixture.isValid());
    const QString id = fixture.app.addTodoToNote(noteId, text);
    QVERIFY(!id.isEmpty());

    const QJsonArray todos = fixture.storedNote(noteId).value(u"todos"_s).toArray();
    QCOMPARE(todos.size(), noteTodoCount);
    const QJsonObject expected {
        {u"id"_s, id}, {u"text"_s, stored}, {u"completed"_s, false}, {u"priority"_s, u"gray"_s}};
    QCOMPARE(todos.last().toObject(), expected);
    QCOMPARE(fixture.app.notesStore().notes(), fixture.storedNotes());
    QCOMPARE(fixture.notesChanged.size(), 1);
    verifyOnlyTodoEvent(fixture.usage, u"todo_created"_s, {{u"totalTodos"_s, 10}, {u"noteTodoCount"_s, noteTodoCount}});
}

void TestTodoOperations::addedIdsAreDistinct()
{
    StartedApp fixture(fixtureNotes());
    QVERIFY(fixture.isValid());
    QSet<QString> ids {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"x"_s, u"y"_s, u"z"_s, u"dup"_s};
    const qsizetype existing = ids.size();
    constexpr int Added = 100;
    for (int i = 0; i < Added; ++i) {
        const QString id = fixture.app.addTodoToNote(u"n3"_s, u"item"_s);
        QVERIFY(!id.isEmpty());
        ids.insert(id);
    }
    // 8 + 100 = 108 when all ids differ. A set drops repeats, so each collision lowers the size by
    // one.
    QCOMPARE(ids.size(), existing + Added);
    QCOMPARE(todoIds(fixture.storedNote(u"n3"_s)).size(), 1 + Added);
}

void TestTodoOperations::commitNoteTodoText_data()
{
    QTest::addColumn<QString>("noteId");
    QTest::addColumn<QString>("todoId");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QJsonArray>("todos");
    QTest::addColumn<QString>("event");

    const QString committed = u"todo_text_committed"_s;
    const QString removed = u"todo_empty_removed"_s;
    QTest::newRow("padded text") << u"n2"_s << u"x"_s << u"  Post  "_s
                                 << QJsonArray {todo(u"x"_s, u"Post"_s), todo(u"y"_s, u"  "_s)} << committed;
    QTest::newRow("text into a blank todo")
        << u"n2"_s << u"y"_s << u"Bank"_s << QJsonArray {todo(u"x"_s, u"X"_s), todo(u"y"_s, u"Bank"_s)} << committed;
    QTest::newRow("blank text") << u"n2"_s << u"x"_s << u"   "_s << QJsonArray {todo(u"y"_s, u"  "_s)} << removed;
    // y holds two spaces already, so its text was blank before the commit. Committing blank text
    // still removes it and is not passed over as an unchanged edit.
    QTest::newRow("ideographic space") << u"n2"_s << u"y"_s << u"\u3000"_s << QJsonArray {todo(u"x"_s, u"X"_s)}
                                       << removed;
    QTest::newRow("only todo") << u"n3"_s << u"z"_s << QString() << QJsonArray() << removed;
}

void TestTodoOperations::commitNoteTodoText()
{
    QFETCH(QString, noteId);
    QFETCH(QString, todoId);
    QFETCH(QString, text);
    QFETCH(QJsonArray, todos);
    QFETCH(QString, event);

    StartedApp fixture(fixtureNotes());
    QVERIFY(fixture.isValid());
    fixture.app.commitNoteTodoText(noteId, todoId, text);

    const QJsonObject stored = fixture.storedNote(noteId);
    QVERIFY(stored.value(u"todos"_s).isArray());
    QCOMPARE(stored.value(u"todos"_s).toArray(), todos);
    QCOMPARE(fixture.notesChanged.size(), 1);
    verifyOnlyTodoEvent(fixture.usage, event, {});
}

void TestTodoOperations::toggleNoteTodo_data()
{
    QTest::addColumn<QString>("todoId");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("priority");

    QTest::newRow("open") << u"b"_s << true << u"todo_completed"_s << u"blue"_s;
    QTest::newRow("completed") << u"d"_s << false << u"todo_uncompleted"_s << u"green"_s;
    QTest::newRow("no completed or priority key") << u"c"_s << true << u"todo_completed"_s << u"gray"_s;
}

void TestTodoOperations::toggleNoteTodo()
{
    QFETCH(QString, todoId);
    QFETCH(bool, completed);
    QFETCH(QString, event);
    QFETCH(QString, priority);

    StartedApp fixture(fixtureNotes());
    QVERIFY(fixture.isValid());
    const QJsonObject before = todoById(fixture.app.notesStore().noteById(u"n1"_s), todoId);
    fixture.app.toggleNoteTodo(u"n1"_s, todoId);

    const QJsonObject stored = fixture.storedNote(u"n1"_s);
    QCOMPARE(todoIds(stored), QStringList({u"a"_s, u"d"_s, u"b"_s, u"c"_s}));
    QJsonObject expected = before;
    expected.insert(u"completed"_s, completed);
    QCOMPARE(todoById(stored, todoId), expected);
    verifyOnlyTodoEvent(fixture.usage, event, {{u"priority"_s, priority}});
}

void TestTodoOperations::deleteNoteTodo_data()
{
    QTest::addColumn<QString>("noteId");
    QTest::addColumn<QString>("todoId");
    QTest::addColumn<QJsonArray>("todos");

    const QJsonArray n1 = fixtureNotes().at(0).toObject().value(u"todos"_s).toArray();
    // Index 1 is left out: the completed d is second in stored order although it is shown last.
    QTest::newRow("completed todo") << u"n1"_s << u"d"_s << QJsonArray {n1.at(0), n1.at(2), n1.at(3)};
    QTest::newRow("first of equal ids") << u"n4"_s << u"dup"_s << QJsonArray {todo(u"dup"_s, u"second"_s)};
    QTest::newRow("only todo") << u"n3"_s << u"z"_s << QJsonArray();
}

void TestTodoOperations::deleteNoteTodo()
{
    QFETCH(QString, noteId);
    QFETCH(QString, todoId);
    QFETCH(QJsonArray, todos);

    StartedApp fixture(fixtureNotes());
    QVERIFY(fixture.isValid());
    fixture.app.deleteNoteTodo(noteId, todoId);

    QCOMPARE(fixture.storedNote(noteId).value(u"todos"_s).toArray(), todos);
    // The count is the one after the deletion: 3 for n1, 1 for n4 and 0 for n3.
    verifyOnlyTodoEvent(fixture.usage, u"todo_deleted"_s, {{u"noteTodoCount"_s, static_cast<int>(todos.size())}});
}

void TestTodoOperations::setNoteTodoPriority_data()
{
    QTest::addColumn<QString>("todoId");
    QTest::addColumn<QString>("priority");

    QTest::newRow("known colour") << u"a"_s << u"orange"_s;
    // The value is stored as given; it is not checked against a list of known colours.
    QTest::newRow("unknown colour") << u"b"_s << u"purple"_s;
    QTest::newRow("todo without priority") << u"c"_s << u"red"_s;
    QTest::newRow("completed todo") << u"d"_s << u"gray"_s;
}

void TestTodoOperations::setNoteTodoPriority()
{
    QFETCH(QString, todoId);
    QFETCH(QString, priority);

    StartedApp fixture(fixtureNotes());
    QVERIFY(fixture.isValid());
    const QJsonObject before = todoById(fixture.app.notesStore().noteById(u"n1"_s), todoId);
    fixture.app.setNoteTodoPriority(u"n1"_s, todoId, priority);

    const QJsonObject stored = fixture.storedNote(u"n1"_s);
    QJsonObject expected = before;
    // Replaces the old value for a, b and d and adds the key for c. The rest of the record must
    // match what was there before.
    expected.insert(u"priority"_s, priority);
    QCOMPARE(todoById(stored, todoId), expected);
    QCOMPARE(todoIds(stored), QStringList({u"a"_s, u"d"_s, u"b"_s, u"c"_s}));
    verifyOnlyTodoEvent(fixture.usage, u"todo_priority_changed"_s, {{u"priority"_s, priority}});
}

void TestTodoOperations::moveNoteTodoById_data()
{
    QTest::addColumn<QString>("todoId");
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("order"); // stored ids afterwards; empty when nothing may change
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    // Display order is A, B, C | D while the stored order is a, d, b, c.
    const QStringList cFirst {u"c"_s, u"a"_s, u"b"_s, u"d"_s};
    QTest::newRow("last open to top") << u"c"_s << 0 << cFirst << 2 << 0;
    QTest::newRow("negative target clamps to top") << u"c"_s << -4 << cFirst << 2 << 0;
    QTest::newRow("first open to last open") << u"a"_s << 2 << QStringList({u"b"_s, u"c"_s, u"a"_s, u"d"_s}) << 0 << 2;
    QTest::newRow("past the open rows clamps in place") << u"c"_s << 9 << QStringList() << 0 << 0;
    QTest::newRow("into the completed rows clamps")
        << u"a"_s << 3 << QStringList({u"b"_s, u"c"_s, u"a"_s, u"d"_s}) << 0 << 2;
    QTest::newRow("onto itself") << u"b"_s << 1 << QStringList() << 0 << 0;
    QTest::newRow("completed todo") << u"d"_s << 0 << QStringList() << 0 << 0;
}

void TestTodoOperations::moveNoteTodoById()
{
    QFETCH(QString, todoId);
    QFETCH(int, target);
    QFETCH(QStringList, order);
    QFETCH(int, from);
    QFETCH(int, to);

    StartedApp fixture(fixtureNotes());
    QVERIFY(fixture.isValid());
    const FileStamp before = fixture.notesStamp();
    fixture.app.moveNoteTodoById(u"n1"_s, todoId, target);

    // An empty order marks the rows without effect. They must leave the file, the store, the
    // signals and the usage events alone.
    if (order.isEmpty()) {
        QVERIFY(fixture.notesStamp() == before);
        QCOMPARE(fixture.app.notesStore().notes(), fixtureNotes());
        QCOMPARE(fixture.notesChanged.size(), 0);
        QCOMPARE(fixture.usage.size(), 0);
        return;
    }
    QCOMPARE(todoIds(fixture.storedNote(u"n1"_s)), order);
    // Moving changes places only, never the records themselves.
    const QJsonObject original = fixtureNotes().at(0).toObject();
    for (const QString &id : order)
        QCOMPARE(todoById(fixture.storedNote(u"n1"_s), id), todoById(original, id));
    QCOMPARE(fixture.notesChanged.size(), 1);
    verifyOnlyTodoEvent(fixture.usage, u"todo_reordered"_s, {{u"fromIndex"_s, from}, {u"toIndex"_s, to}});
}

void TestTodoOperations::unknownTargetsChangeNothing_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("noteId");
    QTest::addColumn<QString>("todoId");
    QTest::addColumn<QString>("text");

    const std::pair<const char *, Op> noteOps[]
        = {{"fields", Op::Fields}, {"title", Op::Title}, {"add todo", Op::AddTodo}};
    for (const auto &[name, op] : noteOps) {
        QTest::addRow("%s / unknown note", name) << op << u"n9"_s << QString() << u"milk"_s;
        QTest::addRow("%s / empty note id", name) << op << QString() << QString() << u"milk"_s;
    }
    // The row name takes the length of the blank text: 0, 3, 1 and 2. The lengths differ, which
    // keeps the names distinct.
    for (const QString &blank : {QString(), u"   "_s, u"\u3000"_s, u"\t\n"_s})
        QTest::addRow("add todo / blank text %d", int(blank.size())) << Op::AddTodo << u"n1"_s << QString() << blank;

    const std::pair<const char *, Op> todoOps[] = {{"commit", Op::Commit},
                                                   {"toggle", Op::Toggle},
                                                   {"delete", Op::Delete},
                                                   {"priority", Op::Priority},
                                                   {"move", Op::Move}};
    for (const auto &[name, op] : todoOps) {
        // Only a commit reads the text, and it takes a different path for a blank one.
        const QStringList texts = op == Op::Commit ? QStringList {u"Bread"_s, QString()} : QStringList {u"Bread"_s};
        for (const QString &text : texts) {
            const char *kind = text.isEmpty() ? "blank" : "text";
            QTest::addRow("%s %s / unknown note", name, kind) << op << u"n9"_s << u"b"_s << text;
            QTest::addRow("%s %s / empty note id", name, kind) << op << QString() << u"b"_s << text;
            QTest::addRow("%s %s / unknown todo", name, kind) << op << u"n1"_s << u"q"_s << text;
            QTest::addRow("%s %s / empty todo id", name, kind) << op << u"n5"_s << QString() << text;
            QTest::addRow("%s %s / todo of another note", name, kind) << op << u"n1"_s << u"x"_s << text;
        }
    }
}

void TestTodoOperations::unknownTargetsChangeNothing()
{
    QFETCH(Op, op);
    QFETCH(QString, noteId);
    QFETCH(QString, todoId);
    QFETCH(QString, text);

    StartedApp fixture(fixtureNotes());
    QVERIFY(fixture.isValid());
    const FileStamp before = fixture.notesStamp();

    // Holds for AddTodo as well: a refused add returns an empty id.
    QCOMPARE(run(fixture.app, op, noteId, todoId, text), QString());
    QVERIFY(fixture.notesStamp() == before);
    QCOMPARE(fixture.app.notesStore().notes(), fixtureNotes());
    QCOMPARE(fixture.notesChanged.size(), 0);
    QCOMPARE(fixture.usage.size(), 0);
}

void TestTodoOperations::unchangedEditsWriteNothing_data()
{
    QTest::addColumn<bool>("controller");
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("noteId");
    QTest::addColumn<QString>("todoId");
    QTest::addColumn<QString>("text");

    // Clicking into a field and away again commits what it holds.
    QTest::newRow("title as it is") << false << Op::Title << u"n1"_s << QString() << u"Groceries"_s;
    QTest::newRow("title with spaces around") << false << Op::Title << u"n1"_s << QString() << u"  Groceries\u3000"_s;
    QTest::newRow("todo text as it is") << false << Op::Commit << u"n1"_s << u"a"_s << u"A"_s;
    QTest::newRow("todo text with spaces around") << false << Op::Commit << u"n1"_s << u"b"_s << u" B "_s;
    QTest::newRow("priority as it is") << false << Op::Priority << u"n1"_s << u"a"_s << u"red"_s;
    QTest::newRow("controller / title as it is") << true << Op::Title << u"n3"_s << QString() << u"Single"_s;
    QTest::newRow("controller / title with spaces around")
        << true << Op::Title << u"n3"_s << QString() << u" Single  "_s;
    QTest::newRow("controller / todo text as it is") << true << Op::Commit << u"n3"_s << u"z"_s << u"Z"_s;
    QTest::newRow("controller / todo text with spaces around") << true << Op::Commit << u"n3"_s << u"z"_s << u"Z "_s;
}

void TestTodoOperations::unchangedEditsWriteNothing()
{
    QFETCH(bool, controller);
    QFETCH(Op, op);
    QFETCH(QString, noteId);
    QFETCH(QString, todoId);
    QFETCH(QString, text);

    StartedApp fixture(fixtureNotes());
    QVERIFY(fixture.isValid());
    const FileStamp before = fixture.notesStamp();

    if (controller) {
        NoteController edited(fixture.app.notesStore(), fixture.app.noteWindows(), noteId);
        if (op == Op::Title)
            edited.setTitle(text);
        else
            edited.commitTodoText(0, text);
    } else {
        run(fixture.app, op, noteId, todoId, text);
    }

    // The seeded notes have no "updatedDate": a stamp would show.
    QCOMPARE(fixture.app.notesStore().notes(), fixtureNotes());
    QVERIFY(fixture.notesStamp() == before);
    QCOMPARE(fixture.notesChanged.size(), 0);
}

void TestTodoOperations::draftsAreStoredOnceTypingPauses_data()
{
    QTest::addColumn<QString>("noteId");
    QTest::addColumn<QString>("todoId");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QJsonObject>("todo");
    QTest::addColumn<QString>("storedTitle");

    // A todo's text is stored as it is typed, spaces included: the editor holds the same text,
    // so the rows' sync leaves it alone. A title is stored as a commit stores it.
    QTest::newRow("todo text, a space typed last") << u"n1"_s << u"a"_s << u"Apples "_s << QString()
                                                   << todo(u"a"_s, u"Apples "_s, false, u"red"_s) << u"Groceries"_s;
    QTest::newRow("blank row filled") << u"n2"_s << u"y"_s << u"银行"_s << QString() << todo(u"y"_s, u"银行"_s)
                                      << u"Errands"_s;
    QTest::newRow("text wiped") << u"n3"_s << u"z"_s << QString() << QString() << todo(u"z"_s, QString())
                                << u"Single"_s;
    QTest::newRow("title") << u"n3"_s << QString() << QString() << u"  Plan "_s << todo(u"z"_s, u"Z"_s) << u"Plan"_s;
    QTest::newRow("title wiped") << u"n3"_s << QString() << QString() << QString() << todo(u"z"_s, u"Z"_s)
                                 << u"未命名待办"_s;
    // Both drafts are waiting when the pause ends and go out together; two writes would be
    // announced twice.
    QTest::newRow("title and a todo, one write")
        << u"n2"_s << u"x"_s << u"Post office"_s << u"Saturday"_s << todo(u"x"_s, u"Post office"_s) << u"Saturday"_s;
}

void TestTodoOperations::draftsAreStoredOnceTypingPauses()
{
    QFETCH(QString, noteId);
    QFETCH(QString, todoId);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QJsonObject, todo);
    QFETCH(QString, storedTitle);

    StartedApp fixture(fixtureNotes());
    QVERIFY(fixture.isValid());
    const FileStamp before = fixture.notesStamp();
    if (!todoId.isEmpty())
        fixture.app.draftNoteTodoText(noteId, todoId, text);
    if (!title.isNull() || todoId.isEmpty())
        fixture.app.draftNoteTitle(noteId, title);
    // Typing writes nothing by itself; the pause does.
    QVERIFY(fixture.notesStamp() == before);
    QCOMPARE(fixture.notesChanged.size(), 0);

    // Waits for the timer by polling and goes on as soon as the count is 1. Ten pauses are the
    // upper limit, which leaves room for a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.notesChanged.size(), 1, 10 * TypingDrafts::PauseMs);
    const QJsonObject stored = fixture.storedNote(noteId);
    QCOMPARE(todoById(stored, todo.value(u"id"_s).toString()), todo);
    QCOMPARE(stored.value(u"title"_s).toString(), storedTitle);
    QVERIFY(!stored.value(u"updatedDate"_s).toString().isEmpty());
    QCOMPARE(fixture.app.notesStore().notes(), fixture.storedNotes());
    // A draft left behind after its write could be stored again later, over a newer edit.
    QVERIFY(!fixture.app.noteWindows().typingDrafts().hasDrafts());
    // Telemetry hears of commits, not of typing.
    QCOMPARE(fixture.usage.size(), 0);
}

void TestTodoOperations::finishedEditsDropTheirDrafts_data()
{
    QTest::addColumn<bool>("controller");
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QJsonObject>("note");

    // Every edit is on n3, "Single" with the one todo z. The draft holds spaces that a
    // commit trims; writing it after the commit would bring them back.
    const auto single = [](const QString &title, const QJsonArray &todos) { return note(u"n3"_s, title, todos); };
    QTest::newRow("title") << false << Op::Title << u" Plan "_s << single(u"Plan"_s, {todo(u"z"_s, u"Z"_s)});
    QTest::newRow("todo text") << false << Op::Commit << u" Zebra "_s
                               << single(u"Single"_s, {todo(u"z"_s, u"Zebra"_s)});
    QTest::newRow("todo removed") << false << Op::Delete << QString() << single(u"Single"_s, {});
    QTest::newRow("controller / title") << true << Op::Title << u" Plan "_s
                                        << single(u"Plan"_s, {todo(u"z"_s, u"Z"_s)});
    QTest::newRow("controller / todo text")
        << true << Op::Commit << u" Zebra "_s << single(u"Single"_s, {todo(u"z"_s, u"Zebra"_s)});
}

void TestTodoOperations::finishedEditsDropTheirDrafts()
{
    QFETCH(bool, controller);
    QFETCH(Op, op);
    QFETCH(QString, text);
    QFETCH(QJsonObject, note);

    StartedApp fixture(fixtureNotes());
    QVERIFY(fixture.isValid());
    NoteController edited(fixture.app.notesStore(), fixture.app.noteWindows(), u"n3"_s);
    if (op == Op::Title)
        edited.draftTitle(text + u"  "_s);
    else
        edited.draftTodoText(u"z"_s, text + u"  "_s);

    if (!controller)
        run(fixture.app, op, u"n3"_s, u"z"_s, text);
    else if (op == Op::Title)
        edited.setTitle(text);
    else
        edited.commitTodoText(0, text);

    // With no draft left, the end of the pause has nothing to write over the committed value.
    QVERIFY(!fixture.app.noteWindows().typingDrafts().hasDrafts());
    QJsonObject stored = fixture.storedNote(u"n3"_s);
    // take() checks the time stamp and removes it in one step. Its value changes from run to run,
    // and the expected note has none.
    QVERIFY(!stored.take(u"updatedDate"_s).toString().isEmpty());
    // Here note is the fetched column, which hides the note() helper in this function.
    QCOMPARE(stored, note);
}

void TestTodoOperations::committingOpenEditsStoresDraftsAtOnce()
{
    StartedApp fixture(fixtureNotes());
    QVERIFY(fixture.isValid());
    fixture.app.draftNoteTodoText(u"n1"_s, u"b"_s, u"Butter"_s);
    fixture.app.draftNoteTitle(u"n2"_s, u"Weekend"_s);
    // A draft of a todo or note that is gone by then is dropped.
    fixture.app.draftNoteTodoText(u"n1"_s, u"gone"_s, u"lost"_s);
    fixture.app.draftNoteTitle(u"n9"_s, u"lost"_s);
    // Made after the drafts and right before the call, so it counts the requests that
    // commitOpenEdits() causes.
    QSignalSpy commitRequested(&fixture.app, &TodoApp::editCommitRequested);

    fixture.app.commitOpenEdits();

    QCOMPARE(commitRequested.size(), 1);
    // Read from the file right after the call, with no wait: the drafts must be written before
    // commitOpenEdits() returns, not when the pause ends.
    QCOMPARE(todoById(fixture.storedNote(u"n1"_s), u"b"_s).value(u"text"_s).toString(), u"Butter"_s);
    QCOMPARE(fixture.storedNote(u"n2"_s).value(u"title"_s).toString(), u"Weekend"_s);
    QCOMPARE(fixture.notesChanged.size(), 2);
    // A draft for an unknown note must not create that note.
    QCOMPARE(fixture.app.notesStore().notes().size(), fixtureNotes().size());
    QVERIFY(!fixture.app.noteWindows().typingDrafts().hasDrafts());
}

// Supplies main() with the Qt application object that the timers and signals of these tests run
// under. The moc output is included after it because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestTodoOperations)
#include "tst_todooperations.moc"
