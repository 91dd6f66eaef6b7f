// The note window's controller: what it shows of a note and how its edits by display row land
// in the stored todos. Controllers never report usage events.
#include "EditingSupport.h"
#include "app/TodoApp.h"
#include "store/NotesStore.h"
#include "windows/NoteController.h"
#include "windows/NoteWindows.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace EditingSupport;

namespace {

// The ids stay the same between the open and the done variant, so a toggle can be expected as A
// turning into ADone or back, with nothing else in the record changed.
const QJsonObject A = todo(u"a"_s, u"A"_s);
const QJsonObject ADone = todo(u"a"_s, u"A"_s, true);
const QJsonObject B = todo(u"b"_s, u"B"_s);
const QJsonObject BDone = todo(u"b"_s, u"B"_s, true);
const QJsonObject C = todo(u"c"_s, u"C"_s);
const QJsonObject DDone = todo(u"d"_s, u"D"_s, true);

// A row the controller added: any id not present before, blank, open, gray.
const QJsonObject NewRow {
    {u"id"_s, u"*"_s}, {u"text"_s, QString()}, {u"completed"_s, false}, {u"priority"_s, u"gray"_s}};

// Takes the record by value, so the shared constants stay as they are. An existing key is replaced
// rather than doubled, which lets calls nest to change several fields.
QJsonObject with(QJsonObject record, const QString &key, const QJsonValue &value)
{
    record.insert(key, value);
    return record;
}

// The todos with every id that was not among `before` replaced by "*"; those ids go to `added`.
QJsonArray maskNewIds(const QJsonArray &todos, const QJsonArray &before, QStringList *added = nullptr)
{
    QStringList known;
    for (const QJsonValue &value : before)
        known.append(value.toObject().value(u"id"_s).toString());
    QJsonArray masked;
    for (const QJsonValue &value : todos) {
        QJsonObject record = value.toObject();
        const QString id = record.value(u"id"_s).toString();
        if (!known.contains(id)) {
            if (added)
                added->append(id);
            record.insert(u"id"_s, u"*"_s);
        }
        // The order is kept, so comparing the masked list also checks where a new row was put.
        masked.append(record);
    }
    return masked;
}

// Names the controller call as data, so that one table and one test body can cover all the row
// edits.
enum class RowOp { UpdateText, Commit, Delete, Toggle, Priority, AddTodo, Move, MoveById };

void run(NoteController &controller, RowOp op, int index, int target, const QString &text)
{
    switch (op) {
    case RowOp::UpdateText:
        return controller.updateTodoText(index, text);
    case RowOp::Commit:
        return controller.commitTodoText(index, text);
    case RowOp::Delete:
        return controller.deleteTodo(index);
    case RowOp::Toggle:
        return controller.toggleTodo(index);
    case RowOp::Priority:
        return controller.setPriority(index, text);
    case RowOp::AddTodo:
        // Unlike the other calls here, addTodo returns the id of the new row, so it can't be the
        // operand of a return in a void function. The id is dropped, since the tests see the row
        // through maskNewIds.
        controller.addTodo(index);
        return;
    case RowOp::Move:
        return controller.moveTodo(index, target);
    case RowOp::MoveById:
        return controller.moveTodoById(text, target);
    }
}

} // namespace

// Lets a QTest data column hold a RowOp. The macro specializes a Qt template, so it has to stand
// outside the anonymous namespace.
Q_DECLARE_METATYPE(RowOp)

class TestNoteController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    // Qt Test pairs a slot with its table by name: properties_data() fills the rows and
    // properties() runs once for each. Rename the two together, or the test loses its data.
    void properties_data();
    void properties();
    void todosInDisplayOrder();
    void setTitle_data();
    void setTitle();
    void ensureTodoInput();
    void summaryTemplateIsTheNoteScopeSetting();
    void openingLeavesTodosThatAreNoArray_data();
    void openingLeavesTodosThatAreNoArray();
    void commitTodoTextAndAddNext_data();
    void commitTodoTextAndAddNext();
    void rowEdits_data();
    void rowEdits();
    void deletedNoteReadsEmpty();
    void undoDeleteBringsBackEachDeletionOnce();
};

