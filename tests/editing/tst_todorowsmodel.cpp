// The rows of one note as the list views of both windows see them: how they follow the store
// by todo id (which signals, in which order) and what the counts say.
#include "EditingSupport.h"
#include "editing/TodoRowsModel.h"
#include "store/NotesStore.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace EditingSupport;

namespace {

// Every test looks at this note; seed() stores it next to a second note, "n2", which is there to
// show that changes elsewhere leave these rows alone.
const QString NoteId = u"n1"_s;

// The record comes in by value, so the shared constants below stay as they are. Inserting under an
// existing key replaces its value: with(A, "completed", true) is A ticked, with the same id and
// text.
QJsonObject with(QJsonObject record, const QString &key, const QJsonValue &value)
{
    record.insert(key, value);
    return record;
}

const QJsonObject A = todo(u"a"_s, u"A"_s);
const QJsonObject B = todo(u"b"_s, u"B"_s);
const QJsonObject C = todo(u"c"_s, u"C"_s);
const QJsonObject D = todo(u"d"_s, u"D"_s);

// What the model announced, one line per signal.
class SignalLog final
{
public:
    // Made after the model, the log holds only what a later change announces, not the first
    // filling. The lambdas keep `this` while the connections last as long as the model, so the log
    // has to stay alive while the model can still signal.
    explicit SignalLog(TodoRowsModel &model)
    {
        QObject::connect(
            &model, &QAbstractItemModel::rowsInserted, &model, [this](const QModelIndex &, int first, int last) {
                add(u"insert %1-%2"_s.arg(first).arg(last));
            });
        QObject::connect(
            &model, &QAbstractItemModel::rowsRemoved, &model, [this](const QModelIndex &, int first, int last) {
                add(u"remove %1-%2"_s.arg(first).arg(last));
            });
        // Qt gives the destination in row numbers from before the move. With three rows, "move 0-0
        // before 3" therefore sends the first row to the very end.
        QObject::connect(&model,
                         &QAbstractItemModel::rowsMoved,
                         &model,
                         [this](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
                             add(u"move %1-%2 before %3"_s.arg(first).arg(last).arg(destination));
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] { add(u"reset"_s); });
        QObject::connect(
            &model,
            &QAbstractItemModel::dataChanged,
            &model,
            [this, &model](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                // Roles are logged by name and sorted, so a row of test data can say
                // "hasColour,priority" whatever order the model lists them in. An empty role list,
                // which in Qt means that everything may have changed, would leave no names and so
                // not match.
                QStringList names;
                for (int role : roles)
                    names.append(QString::fromLatin1(model.roleNames().value(role)));
                names.sort();
                add(u"data %1-%2 %3"_s.arg(topLeft.row()).arg(bottomRight.row()).arg(names.join(u',')));
            });
        // Counts go into the same list as the row signals, which lets a test check that they are
        // announced after the rows have settled, and not at all when no count differs.
        QObject::connect(&model, &TodoRowsModel::countsChanged, &model, [this] { add(u"counts"_s); });
    }

    const QStringList &lines() const { return m_lines; }

private:
    void add(const QString &line) { m_lines.append(line); }

    QStringList m_lines;
};

// Each row as "id:text:completed:priority:hasColour".
QStringList rowsOf(const TodoRowsModel &model)
{
    // Values are read through the roles, the way a view reads them. Priority is printed as the
    // model gives it, and apart from hasColour, because an unknown name such as "purple" is kept
    // as text yet has no colour.
    QStringList rows;
    for (int i = 0; i < model.rowCount(); ++i) {
        const QModelIndex index = model.index(i);
        rows.append(
            u"%1:%2:%3:%4:%5"_s.arg(index.data(TodoRowsModel::TodoIdRole).toString(),
                                    index.data(TodoRowsModel::TextRole).toString(),
                                    index.data(TodoRowsModel::CompletedRole).toBool() ? u"done"_s : u"open"_s,
                                    index.data(TodoRowsModel::PriorityRole).toString(),
                                    index.data(TodoRowsModel::HasColourRole).toBool() ? u"colour"_s : u"plain"_s));
    }
    return rows;
}

// Which store call followsTheNote() makes between building the model and reading the log.
enum class Change { Patch, ReplaceAll, RemoveNote, OtherNote };

} // namespace

// Lets Change travel in a test data column. The macro specialises a Qt template and so has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Change)

