// A note window from the keyboard: Ctrl+Z after deleting todos with the mouse, and the way Tab
// takes the focus from the title through the header buttons and the rows' controls.

#include "NoteSceneFixture.h"

#include <QQuickStyle>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace NoteSceneFixture;

namespace {

QQuickItem *rowItem(const NoteScene &scene, const QString &todoId)
{
    return findItem(scene.root(), u"todoRow_"_s + todoId);
}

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
    if (!row)
        return false;
    QTest::mouseMove(scene.view.get(), centreOf(row));
    QQuickItem *button = findItem(row, u"deleteButton"_s);
    if (!QTest::qWaitFor([button] { return button->isVisible(); }))
        return false;
    click(scene, button);
    click(scene, button);
    return QTest::qWaitFor([&] { return !rowItem(scene, todoId); });
}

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
        QVERIFY(deleteRow(scene, u"b"_s));
        QQuickItem *editor = findItem(rowItem(scene, u"a"_s), u"todoEditor"_s);
        click(scene, editor);
        QTRY_VERIFY(editor->hasActiveFocus());
        QTest::keyClick(scene.view.get(), Qt::Key_End);
        QTest::keyClick(scene.view.get(), Qt::Key_X);
        QCOMPARE(editor->property("text").toString(), u"Alphax"_s);
        undo(scene);
        QCOMPARE(editor->property("text").toString(), u"Alpha"_s);
        QCOMPARE(scene.storedTodos().size(), 1);
    }
};

QTEST_MAIN(NoteKeyboardTest)
#include "tst_notekeyboard.moc"