void TestNoteController::init()
{
    // Qt drops these patterns at the end of each test function, so they are set in init(), which
    // runs before every test and data row, and not once for the whole class. The pattern matches
    // any message, so a single warning fails the test.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestNoteController::properties_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("completed");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("layer");

    const QJsonObject base = note(u"n1"_s, u"Week"_s, {ADone, B, todo(u"c"_s, u"  "_s)});
    QTest::newRow("blank row not counted")
        << with(base, u"windowLayer"_s, u"top"_s) << u"Week"_s << u"2024/6/1"_s << 1 << 2 << u"top"_s;
    // The last second of the year must still read as 31 December, so a shift in time zone would
    // show up here.
    QTest::newRow("bottom layer") << with(
        with(base, u"windowLayer"_s, u"bottom"_s), u"createdDate"_s, u"2024-12-31T23:59:59"_s)
                                  << u"Week"_s << u"2024/12/31"_s << 1 << 2 << u"bottom"_s;
    // A layer outside the known names falls back to normal and a date that can't be parsed gives
    // an empty text, while the counts are unaffected.
    QTest::newRow("unknown layer, unparsable date")
        << with(with(base, u"windowLayer"_s, u"floating"_s), u"createdDate"_s, u"yesterday"_s) << u"Week"_s << QString()
        << 1 << 2 << u"normal"_s;
    QTest::newRow("layer of another type")
        << with(base, u"windowLayer"_s, 1) << u"Week"_s << u"2024/6/1"_s << 1 << 2 << u"normal"_s;
    // The blank row is also completed, so it must drop out of both counts: 1 of 1 remains, from
    // BDone. The ideographic space U+3000 counts as blank like an ordinary one.
    QTest::newRow("ideographic blank") << note(u"n1"_s, u"计划"_s, {todo(u"a"_s, u" \u3000"_s, true), BDone})
                                       << u"计划"_s << u"2024/6/1"_s << 1 << 1 << u"normal"_s;
    // With nothing but an id in the record, each property has to come up with its default.
    QTest::newRow("bare note") << QJsonObject {{u"id"_s, u"n1"_s}} << QString() << QString() << 0 << 0 << u"normal"_s;
}

void TestNoteController::properties()
{
    QFETCH(QJsonObject, record);
    QFETCH(QString, title);
    QFETCH(QString, date);
    QFETCH(int, completed);
    QFETCH(int, total);
    QFETCH(QString, layer);

    StartedApp fixture({record});
    QVERIFY(fixture.isValid());
    const NoteController controller(fixture.app.notesStore(), fixture.app.noteWindows(), u"n1"_s);
    QCOMPARE(controller.title(), title);
    QCOMPARE(controller.createdDateText(), date);
    QCOMPARE(controller.completedCount(), completed);
    QCOMPARE(controller.totalCount(), total);
    QCOMPARE(controller.windowLayer(), layer);
}

void TestNoteController::todosInDisplayOrder()
{
    // Has neither "completed" nor "priority"; the controller is expected to fill in false and gray
    // when it shows the row.
    const QJsonObject noPriority {{u"id"_s, u"b"_s}, {u"text"_s, u"B"_s}};
    StartedApp fixture(
        {note(u"n1"_s,
              u"Week"_s,
              {todo(u"a"_s, u"A"_s, true, u"red"_s), noPriority, todo(u"c"_s, u"  "_s, false, u"blue"_s)})});
    QVERIFY(fixture.isValid());
    const NoteController controller(fixture.app.notesStore(), fixture.app.noteWindows(), u"n1"_s);

    // Rows are compared as maps, so the order of keys doesn't matter, but a missing or additional
    // key fails the comparison.
    auto row = [](const QString &id, const QString &text, bool completed, const QString &priority) {
        return QVariantMap {{u"id"_s, id}, {u"text"_s, text}, {u"completed"_s, completed}, {u"priority"_s, priority}};
    };
    // Stored as a, b, c and shown as b, c, a: open rows come first in their stored order, and
    // completed ones follow. The blank row c is shown with its spaces, although the counts leave
    // blank rows out.
    const QVariantList expected {row(u"b"_s, u"B"_s, false, u"gray"_s),
                                 row(u"c"_s, u"  "_s, false, u"blue"_s),
                                 row(u"a"_s, u"A"_s, true, u"red"_s)};
    QCOMPARE(controller.todos().toVariantList(), expected);
}