class TestTodoRowsModel final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void followsTheNote_data();
    void followsTheNote();
    void counts_data();
    void counts();
    void anotherNoteIsShownAnew();
    void emptyNoteIdHasNoRows();

private:
    void seed(const QJsonArray &todos);

    // The notes work in a folder that the temporary store provides. Members are destroyed in
    // reverse order, so m_notes, declared second, goes before the folder does.
    std::unique_ptr<TestSupport::TemporaryStore> m_store;
    std::unique_ptr<NotesStore> m_notes;
};

// Runs before each data row as well as each plain test, so no row sees notes left by another. The
// folder must exist before the NotesStore is made on it and loaded.
void TestTodoRowsModel::init()
{
    m_store = std::make_unique<TestSupport::TemporaryStore>();
    QVERIFY(m_store->isValid());
    QVERIFY(m_store->makeStorageFolder());
    m_notes = std::make_unique<NotesStore>(m_store->storageFolder());
    m_notes->load();
}

// The notes go first, while the folder they were made on is still there. Resetting an empty
// pointer does nothing, so this also holds when init() stopped early.
void TestTodoRowsModel::cleanup()
{
    m_notes.reset();
    m_store.reset();
}

// A failed check here returns only from this helper. The calling test runs on, but is already
// marked as failed.
void TestTodoRowsModel::seed(const QJsonArray &todos)
{
    QVERIFY(m_notes->append(note(NoteId, u"Note"_s, todos)));
    QVERIFY(m_notes->append(note(u"n2"_s, u"Other"_s, {todo(u"z"_s, u"Z"_s)})));
}

