// Dragging open rows of a note window into a new order with real mouse events, on rows of one
// line and on rows that wrap over several lines, checked against the items and notes.json.

#include "SceneFixtures.h"

#include <QQuickStyle>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace SceneFixtures;

namespace {

// Space between rows in the list.
constexpr qreal Spacing = 4;

const QString LongText = u"Call the plumber about the kitchen sink, then pick up the parcel at the post office "
                         "and bring the old books back to the library before it closes"_s;

QQuickItem *rowItem(const NoteScene &scene, const QString &todoId)
{
    return findItem(scene.root(), u"todoRow_"_s + todoId);
}

QQuickItem *listOf(const NoteScene &scene)
{
    return findItem(scene.root(), u"todoList"_s);
}

QStringList ids(const QJsonArray &todos)
{
    QStringList result;
    for (const QJsonValue &value : todos)
        result.append(value.toObject().value(u"id"_s).toString());
    return result;
}

qreal shiftOf(const NoteScene &scene, const QString &todoId)
{
    return rowItem(scene, todoId)->property("visualShift").toDouble();
}

// Presses the handle of the row `todoId` and returns the pressed point.
QPoint pressHandle(const NoteScene &scene, const QString &todoId)
{
    QQuickItem *row = rowItem(scene, todoId);
    QTest::mouseMove(scene.view.get(), centreOf(row));
    QQuickItem *handle = findItem(row, u"dragHandle"_s);
    if (!QTest::qWaitFor([handle] { return handle->isVisible(); }))
        return {};
    const QPoint point = centreOf(handle);
    QTest::mouseMove(scene.view.get(), point);
    QTest::mousePress(scene.view.get(), Qt::LeftButton, {}, point);
    return point;
}

// Moves the pressed pointer from `from` by `dy` in steps of at most 6 px, as a hand would.
QPoint moveBy(const NoteScene &scene, QPoint from, int dy)
{
    const int steps = (qAbs(dy) + 5) / 6;
    const QPoint start = from;
    for (int step = 1; step <= steps; ++step) {
        from = start + QPoint(0, dy * step / steps);
        QTest::mouseMove(scene.view.get(), from);
    }
    return from;
}

// Waits until the drop is committed and the list is back to normal.
bool dropSettled(const NoteScene &scene)
{
    return QTest::qWaitFor([&scene] {
        return scene.root()->property("dragTodoId").toString().isEmpty()
            && !scene.root()->property("dragCommitting").toBool();
    });
}

} // namespace

class NoteDragTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(u"Basic"_s); }
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    // One-line rows: the dragged row takes the slot its centre lies in, so a move either way
    // needs about half a row, and it never passes the open rows.
    void dropTargetOfOneLineRows_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("target");
        QTest::addColumn<QStringList>("order");

        const QStringList unchanged {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
        QTest::newRow("6 px down moves nothing") << u"b"_s << 6 << 1 << unchanged;
        QTest::newRow("6 px up moves nothing") << u"b"_s << -6 << 1 << unchanged;
        QTest::newRow("15 px up moves nothing") << u"b"_s << -15 << 1 << unchanged;
        QTest::newRow("half a row down") << u"b"_s << 20 << 2 << QStringList {u"a"_s, u"c"_s, u"b"_s, u"d"_s, u"e"_s};
        QTest::newRow("half a row up") << u"b"_s << -20 << 0 << QStringList {u"b"_s, u"a"_s, u"c"_s, u"d"_s, u"e"_s};
        QTest::newRow("most of a row up") << u"c"_s << -30 << 1 << QStringList {u"a"_s, u"c"_s, u"b"_s, u"d"_s, u"e"_s};
        QTest::newRow("two rows down") << u"a"_s << 72 << 2 << QStringList {u"b"_s, u"c"_s, u"a"_s, u"d"_s, u"e"_s};
        QTest::newRow("past the end clamps to the last open row")
            << u"a"_s << 180 << 3 << QStringList {u"b"_s, u"c"_s, u"d"_s, u"a"_s, u"e"_s};
        QTest::newRow("above the top clamps to the first row")
            << u"c"_s << -150 << 0 << QStringList {u"c"_s, u"a"_s, u"b"_s, u"d"_s, u"e"_s};
    }

    void dropTargetOfOneLineRows()
    {
        QFETCH(QString, dragged);
        QFETCH(int, dy);
        QFETCH(int, target);
        QFETCH(QStringList, order);

        NoteScene scene(note(u"n1"_s,
                             u"Today"_s,
                             {todo(u"a"_s, u"Alpha"_s),
                              todo(u"b"_s, u"Beta"_s),
                              todo(u"c"_s, u"Gamma"_s),
                              todo(u"d"_s, u"Delta"_s),
                              todo(u"e"_s, u"Done"_s, true)}));
        QVERIFY(scene.open());
        const QPoint pressed = pressHandle(scene, dragged);
        QVERIFY(!pressed.isNull());
        const QPoint released = moveBy(scene, pressed, dy);
        QCOMPARE(scene.root()->property("dragTargetIndex").toInt(), target);
        // Open rows between the start and the target make room by one row; the completed row stays.
        const QStringList before {u"a"_s, u"b"_s, u"c"_s, u"d"_s};
        const int start = before.indexOf(dragged);
        for (int index = 0; index < before.size(); ++index) {
            const qreal wanted = (index > start && index <= target) ? -36.0
                : (index >= target && index < start)                ? 36.0
                                                                    : 0.0;
            if (index != start)
                QTRY_COMPARE(shiftOf(scene, before.at(index)), wanted);
        }
        QCOMPARE(shiftOf(scene, u"e"_s), 0.0);
        QTest::mouseRelease(scene.view.get(), Qt::LeftButton, {}, released);

        QVERIFY(dropSettled(scene));
        QCOMPARE(ids(scene.storedTodos()), order);
        QVERIFY(listOf(scene)->property("interactive").toBool());
        QTRY_COMPARE(rowItem(scene, dragged)->y(), target * 36.0);
        // The completed row never moves and has no handle to be dragged by.
        QCOMPARE(rowItem(scene, u"e"_s)->y(), 4 * 36.0);
        QTest::mouseMove(scene.view.get(), centreOf(rowItem(scene, u"e"_s)));
        QTRY_VERIFY(rowItem(scene, u"e"_s)->property("active").toBool());
        QVERIFY(!findItem(rowItem(scene, u"e"_s), u"dragHandle"_s)->isVisible());
    }

    // A row that wraps over several lines is taller than one step: the target and the room the
    // other rows make follow the rows' real positions and heights, and the dropped row settles
    // where it is laid out after the move.
    void dropTargetAmongWrappedRows_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("over");
        // Where the dragged row's centre goes, as a share of the height of the slot of `over`.
        QTest::addColumn<qreal>("share");
        QTest::addColumn<QStringList>("order");

        QTest::newRow("short row onto the lower part of the tall row")
            << u"a"_s << u"b"_s << 0.85 << QStringList {u"b"_s, u"a"_s, u"c"_s, u"d"_s};
        QTest::newRow("tall row onto the top of the next row")
            << u"b"_s << u"c"_s << 0.2 << QStringList {u"a"_s, u"c"_s, u"b"_s, u"d"_s};
        QTest::newRow("tall row down to the last row")
            << u"b"_s << u"d"_s << 0.3 << QStringList {u"a"_s, u"c"_s, u"d"_s, u"b"_s};
        QTest::newRow("short row up onto the tall row")
            << u"d"_s << u"b"_s << 0.15 << QStringList {u"a"_s, u"d"_s, u"b"_s, u"c"_s};
        QTest::newRow("short row up onto the lower part of the tall row")
            << u"c"_s << u"b"_s << 0.8 << QStringList {u"a"_s, u"c"_s, u"b"_s, u"d"_s};
        QTest::newRow("tall row up onto the first row")
            << u"b"_s << u"a"_s << 0.6 << QStringList {u"b"_s, u"a"_s, u"c"_s, u"d"_s};
    }

    void dropTargetAmongWrappedRows()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, over);
        QFETCH(qreal, share);
        QFETCH(QStringList, order);

        const QStringList before {u"a"_s, u"b"_s, u"c"_s, u"d"_s};
        NoteScene scene(note(
            u"n1"_s,
            u"Today"_s,
            {todo(u"a"_s, u"Alpha"_s), todo(u"b"_s, LongText), todo(u"c"_s, u"Gamma"_s), todo(u"d"_s, u"Delta"_s)}));
        QVERIFY(scene.open());
        QVERIFY(scene.app->todosWrapEnabled());
        QQuickItem *tall = rowItem(scene, u"b"_s);
        QVERIFY2(tall->height() > 2 * 36, qPrintable(QString::number(tall->height())));
        QQuickItem *row = rowItem(scene, dragged);
        QQuickItem *slot = rowItem(scene, over);
        const qreal height = row->height();

        const QPoint pressed = pressHandle(scene, dragged);
        QVERIFY(!pressed.isNull());
        const qreal centre = slot->y() + share * (slot->height() + Spacing);
        const QPoint released = moveBy(scene, pressed, qRound(centre - (row->y() + height / 2)));
        const int start = before.indexOf(dragged);
        const int target = order.indexOf(dragged);
        QCOMPARE(scene.root()->property("dragTargetIndex").toInt(), target);
        // The rows in between make room by the dragged row's height and the spacing.
        for (int index = qMin(start, target); index <= qMax(start, target); ++index) {
            if (index != start)
                QTRY_COMPARE(shiftOf(scene, before.at(index)), (target > start ? -1 : 1) * (height + Spacing));
        }
        QTest::mouseRelease(scene.view.get(), Qt::LeftButton, {}, released);
        // The dropped row settles where the layout puts it after the move, with no jump.
        const qreal landing = target > start ? slot->y() + slot->height() - height : slot->y();
        QCOMPARE(listOf(scene)->property("dragVisualY").toDouble(), landing);

        QVERIFY(dropSettled(scene));
        QCOMPARE(ids(scene.storedTodos()), order);
        QTRY_COMPARE(row->y(), landing);
        QCOMPARE(row->height(), height);
    }

    // The drop table: with wrapping on and off, a first row of one line or of several, the
    // dragged row's centre put on the middle of the slot of row `to` lands it there.
    void dropOnASlotsMiddle_data() { addDropTable(); }

    void dropOnASlotsMiddle()
    {
        QFETCH(bool, wrapping);
        QFETCH(bool, longFirst);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);

        const QStringList before {u"a"_s, u"b"_s, u"c"_s, u"d"_s};
        NoteScene scene(note(u"n1"_s,
                             u"Today"_s,
                             {todo(u"a"_s, longFirst ? LongText : u"Alpha"_s),
                              todo(u"b"_s, u"Beta"_s),
                              todo(u"c"_s, u"Gamma"_s),
                              todo(u"d"_s, u"Delta"_s),
                              todo(u"e"_s, u"Done"_s, true)}));
        QVERIFY(scene.open());
        scene.app->updateSetting(u"todosWrapEnabled"_s, wrapping);
        QQuickItem *first = rowItem(scene, u"a"_s);
        if (wrapping && longFirst)
            QTRY_VERIFY2(first->height() > 2 * 36, qPrintable(QString::number(first->height())));
        else
            QTRY_COMPARE(first->height(), 32.0);
        // The rows are laid out anew after the setting changed.
        QTRY_COMPARE(rowItem(scene, u"b"_s)->y(), first->height() + Spacing);
        QQuickItem *row = rowItem(scene, before.at(from));
        QQuickItem *slot = rowItem(scene, before.at(to));

        const QPoint pressed = pressHandle(scene, before.at(from));
        QVERIFY(!pressed.isNull());
        // Taken as pressed: an active row's controls can narrow its text to one line more.
        const qreal height = row->height();
        const qreal centre = slot->y() + slot->height() / 2;
        const QPoint released = moveBy(scene, pressed, qRound(centre - (row->y() + height / 2)));
        QCOMPARE(scene.root()->property("dragTargetIndex").toInt(), to);
        QTest::mouseRelease(scene.view.get(), Qt::LeftButton, {}, released);

        QVERIFY(dropSettled(scene));
        QCOMPARE(ids(scene.storedTodos()), order);
        // The dropped row settles in its new slot, right below the row before it.
        if (to == 0) {
            QTRY_COMPARE(row->y(), 0.0);
        } else {
            QQuickItem *above = rowItem(scene, order.at(to - 1));
            QTRY_COMPARE(row->y(), above->y() + above->height() + Spacing);
        }
        QCOMPARE(rowItem(scene, u"e"_s)->property("visualShift").toDouble(), 0.0);
    }

    void dropOnTheStartSlotChangesNothing()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s), todo(u"b"_s, u"Beta"_s)}));
        QVERIFY(scene.open());
        const QPoint point = pressHandle(scene, u"b"_s);
        QVERIFY(!point.isNull());
        QTest::mouseMove(scene.view.get(), point + QPoint(0, 1));
        QTest::mouseRelease(scene.view.get(), Qt::LeftButton, {}, point + QPoint(0, 1));
        QCOMPARE(scene.root()->property("dragTodoId").toString(), QString());
        QTest::qWait(200);
        QCOMPARE(ids(scene.storedTodos()), (QStringList {u"a"_s, u"b"_s}));
    }
};

QTEST_MAIN(NoteDragTest)

#include "tst_notedrag.moc"