void TestNoteController::setTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stored");

    QTest::newRow("padded") << u"  Plan "_s << u"Plan"_s;
    // A title that is blank after trimming is stored as the default title, not as an empty string.
    QTest::newRow("ideographic space") << u"\u3000"_s << u"未命名待办"_s;
}

void TestNoteController::setTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, stored);

    StartedApp fixture({note(u"n1"_s, u"Week"_s, {A})});
    QVERIFY(fixture.isValid());
    NoteController controller(fixture.app.notesStore(), fixture.app.noteWindows(), u"n1"_s);
    controller.setTitle(title);

    QCOMPARE(controller.title(), stored);
    QCOMPARE(fixture.storedNote(u"n1"_s).value(u"title"_s).toString(), stored);
    QCOMPARE(fixture.usage.size(), 0);
}

void TestNoteController::ensureTodoInput()
{
    StartedApp fixture({note(u"n1"_s, u"Week"_s, {}), note(u"n2"_s, u"Full"_s, {A})});
    QVERIFY(fixture.isValid());
    NoteController empty(fixture.app.notesStore(), fixture.app.noteWindows(), u"n1"_s);
    NoteController full(fixture.app.notesStore(), fixture.app.noteWindows(), u"n2"_s);

    // The id returned must be that of the row just stored, as the next comparison puts it into
    // NewRow.
    const QString id = empty.ensureTodoInput();
    QVERIFY(!id.isEmpty());
    QCOMPARE(fixture.storedNote(u"n1"_s).value(u"todos"_s).toArray(), QJsonArray {with(NewRow, u"id"_s, id)});
    // The note now has a row, blank as it is, so asking again adds nothing and returns an empty
    // id.
    QCOMPARE(empty.ensureTodoInput(), QString());
    QCOMPARE(full.ensureTodoInput(), QString());
    QCOMPARE(fixture.storedNote(u"n1"_s).value(u"todos"_s).toArray().size(), 1);
    QCOMPARE(fixture.storedNote(u"n2"_s).value(u"todos"_s).toArray(), QJsonArray {A});
    // Three calls on two notes, but one change: the calls that return an empty id must not
    // announce anything.
    QCOMPARE(fixture.notesChanged.size(), 1);
    QCOMPARE(fixture.usage.size(), 0);
}

void TestNoteController::summaryTemplateIsTheNoteScopeSetting()
{
    StartedApp fixture({note(u"n1"_s, u"Week"_s, {A})});
    QVERIFY(fixture.isValid());
    NoteController controller(fixture.app.notesStore(), fixture.app.noteWindows(), u"n1"_s);
    const QString builtIn = fixture.app.defaultSummaryTemplate(u"note"_s);
    QCOMPARE(controller.summaryTemplate(), builtIn);

    // The app announces the new setting before the controller announces its template.
    QStringList order;
    connect(&fixture.app, &TodoApp::settingsChanged, this, [&] { order << u"settings"_s; });
    connect(&controller, &NoteController::summaryTemplateChanged, this, [&] { order << u"template"_s; });
    controller.setSummaryTemplate(u"只写要点"_s);
    // Comparing the whole list checks the order and also that each signal came exactly once.
    QCOMPARE(order, (QStringList {u"settings"_s, u"template"_s}));
    QCOMPARE(readJson(fixture.home.storageFile(u"settings.json"_s)).object().value(u"noteSummaryTemplate"_s),
             QJsonValue(u"只写要点"_s));
    QCOMPARE(fixture.app.summaryTemplate(u"note"_s), u"只写要点"_s);

    // A blank template counts as no template, so the built-in one is in effect again.
    controller.setSummaryTemplate(u"   "_s);
    QCOMPARE(controller.summaryTemplate(), builtIn);
    // Sets a custom template first, since otherwise the reset would have nothing to undo and the
    // check would pass by itself.
    controller.setSummaryTemplate(u"x"_s);
    controller.resetSummaryTemplate();
    QCOMPARE(controller.summaryTemplate(), builtIn);
}