void TestTodoRowsModel::followsTheNote_data()
{
    QTest::addColumn<QJsonArray>("before");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QJsonArray>("after");
    QTest::addColumn<QStringList>("signalLines");
    QTest::addColumn<QStringList>("rows");

    const QJsonObject ADone = with(A, u"completed"_s, true);

    QTest::newRow("nothing changes") << QJsonArray {A, B} << Change::Patch << QJsonArray {A, B} << QStringList {}
                                     << QStringList {u"a:A:open:gray:plain"_s, u"b:B:open:gray:plain"_s};
    // Row 2 goes before row 0. Pushing a and b down one at a time would end in the same order but
    // take two moves.
    QTest::newRow("last to first is one move")
        << QJsonArray {A, B, C} << Change::Patch << QJsonArray {C, A, B} << QStringList {u"move 2-2 before 0"_s}
        << QStringList {u"c:C:open:gray:plain"_s, u"a:A:open:gray:plain"_s, u"b:B:open:gray:plain"_s};
    // The destination 3 is one past the last row, Qt's way of naming the end.
    QTest::newRow("first to last is one move")
        << QJsonArray {A, B, C} << Change::Patch << QJsonArray {B, C, A} << QStringList {u"move 0-0 before 3"_s}
        << QStringList {u"b:B:open:gray:plain"_s, u"c:C:open:gray:plain"_s, u"a:A:open:gray:plain"_s};
    // Row 1 goes before row 3, that is, between c and d. Moving c up instead would show the same
    // rows, but the log is compared as text, so the expected line fixes which of the two moves is
    // made.
    QTest::newRow("neighbours swap") << QJsonArray {A, B, C, D} << Change::Patch << QJsonArray {A, C, B, D}
                                     << QStringList {u"move 1-1 before 3"_s}
                                     << QStringList {u"a:A:open:gray:plain"_s,
                                                     u"c:C:open:gray:plain"_s,
                                                     u"b:B:open:gray:plain"_s,
                                                     u"d:D:open:gray:plain"_s};
    // B and D are new and stand side by side in the new order, so they arrive as one range. The
    // total goes from 2 to 4, hence the counts line.
    QTest::newRow("insert in the middle")
        << QJsonArray {A, C} << Change::Patch << QJsonArray {A, B, D, C} << QStringList {u"insert 1-2"_s, u"counts"_s}
        << QStringList {
               u"a:A:open:gray:plain"_s, u"b:B:open:gray:plain"_s, u"d:D:open:gray:plain"_s, u"c:C:open:gray:plain"_s};
    // Removal runs from the bottom up: taking row 3 first leaves row 1 with its number. From the
    // top, d would have slid to row 2 before its turn.
    QTest::newRow("remove two apart") << QJsonArray {A, B, C, D} << Change::Patch << QJsonArray {A, C}
                                      << QStringList {u"remove 3-3"_s, u"remove 1-1"_s, u"counts"_s}
                                      << QStringList {u"a:A:open:gray:plain"_s, u"c:C:open:gray:plain"_s};
    QTest::newRow("remove a run") << QJsonArray {A, B, C, D} << Change::Patch << QJsonArray {A, D}
                                  << QStringList {u"remove 1-2"_s, u"counts"_s}
                                  << QStringList {u"a:A:open:gray:plain"_s, u"d:D:open:gray:plain"_s};
    QTest::newRow("tick moves the row below the open ones")
        << QJsonArray {A, B, C} << Change::Patch << QJsonArray {ADone, B, C}
        << QStringList {u"move 0-0 before 3"_s, u"data 2-2 completed"_s, u"counts"_s}
        << QStringList {u"b:B:open:gray:plain"_s, u"c:C:open:gray:plain"_s, u"a:A:done:gray:plain"_s};
    // The model starts out showing b, c, a, because a is done. Unticked, it goes from row 2 back
    // to its place in the array, and the data line then names row 0.
    QTest::newRow("untick moves it back")
        << QJsonArray {ADone, B, C} << Change::Patch << QJsonArray {A, B, C}
        << QStringList {u"move 2-2 before 0"_s, u"data 0-0 completed"_s, u"counts"_s}
        << QStringList {u"a:A:open:gray:plain"_s, u"b:B:open:gray:plain"_s, u"c:C:open:gray:plain"_s};
    // No counts line here: the text was not blank before and is not blank now, so the total stays
    // at 2.
    QTest::newRow("text change names only the text")
        << QJsonArray {A, B} << Change::Patch << QJsonArray {A, with(B, u"text"_s, u"Bee"_s)}
        << QStringList {u"data 1-1 text"_s} << QStringList {u"a:A:open:gray:plain"_s, u"b:Bee:open:gray:plain"_s};
    // Going from gray to red changes two roles, the name and whether it has a colour, and lifts
    // the priority count from 0 to 1.
    QTest::newRow("a colour priority") << QJsonArray {A, B} << Change::Patch
                                       << QJsonArray {A, with(B, u"priority"_s, u"red"_s)}
                                       << QStringList {u"data 1-1 hasColour,priority"_s, u"counts"_s}
                                       << QStringList {u"a:A:open:gray:plain"_s, u"b:B:open:red:colour"_s};
    // The unknown name is passed on as it is but loses the colour, so the priority count falls
    // from 1 to 0.
    QTest::newRow("unknown priority has no colour")
        << QJsonArray {A, with(B, u"priority"_s, u"red"_s)} << Change::Patch
        << QJsonArray {A, with(B, u"priority"_s, u"purple"_s)}
        << QStringList {u"data 1-1 hasColour,priority"_s, u"counts"_s}
        << QStringList {u"a:A:open:gray:plain"_s, u"b:B:open:purple:plain"_s};
    // Neither gray nor none has a colour, so hasColour is not named and no count changes.
    QTest::newRow("gray to none keeps the colour role")
        << QJsonArray {A} << Change::Patch << QJsonArray {with(A, u"priority"_s, u"none"_s)}
        << QStringList {u"data 0-0 priority"_s} << QStringList {u"a:A:open:none:plain"_s};
    // The number 3 is read as "gray". Coming from red, this also drops the colour, and with it the
    // priority count from 1 to 0.
    QTest::newRow("a priority that is not text reads gray")
        << QJsonArray {with(A, u"priority"_s, u"red"_s)} << Change::Patch << QJsonArray {with(A, u"priority"_s, 3)}
        << QStringList {u"data 0-0 hasColour,priority"_s, u"counts"_s} << QStringList {u"a:A:open:gray:plain"_s};
    QTest::newRow("note replaced wholesale") << QJsonArray {A, B} << Change::ReplaceAll << QJsonArray {C, D}
                                             << QStringList {u"remove 0-1"_s, u"insert 0-1"_s}
                                             << QStringList {u"c:C:open:gray:plain"_s, u"d:D:open:gray:plain"_s};
    QTest::newRow("note replaced keeping one todo")
        << QJsonArray {A, B} << Change::ReplaceAll << QJsonArray {C, with(B, u"text"_s, u"Bee"_s)}
        << QStringList {u"remove 0-0"_s, u"insert 0-0"_s, u"data 1-1 text"_s}
        << QStringList {u"c:C:open:gray:plain"_s, u"b:Bee:open:gray:plain"_s};
    // A deleted note acts like an empty one: its rows are removed without a reset.
    QTest::newRow("note deleted") << QJsonArray {A, B, C} << Change::RemoveNote << QJsonArray {}
                                  << QStringList {u"remove 0-2"_s, u"counts"_s} << QStringList {};
    QTest::newRow("another note changes") << QJsonArray {A} << Change::OtherNote << QJsonArray {} << QStringList {}
                                          << QStringList {u"a:A:open:gray:plain"_s};
    QTest::newRow("from empty") << QJsonArray {} << Change::Patch << QJsonArray {A, B}
                                << QStringList {u"insert 0-1"_s, u"counts"_s}
                                << QStringList {u"a:A:open:gray:plain"_s, u"b:B:open:gray:plain"_s};
    // Ids need not be unique. The first "a" keeps its row and its text, and the second becomes a
    // row of its own instead of overwriting it.
    QTest::newRow("a second todo with the same id")
        << QJsonArray {A, B} << Change::Patch << QJsonArray {A, B, with(A, u"text"_s, u"A2"_s)}
        << QStringList {u"insert 2-2"_s, u"counts"_s}
        << QStringList {u"a:A:open:gray:plain"_s, u"b:B:open:gray:plain"_s, u"a:A2:open:gray:plain"_s};
    QTest::newRow("a todo with the same id goes")
        << QJsonArray {A, B, A} << Change::Patch << QJsonArray {A, B} << QStringList {u"remove 2-2"_s, u"counts"_s}
        << QStringList {u"a:A:open:gray:plain"_s, u"b:B:open:gray:plain"_s};
}

