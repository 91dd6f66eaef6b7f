// A note window from the keyboard: Ctrl+Z after deleting todos with the mouse, and the way Tab
// takes the focus from the title through the header buttons and the rows' controls, which
// Space and Enter press.

#include "SceneFixtures.h"

#include <QQuickStyle>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace SceneFixtures;

namespace {

// Looks the row up anew by its object name on each call. A null result means that no such row
// exists, which deleteRow() and the tests use to tell that a row is gone.
QQuickItem *rowItem(const NoteScene &scene, const QString &todoId)
{
    return findItem(scene.root(), u"todoRow_"_s + todoId);
}

// Moves the pointer onto the item before pressing, so that hover handling has seen it there when
// the click arrives.
void click(const NoteScene &scene, QQuickItem *item)
{
    const QPoint point = centreOf(item);
    QTest::mouseMove(scene.view.get(), point);
    QTest::mouseClick(scene.view.get(), Qt::LeftButton, {}, point);
}

// Deletes the row with two clicks on its delete button, as a person does.
bool deleteRow(const NoteScene &scene, const QString &todoId)
{
    QQuickItem *row = rowItem(scene, todoId);
    // An unknown id ends here as a failure instead of a null dereference in centreOf().
    if (!row)
        return false;
    // The delete button shows only once the row is hovered, so the pointer goes to the row first
    // and the wait below follows.
    QTest::mouseMove(scene.view.get(), centreOf(row));
    QQuickItem *button = findItem(row, u"deleteButton"_s);
    if (!QTest::qWaitFor([button] { return button->isVisible(); }))
        return false;
    click(scene, button);
    click(scene, button);
    // Searches by id on every poll and leaves `row` and `button` alone, as both may be destroyed
    // together with the row.
    return QTest::qWaitFor([&] { return !rowItem(scene, todoId); });
}

// Where the keyboard focus is: the focused item's name, after the id of its row if it has one.
QString focusName(const NoteScene &scene)
{
    // With nothing focused the result is an empty string, which matches none of the names the
    // tests expect.
    QQuickItem *item = scene.view->activeFocusItem();
    if (!item)
        return {};
    QString name = item->objectName();
    for (QQuickItem *parent = item->parentItem(); parent; parent = parent->parentItem()) {
        if (parent->objectName().startsWith(u"todoRow_"_s))
            return parent->objectName().mid(8) + u'/' + name;
    }
    return name;
}

// The focused item shows a ring: its own, or the row's ring drawn beside it.
bool showsFocusRing(const NoteScene &scene)
{
    QQuickItem *item = scene.view->activeFocusItem();
    if (!item)
        return false;
    // Candidates are the item's own children and all children of its parent, which covers both
    // places where a ring may be drawn.
    QList<QQuickItem *> around
        = item->childItems() + (item->parentItem() ? item->parentItem()->childItems() : QList<QQuickItem *> {});
    // A ring is built when shown, inside the item that places it.
    for (const QQuickItem *holder : QList<QQuickItem *>(around))
        around += holder->childItems();
    for (QQuickItem *candidate : around) {
        // The rectangle type is matched by class name and its border read through properties, so
        // no private Qt Quick header is needed. Only a visible border of width 2 in the focus
        // colour counts.
        if (candidate->inherits("QQuickRectangle") && candidate->isVisible()
            && candidate->property("border").value<QObject *>()->property("width").toReal() == 2
            && candidate->property("border").value<QObject *>()->property("color").value<QColor>()
                == QColor(u"#0081ff"_s))
            return true;
    }
    return false;
}

// The key goes to the window, so whichever item has the focus gets the first chance to handle it.
void undo(const NoteScene &scene)
{
    QTest::keyClick(scene.view.get(), Qt::Key_Z, Qt::ControlModifier);
}

} // namespace

class NoteKeyboardTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(u"Basic"_s); }
    // Set before each test function because Qt drops the pattern when a function ends. The pattern
    // matches every message, so any warning fails the test.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void undoBringsBackEachDeletedTodoOnce()
    {
        const QJsonArray todos {todo(u"a"_s, u"Alpha"_s, false, u"red"_s),
                                todo(u"b"_s, u"Beta"_s, false, u"blue"_s),
                                todo(u"c"_s, u"Gamma"_s, true, u"green"_s)};
        NoteScene scene(note(u"n1"_s, u"Today"_s, todos));
        QVERIFY(scene.open());
        QVERIFY(deleteRow(scene, u"b"_s));
        QVERIFY(deleteRow(scene, u"c"_s));
        QCOMPARE(scene.storedTodos(), QJsonArray {todos.at(0)});

        undo(scene);
        // Undo runs from the latest deletion backwards: [a] becomes [a, c], then [a, b, c]. The
        // extra parentheses keep the macro from splitting its arguments at the comma inside the
        // braces.
        QCOMPARE(scene.storedTodos(), (QJsonArray {todos.at(0), todos.at(2)}));
        QTRY_VERIFY(rowItem(scene, u"c"_s));
        undo(scene);
        QCOMPARE(scene.storedTodos(), todos);
        QTRY_VERIFY(rowItem(scene, u"b"_s));
        QCOMPARE(rowItem(scene, u"b"_s)->property("index").toInt(), 1);
        QCOMPARE(scene.controller->todos().size(), 3);

        undo(scene);
        QCOMPARE(scene.storedTodos(), todos);
    }

    // While a todo is being typed, Ctrl+Z belongs to its editor.
    void undoInAnEditorUndoesTyping()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s), todo(u"b"_s, u"Beta"_s)}));
        QVERIFY(scene.open());
        // Leaves a deletion that could be undone. If Ctrl+Z reached the note instead of the
        // editor, b would return and the count at the end would be 2.
        QVERIFY(deleteRow(scene, u"b"_s));
        QQuickItem *editor = findItem(rowItem(scene, u"a"_s), u"todoEditor"_s);
        click(scene, editor);
        QTRY_VERIFY(editor->hasActiveFocus());
        // The click puts the cursor somewhere in the text; End makes sure that the x is appended.
        QTest::keyClick(scene.view.get(), Qt::Key_End);
        QTest::keyClick(scene.view.get(), Qt::Key_X);
        QCOMPARE(editor->property("text").toString(), u"Alphax"_s);
        undo(scene);
        QCOMPARE(editor->property("text").toString(), u"Alpha"_s);
        QCOMPARE(scene.storedTodos().size(), 1);
    }

    // From the title, Tab visits the header buttons and then every control of each row, each
    // with its focus ring; Shift+Tab goes back.
    void tabVisitsTheButtonsAndTheRowControls()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s), todo(u"b"_s, u"Beta"_s)}));
        QVERIFY(scene.open());
        click(scene, findItem(scene.root(), u"titleField"_s));
        QTRY_COMPARE(focusName(scene), u"titleField"_s);

        // Four header buttons, then three controls for each of the two rows: ten presses of Tab in
        // this exact order. The pointer rests on the title meanwhile, so the row controls are
        // reached without hovering.
        const QStringList expected {u"headerButton_ai"_s,
                                    u"headerButton_plus"_s,
                                    u"headerButton_layer"_s,
                                    u"headerButton_close"_s,
                                    u"a/checkBox"_s,
                                    u"a/priorityDotArea"_s,
                                    u"a/deleteButton"_s,
                                    u"b/checkBox"_s,
                                    u"b/priorityDotArea"_s,
                                    u"b/deleteButton"_s};
        for (const QString &name : expected) {
            QTest::keyClick(scene.view.get(), Qt::Key_Tab);
            QCOMPARE(focusName(scene), name);
            QVERIFY2(showsFocusRing(scene), qPrintable(name));
        }
        QTest::keyClick(scene.view.get(), Qt::Key_Backtab);
        QCOMPARE(focusName(scene), u"b/priorityDotArea"_s);
        QCOMPARE(scene.storedNote().value(u"title"_s).toString(), u"Today"_s);
    }

    // Space and Enter press the focused control: add, tick, pick a priority, delete.
    void spaceAndEnterActivate()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s)}));
        QVERIFY(scene.open());
        click(scene, findItem(scene.root(), u"titleField"_s));
        QTRY_COMPARE(focusName(scene), u"titleField"_s);
        // Presses nothing if the focus is already there, and gives up after 12 presses, so an
        // unreachable control fails the test instead of looping forever.
        const auto tabTo = [&](const QString &name) {
            for (int i = 0; i < 12 && focusName(scene) != name; ++i)
                QTest::keyClick(scene.view.get(), Qt::Key_Tab);
            return focusName(scene) == name;
        };

        QVERIFY(tabTo(u"a/checkBox"_s));
        QTest::keyClick(scene.view.get(), Qt::Key_Space);
        QVERIFY(scene.storedTodos().at(0).toObject().value(u"completed"_s).toBool());
        QTest::keyClick(scene.view.get(), Qt::Key_Return);
        QVERIFY(!scene.storedTodos().at(0).toObject().value(u"completed"_s).toBool());

        QVERIFY(tabTo(u"a/priorityDotArea"_s));
        QTest::keyClick(scene.view.get(), Qt::Key_Return);
        QTRY_VERIFY(rowItem(scene, u"a"_s)->property("menuOpen").toBool());
        // With the menu open, Tab enters its dots; with it closed, the same key leads on to the
        // delete button, as checked further down.
        QTest::keyClick(scene.view.get(), Qt::Key_Tab);
        QCOMPARE(focusName(scene), u"a/priorityDot_red"_s);
        QVERIFY(showsFocusRing(scene));
        QTest::keyClick(scene.view.get(), Qt::Key_Tab);
        QCOMPARE(focusName(scene), u"a/priorityDot_orange"_s);
        QTest::keyClick(scene.view.get(), Qt::Key_Space);
        QCOMPARE(scene.storedTodos().at(0).toObject().value(u"priority"_s).toString(), u"orange"_s);
        QTRY_VERIFY(!rowItem(scene, u"a"_s)->property("menuOpen").toBool());
        QCOMPARE(focusName(scene), u"a/priorityDotArea"_s);
        // The pointer still opens the menu after a pick made with the keyboard.
        QTest::mouseMove(scene.view.get(), centreOf(findItem(rowItem(scene, u"a"_s), u"priorityDotArea"_s)));
        QTRY_VERIFY(rowItem(scene, u"a"_s)->property("menuOpen").toBool());
        // Leaving the row closes the menu again, which the next Tab needs in order to reach the
        // delete button.
        QTest::mouseMove(scene.view.get(), centreOf(findItem(scene.root(), u"progressText"_s)));
        QTRY_VERIFY(!rowItem(scene, u"a"_s)->property("menuOpen").toBool());

        QTest::keyClick(scene.view.get(), Qt::Key_Tab);
        QCOMPARE(focusName(scene), u"a/deleteButton"_s);
        // Deleting takes two presses, like the two clicks in deleteRow(). Using Space and then the
        // keypad's Enter covers both keys.
        QTest::keyClick(scene.view.get(), Qt::Key_Space);
        QTest::keyClick(scene.view.get(), Qt::Key_Enter);
        QTRY_VERIFY(!rowItem(scene, u"a"_s));
        QVERIFY(scene.storedTodos().at(0).toObject().value(u"id"_s).toString() != u"a"_s);

        QVERIFY(tabTo(u"headerButton_plus"_s));
        QTest::keyClick(scene.view.get(), Qt::Key_Space);
        QCOMPARE(scene.storedTodos().size(), 2);
    }
};

QTEST_MAIN(NoteKeyboardTest)
#include "tst_notekeyboard.moc"