void TestNoteController::openingLeavesTodosThatAreNoArray_data()
{
    QTest::addColumn<QJsonValue>("todos");
    QTest::newRow("string") << QJsonValue(u"milk"_s);
    QTest::newRow("number") << QJsonValue(5);
    QTest::newRow("object") << QJsonValue(QJsonObject {{u"text"_s, u"milk"_s}});
    QTest::newRow("null") << QJsonValue();
}

void TestNoteController::openingLeavesTodosThatAreNoArray()
{
    QFETCH(QJsonValue, todos);
    // The note is built with an empty array first, then `with` puts the odd value in its place.
    StartedApp fixture({with(note(u"n1"_s, u"Odd"_s, {}), u"todos"_s, todos)});
    QVERIFY(fixture.isValid());
    const FileStamp before = fixture.notesStamp();
    NoteController controller(fixture.app.notesStore(), fixture.app.noteWindows(), u"n1"_s);

    // What a note window does when it opens: ask for an input row.
    QCOMPARE(controller.ensureTodoInput(), QString());
    QCOMPARE(fixture.notesStamp(), before);
    // The odd value must survive with its type; turning it into an array to make room for an input
    // row would lose what the user had stored.
    QCOMPARE(fixture.storedNote(u"n1"_s).value(u"todos"_s), todos);
}

void TestNoteController::commitTodoTextAndAddNext_data()
{
    QTest::addColumn<QJsonArray>("todos");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QJsonArray>("expected"); // "*" marks the added row, whose id must be returned

    const QJsonObject blankB = todo(u"b"_s, QString());
    // The text is trimmed on commit, and since the filled row is the last one, the new row ends up
    // at the end.
    QTest::newRow("fill blank row") << QJsonArray {A, blankB} << 1 << u" milk "_s
                                    << QJsonArray {A, with(blankB, u"text"_s, u"milk"_s), NewRow};
    // The new row goes directly below the edited one, between A2 and B, and not to the end of the
    // list.
    QTest::newRow("middle row") << QJsonArray {A, B, C} << 0 << u"A2"_s
                                << QJsonArray {with(A, u"text"_s, u"A2"_s), NewRow, B, C};
    // Display row 0 is B, because the completed A is shown below it. Using the index on the stored
    // array would overwrite A instead.
    QTest::newRow("display row after completed")
        << QJsonArray {ADone, B} << 0 << u"x"_s << QJsonArray {ADone, with(B, u"text"_s, u"x"_s), NewRow};
    // Committing blank text removes row a, and a fresh row takes its place. The expected "*" shows
    // that the id is a new one and not "a" kept on.
    QTest::newRow("blank only row") << QJsonArray {todo(u"a"_s, QString())} << 0 << QString() << QJsonArray {NewRow};
    QTest::newRow("no such row") << QJsonArray {A} << 1 << u"x"_s << QJsonArray {A};
    QTest::newRow("negative row") << QJsonArray {A} << -1 << u"x"_s << QJsonArray {A};
}

void TestNoteController::commitTodoTextAndAddNext()
{
    QFETCH(QJsonArray, todos);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QJsonArray, expected);

    StartedApp fixture({note(u"n1"_s, u"Week"_s, todos)});
    QVERIFY(fixture.isValid());
    const FileStamp before = fixture.notesStamp();
    NoteController controller(fixture.app.notesStore(), fixture.app.noteWindows(), u"n1"_s);

    const QString focus = controller.commitTodoTextAndAddNext(index, text);
    QStringList added;
    QCOMPARE(maskNewIds(fixture.storedNote(u"n1"_s).value(u"todos"_s).toArray(), todos, &added), expected);
    // value(0) gives an empty string when nothing was added, so the same line covers the rows
    // where the call must return no id.
    QCOMPARE(focus, added.value(0));
    if (added.isEmpty()) {
        QVERIFY(fixture.notesStamp() == before);
        QCOMPARE(fixture.notesChanged.size(), 0);
    }
    QCOMPARE(fixture.usage.size(), 0);
}

