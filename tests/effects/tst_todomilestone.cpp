// Every fiftieth todo with text over all notes earns the powder effect: the todo operations
// say so when a todo added by text makes the count a positive multiple of 50, and only then.

#include "TestMain.h"
#include "editing/TodoOperations.h"
#include "editing/TypingDrafts.h"
#include "store/NotesStore.h"
#include "telemetry/UsageEvents.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace Qt::Literals::StringLiterals;

// A note with `filled` todos with text followed by `blank` blank ones.
QJsonObject noteWith(const QString &id, int filled, int blank)
{
    QJsonArray todos;
    for (int i = 0; i < filled; ++i)
        todos.append(QJsonObject {{u"id"_s, u"%1-%2"_s.arg(id).arg(i)}, {u"text"_s, u"todo %1"_s.arg(i)}});
    for (int i = 0; i < blank; ++i)
        todos.append(QJsonObject {{u"id"_s, u"%1-blank-%2"_s.arg(id).arg(i)}, {u"text"_s, u" \u3000"_s}});
    return {{u"id"_s, id}, {u"title"_s, u"note %1"_s.arg(id)}, {u"todos"_s, todos}};
}

} // namespace

class TodoMilestoneTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fiftiethTodoIsAMilestone_data()
    {
        QTest::addColumn<QList<int>>("filled");
        QTest::addColumn<int>("blank");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("milestones");

        QTest::newRow("the first todo") << QList<int> {0} << 0 << u"first"_s << 0;
        QTest::newRow("the 49th") << QList<int> {48} << 0 << u"buy milk"_s << 0;
        QTest::newRow("the 50th") << QList<int> {49} << 0 << u"buy milk"_s << 1;
        QTest::newRow("the 51st") << QList<int> {50} << 0 << u"buy milk"_s << 0;
        QTest::newRow("the 100th, counted over all notes") << QList<int> {60, 39} << 0 << u"call"_s << 1;
        QTest::newRow("the 150th") << QList<int> {149} << 0 << u"call"_s << 1;
        // 45 with text and 4 blank are 49 rows: if blank rows counted, the added one would wrongly
        // be the 50th.
        QTest::newRow("blank rows do not count: the 46th") << QList<int> {45} << 4 << u"call"_s << 0;
        QTest::newRow("blank rows do not count: the 50th") << QList<int> {49} << 5 << u"call"_s << 1;
        QTest::newRow("blank input adds nothing") << QList<int> {49} << 0 << u"  \u3000 "_s << 0;
    }
    void fiftiethTodoIsAMilestone()
    {
        QFETCH(QList<int>, filled);
        QFETCH(int, blank);
        QFETCH(QString, text);
        QFETCH(int, milestones);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        NotesStore notes(folder.path());
        notes.load();
        // Note ids start at "1", the id used by addTodoToNote below, and that first note alone
        // gets the blank rows.
        for (qsizetype i = 0; i < filled.size(); ++i)
            QVERIFY(notes.append(noteWith(QString::number(i + 1), filled.at(i), i == 0 ? blank : 0)));
        TypingDrafts drafts(notes);
        UsageEventHook usageEvents;
        // Declared before the operations, whose callback writes to it by reference, so it outlives
        // them.
        int reached = 0;
        TodoOperations operations(notes, drafts, usageEvents, [&reached] { ++reached; });

        const QString added = operations.addTodoToNote(u"1"_s, text);
        // An empty id reports that nothing was added, which must happen exactly when the text is
        // blank.
        QCOMPARE(added.isEmpty(), text.trimmed().isEmpty());
        QCOMPARE(reached, milestones);
    }

    void otherEditsAreNoMilestone()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        NotesStore notes(folder.path());
        notes.load();
        QVERIFY(notes.append(noteWith(u"1"_s, 49, 1)));
        TypingDrafts drafts(notes);
        UsageEventHook usageEvents;
        int reached = 0;
        TodoOperations operations(notes, drafts, usageEvents, [&reached] { ++reached; });

        // Filling the blank row makes 50 todos with text, but only an added todo counts.
        operations.commitNoteTodoText(u"1"_s, u"1-blank-0"_s, u"filled in"_s);
        operations.toggleNoteTodo(u"1"_s, u"1-0"_s);
        // Takes the count from 50 back to 49, which sets up the last step.
        operations.deleteNoteTodo(u"1"_s, u"1-1"_s);
        QCOMPARE(reached, 0);
        // Back at 49: the next one is the 50th again.
        QVERIFY(!operations.addTodoToNote(u"1"_s, u"again"_s).isEmpty());
        QCOMPARE(reached, 1);
    }
};

QUILLET_TEST_GUILESS_MAIN(TodoMilestoneTest)
#include "tst_todomilestone.moc"