void TestTodoRowsModel::followsTheNote()
{
    QFETCH(QJsonArray, before);
    QFETCH(Change, change);
    QFETCH(QJsonArray, after);
    QFETCH(QStringList, signalLines);
    QFETCH(QStringList, rows);

    seed(before);
    TodoRowsModel model(*m_notes, NoteId);
    // The tester checks after each signal that the model keeps Qt's rules, and in this mode a
    // breach fails the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    SignalLog log(model);

    switch (change) {
    case Change::Patch:
        QVERIFY(m_notes->patch(NoteId, {{u"todos"_s, after}}));
        break;
    case Change::ReplaceAll:
        // The new list holds this note alone, so "n2" disappears from the store as well.
        QVERIFY(m_notes->replaceAll({note(NoteId, u"Imported"_s, after)}));
        break;
    case Change::RemoveNote:
        QVERIFY(m_notes->remove(NoteId));
        break;
    case Change::OtherNote:
        QVERIFY(m_notes->patch(u"n2"_s, {{u"todos"_s, QJsonArray {todo(u"y"_s, u"Y"_s)}}}));
        break;
    }

    // Compared straight after the change, without running an event loop, so the signals must have
    // been sent during the store call itself. The whole list is compared, so an extra signal fails
    // too.
    QCOMPARE(log.lines(), signalLines);
    QCOMPARE(rowsOf(model), rows);
}

void TestTodoRowsModel::counts_data()
{
    QTest::addColumn<QJsonArray>("todos");
    QTest::addColumn<int>("completed");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("priority");
    QTest::addColumn<int>("openRows");

    const QJsonObject ADone = with(A, u"completed"_s, true);
    // Two spaces rather than an empty string, to show that text of nothing but spaces is blank.
    const QJsonObject Blank = todo(u"e"_s, u"  "_s);

    QTest::newRow("none") << QJsonArray {} << 0 << 0 << 0 << 0;
    // ADone is the one completed; ADone and B make the total of 2; B and the blank row make 2 open
    // rows.
    QTest::newRow("a blank row is not a todo") << QJsonArray {ADone, B, Blank} << 1 << 2 << 0 << 2;
    QTest::newRow("a blank completed row is not done either")
        << QJsonArray {with(Blank, u"completed"_s, true), B} << 0 << 1 << 0 << 1;
    QTest::newRow("open colour priorities") << QJsonArray {todo(u"r"_s, u"R"_s, false, u"red"_s),
                                                           todo(u"o"_s, u"O"_s, false, u"orange"_s),
                                                           todo(u"l"_s, u"L"_s, false, u"blue"_s),
                                                           todo(u"g"_s, u"G"_s, false, u"green"_s)}
                                            << 0 << 4 << 4 << 4;
    // Only r is completed. The blank b is left out of the total, 4 of 5, and its red does not
    // count, but it is one of the 4 open rows with g, n and p.
    QTest::newRow("gray, none, unknown and done priorities do not count")
        << QJsonArray {todo(u"g"_s, u"G"_s, false, u"gray"_s),
                       todo(u"n"_s, u"N"_s, false, u"none"_s),
                       todo(u"p"_s, u"P"_s, false, u"purple"_s),
                       todo(u"r"_s, u"R"_s, true, u"red"_s),
                       todo(u"b"_s, u" "_s, false, u"red"_s)}
        << 1 << 4 << 0 << 4;
    QTest::newRow("completed only when true") << QJsonArray {with(A, u"completed"_s, 1)} << 0 << 1 << 0 << 1;
}