void TestNoteController::rowEdits_data()
{
    QTest::addColumn<QJsonArray>("todos");
    QTest::addColumn<RowOp>("op");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QJsonArray>("expected"); // equal to `todos` when nothing may be written

    using enum RowOp;
    const QJsonArray one {A};
    const QJsonArray doneFirst {ADone, B};
    const QJsonArray three {ADone, B, C};
    // Display rows 0 to 3 are A, B, C, D, while stored position 1 is D; from there on the two
    // indexes differ.
    const QJsonArray mixed {A, DDone, B, C}; // shows as A, B, C | D

    // Updating keeps the text as typed, spaces included; trimming is left to commit, as the
    // "commit trims" row shows.
    QTest::newRow("update keeps spaces") << one << UpdateText << 0 << 0 << u"  milk "_s
                                         << QJsonArray {with(A, u"text"_s, u"  milk "_s)};
    QTest::newRow("update by display row")
        << doneFirst << UpdateText << 0 << 0 << u"x"_s << QJsonArray {ADone, with(B, u"text"_s, u"x"_s)};
    QTest::newRow("commit trims") << one << Commit << 0 << 0 << u" milk\u3000"_s
                                  << QJsonArray {with(A, u"text"_s, u"milk"_s)};
    // A note isn't left without rows: when the last one goes, by a blank commit here or by a
    // delete below, a new blank row replaces it.
    QTest::newRow("commit blank only row") << one << Commit << 0 << 0 << u"  "_s << QJsonArray {NewRow};
    // With another row left, the blank one simply goes and no replacement is added.
    QTest::newRow("commit blank removes row") << QJsonArray {A, B} << Commit << 1 << 0 << QString() << one;
    QTest::newRow("delete only row") << one << Delete << 0 << 0 << QString() << QJsonArray {NewRow};
    QTest::newRow("delete by display row") << doneFirst << Delete << 0 << 0 << QString() << QJsonArray {ADone};
    QTest::newRow("toggle by display row") << doneFirst << Toggle << 1 << 0 << QString() << QJsonArray {A, B};
    QTest::newRow("priority by display row")
        << doneFirst << Priority << 0 << 0 << u"purple"_s << QJsonArray {ADone, with(B, u"priority"_s, u"purple"_s)};
    QTest::newRow("add at end") << three << AddTodo << -1 << 0 << QString() << QJsonArray {ADone, B, C, NewRow};
    // Display row 0 is B, stored at position 1, so the new row lands at stored position 2.
    QTest::newRow("add after open row") << three << AddTodo << 0 << 0 << QString() << QJsonArray {ADone, B, NewRow, C};
    // Display row 2 is ADone, which is stored first. The new row follows it in the stored array
    // and therefore comes before B.
    QTest::newRow("add after completed row")
        << three << AddTodo << 2 << 0 << QString() << QJsonArray {ADone, NewRow, B, C};
    // Shown as A, C, B. Moving display row 2 to 0 gives B, A, C, and that display order becomes
    // the stored order.
    QTest::newRow("move rewrites stored order")
        << QJsonArray {A, BDone, C} << Move << 2 << 0 << QString() << QJsonArray {BDone, A, C};
    // Shown as A, B, C, D and moved to B, C, A, D. Since the display order is what gets stored, D
    // also leaves its old place between A and B.
    QTest::newRow("move open rows") << mixed << Move << 0 << 2 << QString() << QJsonArray {B, C, A, DDone};
    // A target outside the rows cancels the move; clamping it to the last row would have given B,
    // C, A.
    QTest::newRow("move past the rows") << QJsonArray {A, B, C} << Move << 0 << 5 << QString() << QJsonArray {A, B, C};
    QTest::newRow("move onto itself") << three << Move << 1 << 1 << QString() << three;
    QTest::newRow("move by id to top") << mixed << MoveById << 0 << 0 << u"c"_s << QJsonArray {C, A, B, DDone};
    // Unlike moveTodo, moving by id accepts a target below zero and treats it as the top.
    QTest::newRow("move by id, negative") << mixed << MoveById << 0 << -3 << u"c"_s << QJsonArray {C, A, B, DDone};
    // C is already the last open row, so a target of 9 leaves it there. Nothing is written, not
    // even to bring the stored order in line with the shown one.
    QTest::newRow("move by id past open rows") << mixed << MoveById << 0 << 9 << u"c"_s << mixed;
    QTest::newRow("move by id, completed") << mixed << MoveById << 0 << 0 << u"d"_s << mixed;
    QTest::newRow("move by id, unknown") << mixed << MoveById << 0 << 0 << u"q"_s << mixed;
    QTest::newRow("update past the rows") << doneFirst << UpdateText << 2 << 0 << u"x"_s << doneFirst;
    QTest::newRow("commit negative row") << doneFirst << Commit << -1 << 0 << u"x"_s << doneFirst;
    QTest::newRow("delete past the rows") << doneFirst << Delete << 2 << 0 << QString() << doneFirst;
    QTest::newRow("toggle past the rows") << doneFirst << Toggle << 2 << 0 << QString() << doneFirst;
    QTest::newRow("priority negative row") << doneFirst << Priority << -1 << 0 << u"red"_s << doneFirst;
}

