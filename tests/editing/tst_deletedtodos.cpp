// The deleted todos of one note window: where each comes back, and that each comes back once.
#include "EditingSupport.h"
#include "editing/DeletedTodos.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace EditingSupport;

namespace {

const QJsonObject A = todo(u"a"_s, u"A"_s);
const QJsonObject B = todo(u"b"_s, u"B"_s, true, u"red"_s);
const QJsonObject C = todo(u"c"_s, u"C"_s);
// The text is a single space: blank means without visible text, not only empty.
const QJsonObject Blank = todo(u"blank"_s, u" "_s);

// One deletion: the todo and the stored index it was removed from.
QJsonObject deleted(const QJsonObject &todo, int index)
{
    return {{u"todo"_s, todo}, {u"index"_s, index}};
}

} // namespace

class DeletedTodosTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void restoresTheNewestDeletion_data()
    {
        QTest::addColumn<QJsonArray>("deletions");
        QTest::addColumn<QJsonArray>("todos");
        QTest::addColumn<QJsonArray>("expected");
        QTest::addColumn<QString>("restoredId");

        QTest::newRow("back at its place")
            << QJsonArray {deleted(B, 1)} << QJsonArray {A, C} << QJsonArray {A, B, C} << u"b"_s;
        QTest::newRow("at the end of a shorter list")
            << QJsonArray {deleted(C, 2)} << QJsonArray {A} << QJsonArray {A, C} << u"c"_s;
        QTest::newRow("in place of the input row left behind")
            << QJsonArray {deleted(A, 0)} << QJsonArray {Blank} << QJsonArray {A} << u"a"_s;
        QTest::newRow("into an empty list") << QJsonArray {deleted(A, 3)} << QJsonArray {} << QJsonArray {A} << u"a"_s;
        QTest::newRow("newest first") << QJsonArray {deleted(A, 0), deleted(C, 1)} << QJsonArray {B}
                                      << QJsonArray {B, C} << u"c"_s;
        // C is the newest deletion but is in the list already, so the older A comes back, at index
        // 0.
        QTest::newRow("one already back is skipped")
            << QJsonArray {deleted(A, 0), deleted(C, 1)} << QJsonArray {C} << QJsonArray {A, C} << u"a"_s;
        QTest::newRow("blank todos are not kept")
            << QJsonArray {deleted(A, 0), deleted(Blank, 0)} << QJsonArray {B} << QJsonArray {A, B} << u"a"_s;
        // In this row and the next two the empty id means that no result is expected, and the
        // expected list is not compared.
        QTest::newRow("nothing deleted") << QJsonArray {} << QJsonArray {A} << QJsonArray {} << QString();
        QTest::newRow("only blank deleted")
            << QJsonArray {deleted(Blank, 0)} << QJsonArray {A} << QJsonArray {} << QString();
        QTest::newRow("only one already back")
            << QJsonArray {deleted(A, 0)} << QJsonArray {A} << QJsonArray {} << QString();
    }

    void restoresTheNewestDeletion()
    {
        QFETCH(QJsonArray, deletions);
        QFETCH(QJsonArray, todos);
        QFETCH(QJsonArray, expected);
        QFETCH(QString, restoredId);

        DeletedTodos deletedTodos;
        for (const QJsonValue &deletion : deletions) {
            // Replays the deletions from oldest to newest, so the last element of the row is the
            // newest.
            deletedTodos.remember(deletion[u"todo"_s].toObject(), deletion[u"index"_s].toInt());
        }
        const auto restored = deletedTodos.restoreNewest(todos);
        QCOMPARE(restored.has_value(), !restoredId.isEmpty());
        if (restored) {
            QCOMPARE(restored->todos, expected);
            QCOMPARE(restored->todoId, restoredId);
        }
    }

    void eachDeletionComesBackOnce()
    {
        DeletedTodos deletedTodos;
        deletedTodos.remember(B, 1);
        deletedTodos.remember(A, 0);
        // A was deleted last and returns first, to index 0 in front of C. The next call gets that
        // result and puts B at index 1, giving A, B, C. The third call has nothing left to
        // restore.
        auto restored = deletedTodos.restoreNewest({C});
        QVERIFY(restored);
        QCOMPARE(restored->todos, (QJsonArray {A, C}));
        restored = deletedTodos.restoreNewest(restored->todos);
        QVERIFY(restored);
        QCOMPARE(restored->todos, (QJsonArray {A, B, C}));
        QVERIFY(!deletedTodos.restoreNewest(restored->todos));
    }
};

// Only lists are handled here, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(DeletedTodosTest)
#include "tst_deletedtodos.moc"