void TestTodoRowsModel::counts()
{
    QFETCH(QJsonArray, todos);
    QFETCH(int, completed);
    QFETCH(int, total);
    QFETCH(int, priority);
    QFETCH(int, openRows);

    // The note starts empty and is filled by a patch, so these counts come from following a
    // change; the second model below gets them from its first filling.
    seed({});
    TodoRowsModel model(*m_notes, NoteId);
    QVERIFY(m_notes->patch(NoteId, {{u"todos"_s, todos}}));
    QCOMPARE(model.completedCount(), completed);
    QCOMPARE(model.totalCount(), total);
    QCOMPARE(model.priorityCount(), priority);
    QCOMPARE(model.openRowCount(), openRows);
    // count() is the number of rows, blank ones included, and so can exceed totalCount().
    QCOMPARE(model.count(), todos.size());

    // A model made on the note as it is counts the same.
    const TodoRowsModel fresh(*m_notes, NoteId);
    QCOMPARE(fresh.completedCount(), completed);
    QCOMPARE(fresh.totalCount(), total);
    QCOMPARE(fresh.priorityCount(), priority);
    QCOMPARE(fresh.openRowCount(), openRows);
}

void TestTodoRowsModel::anotherNoteIsShownAnew()
{
    seed({A, B});
    // The other note holds a todo with the same id as one shown: its row is made anew all the same.
    QVERIFY(m_notes->patch(u"n2"_s, {{u"todos"_s, QJsonArray {with(A, u"text"_s, u"Other A"_s)}}}));
    TodoRowsModel model(*m_notes, NoteId);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    SignalLog log(model);

    // Another note means a reset, not a comparison by id. Otherwise row a would be kept and only
    // its text announced.
    model.setNoteId(u"n2"_s);
    // The extra parentheses keep the macro from splitting the list at its comma. Counts follow
    // because the total drops from 2 to 1.
    QCOMPARE(log.lines(), (QStringList {u"reset"_s, u"counts"_s}));
    QCOMPARE(rowsOf(model), QStringList {u"a:Other A:open:gray:plain"_s});
    QCOMPARE(model.indexOf(u"a"_s), 0);
    QCOMPARE(model.indexOf(u"b"_s), -1);
    QCOMPARE(model.get(0).value(u"text"_s).toString(), u"Other A"_s);
    // A row number past the end gives an empty map.
    QVERIFY(model.get(1).isEmpty());

    // It follows the note it shows now, and no longer the first.
    QVERIFY(m_notes->patch(NoteId, {{u"todos"_s, QJsonArray {C}}}));
    // Still the two lines from the switch: the patch to the first note added none.
    QCOMPARE(log.lines().size(), 2);
    QVERIFY(m_notes->patch(u"n2"_s, {{u"todos"_s, QJsonArray {}}}));
    QCOMPARE(log.lines(), (QStringList {u"reset"_s, u"counts"_s, u"remove 0-0"_s, u"counts"_s}));
}

void TestTodoRowsModel::emptyNoteIdHasNoRows()
{
    seed({A});
    // Without a note id the model belongs to no note, so the patch below leaves it empty. Setting
    // the id later fills it with what the store holds by then.
    TodoRowsModel model(*m_notes);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(m_notes->patch(NoteId, {{u"todos"_s, QJsonArray {A, B}}}));
    QCOMPARE(model.rowCount(), 0);
    model.setNoteId(NoteId);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.totalCount(), 2);
}

QTEST_GUILESS_MAIN(TestTodoRowsModel)
#include "tst_todorowsmodel.moc"