void TestNoteController::rowEdits()
{
    QFETCH(QJsonArray, todos);
    QFETCH(RowOp, op);
    QFETCH(int, index);
    QFETCH(int, target);
    QFETCH(QString, text);
    QFETCH(QJsonArray, expected);

    StartedApp fixture({note(u"n1"_s, u"Week"_s, todos)});
    QVERIFY(fixture.isValid());
    const FileStamp before = fixture.notesStamp();
    NoteController controller(fixture.app.notesStore(), fixture.app.noteWindows(), u"n1"_s);
    fixture.app.noteWindows().registerNoteController(&controller);
    QSignalSpy noteChanged(&controller, &NoteController::noteChanged);

    run(controller, op, index, target, text);

    QCOMPARE(maskNewIds(fixture.storedNote(u"n1"_s).value(u"todos"_s).toArray(), todos), expected);
    // The notes held in memory and the stored ones must agree after an edit as well as after a
    // refused one.
    QCOMPARE(fixture.app.notesStore().notes(), fixture.storedNotes());
    const bool writes = expected != todos;
    // An edit is one change, even when it both removes a row and adds another, as deleting the
    // only row does.
    QCOMPARE(fixture.notesChanged.size(), writes ? 1 : 0);
    QCOMPARE(noteChanged.isEmpty(), !writes);
    if (!writes)
        QVERIFY(fixture.notesStamp() == before);
    QCOMPARE(fixture.usage.size(), 0);
}

void TestNoteController::deletedNoteReadsEmpty()
{
    const QJsonObject kept = note(u"n2"_s, u"Kept"_s, {B});
    // The layer is set to top so that reading normal after the import proves the fallback and not
    // a value that was there all along.
    StartedApp fixture({with(note(u"n1"_s, u"Gone"_s, {ADone, B}), u"windowLayer"_s, u"top"_s), kept});
    QVERIFY(fixture.isValid());
    NoteController controller(fixture.app.notesStore(), fixture.app.noteWindows(), u"n1"_s);
    fixture.app.noteWindows().registerNoteController(&controller);
    QSignalSpy noteChanged(&controller, &NoteController::noteChanged);

    // The note goes away under the open window: an import without it.
    const QString package = fixture.home.path() + u"/package.json"_s;
    QVERIFY(writeFile(package, QJsonDocument(QJsonObject {{u"notes"_s, QJsonArray {kept}}}).toJson()));
    // Answers the file question of the import with the package just written.
    fixture.chooser->openAnswer = package;
    QCOMPARE(fixture.app.importData(), u"数据导入成功"_s);
    QVERIFY(!noteChanged.isEmpty());

    QCOMPARE(controller.title(), QString());
    QCOMPARE(controller.createdDateText(), QString());
    QCOMPARE(controller.todos(), QJsonArray());
    QCOMPARE(controller.completedCount(), 0);
    QCOMPARE(controller.totalCount(), 0);
    QCOMPARE(controller.windowLayer(), u"normal"_s);

    QVERIFY(backdate(fixture.notesPath()));
    // Taken after the import, and the spies are emptied too, so the checks at the end see just
    // what the edits below did.
    const FileStamp before = fixture.notesStamp();
    fixture.notesChanged.clear();
    fixture.usage.clear();

    QCOMPARE(controller.addTodo(), QString());
    QCOMPARE(controller.addTodo(0), QString());
    QCOMPARE(controller.ensureTodoInput(), QString());
    QCOMPARE(controller.commitTodoTextAndAddNext(0, u"x"_s), QString());
    // Setting a title must not bring the deleted note back; the store is later compared with the
    // kept note alone.
    controller.setTitle(u"Back"_s);
    controller.updateTodoText(0, u"x"_s);
    controller.commitTodoText(0, QString());
    controller.toggleTodo(0);
    controller.deleteTodo(0);
    controller.setPriority(0, u"red"_s);
    controller.moveTodo(1, 0);
    controller.moveTodoById(u"b"_s, 0);

    QVERIFY(fixture.notesStamp() == before);
    QCOMPARE(fixture.app.notesStore().notes(), QJsonArray {kept});
    QCOMPARE(fixture.notesChanged.size(), 0);
    QCOMPARE(fixture.usage.size(), 0);
}

void TestNoteController::undoDeleteBringsBackEachDeletionOnce()
{
    // Completed and red, so that undo has to restore the whole record and not just its id and
    // text.
    const QJsonObject BRed = todo(u"b"_s, u"B"_s, true, u"red"_s);
    StartedApp fixture({note(u"n1"_s, u"Week"_s, {A, BRed, C})});
    QVERIFY(fixture.isValid());
    NoteController controller(fixture.app.notesStore(), fixture.app.noteWindows(), u"n1"_s);
    QSignalSpy noteChanged(&controller, &NoteController::noteChanged);
    auto storedTodos = [&] { return fixture.storedNote(u"n1"_s).value(u"todos"_s).toArray(); };

    // Display order A, C, B: the trash button on B, A emptied, C emptied with Enter.
    controller.deleteTodo(2);
    // With B gone the rows are A, C, so row 0 is A; the blank text removes it and leaves C as row
    // 0.
    controller.commitTodoText(0, u"  "_s);
    // C is the last row, so a new blank row replaces it and its id comes back. Three deletions are
    // now waiting to be undone, each made by a different call.
    QCOMPARE(controller.commitTodoTextAndAddNext(0, QString()).isEmpty(), false);
    QCOMPARE(storedTodos().size(), 1);
    fixture.notesChanged.clear();
    noteChanged.clear();

    // Undo runs from the latest deletion to the earliest and returns the id it restored. The blank
    // row that stood in for C disappears again, leaving C alone.
    QCOMPARE(controller.undoDelete(), u"c"_s);
    QCOMPARE(storedTodos(), QJsonArray {C});
    QCOMPARE(controller.undoDelete(), u"a"_s);
    QCOMPARE(storedTodos(), (QJsonArray {A, C}));
    QCOMPARE(controller.undoDelete(), u"b"_s);
    // B returns to its stored place between A and C, not to the place where it was shown when
    // deleted, which was last.
    QCOMPARE(storedTodos(), (QJsonArray {A, BRed, C}));
    // Each undo is a single change, including the first, which both restores C and removes the
    // blank row.
    QCOMPARE(fixture.notesChanged.size(), 3);
    QCOMPARE(noteChanged.size(), 3);

    const FileStamp before = fixture.notesStamp();
    // All three deletions are used up, so a further undo returns an empty id, writes nothing and
    // stays silent.
    QCOMPARE(controller.undoDelete(), QString());
    QVERIFY(fixture.notesStamp() == before);
    QCOMPARE(noteChanged.size(), 3);
}

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is declared in
// this source file and not in a header.
QTEST_MAIN(TestNoteController)
#include "tst_notecontroller.moc"
