// Large notes in the note window scene: how often a sync reads the todo list, and a todo far
// longer than a row can show.

#include "SceneFixtures.h"
#include "store/NotesStore.h"

#include <QQuickStyle>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace SceneFixtures;

namespace {

QJsonArray rows(int count, const QString &idPrefix, const QString &textPrefix)
{
    QJsonArray result;
    for (int i = 0; i < count; ++i) {
        result.append(QJsonObject {{u"id"_s, idPrefix + QString::number(i)},
                                   {u"text"_s, textPrefix + QString::number(i)},
                                   {u"completed"_s, false},
                                   {u"priority"_s, u"gray"_s}});
    }
    return result;
}

QQuickItem *rowItem(const NoteScene &scene, const QString &todoId)
{
    return findItem(scene.root(), u"todoRow_"_s + todoId);
}

QQuickItem *editorOf(const NoteScene &scene, const QString &todoId)
{
    return findItem(rowItem(scene, todoId), u"todoEditor"_s);
}

// A text of `length` characters that tells where it is cut.
QString longText(qsizetype length)
{
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += u"长文本 line %1; "_s.arg(text.size());
    text.truncate(length);
    return text;
}

} // namespace

class NoteLargeTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(u"Basic"_s); }
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    // However many todos a note has, the rows follow a change of all of them, in place or
    // with new ids.
    void largeNoteFollowsTheStore_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("sameIds");
        QTest::newRow("1 todo, in place") << 1 << true;
        QTest::newRow("300 todos, in place") << 300 << true;
        QTest::newRow("300 todos, refilled") << 300 << false;
        QTest::newRow("2000 todos, refilled") << 2000 << false;
    }
    void largeNoteFollowsTheStore()
    {
        QFETCH(int, count);
        QFETCH(bool, sameIds);
        NoteScene scene(note(u"n1"_s, u"Big"_s, rows(count, u"t"_s, u"todo "_s)));
        QVERIFY(scene.open());
        auto *list = qobject_cast<QQuickItem *>(findItem(scene.root(), u"todoList"_s));
        QVERIFY(list);
        QCOMPARE(list->property("count").toInt(), count);

        QVERIFY(scene.app->notesStore().patch(u"n1"_s,
                                              {{u"todos"_s, rows(count, sameIds ? u"t"_s : u"u"_s, u"changed "_s)}}));
        QCOMPARE(list->property("count").toInt(), count);
        const QString lastId = (sameIds ? u"t"_s : u"u"_s) + QString::number(count - 1);
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtEnd"));
        QTRY_VERIFY(findItem(scene.root(), u"todoRow_"_s + lastId));
        QCOMPARE(findItem(scene.root(), u"todoRow_"_s + lastId)->property("text").toString(),
                 u"changed "_s + QString::number(count - 1));
    }

    // A row shows the start of a long todo; the editor holds all of it, and finishing the edit
    // stores all of it.
    void aLongTodoIsShownShortAndEditedWhole_data()
    {
        QTest::addColumn<bool>("wrapping");
        QTest::addColumn<int>("length");
        // Taking a todo of hundreds of thousands of characters into the editor costs Qt's text
        // layout minutes; what the row shows of one is checked without editing it.
        QTest::newRow("one line") << false << 20000;
        QTest::newRow("wrapping") << true << 20000;
    }
    void aLongTodoIsShownShortAndEditedWhole()
    {
        QFETCH(bool, wrapping);
        QFETCH(int, length);
        const QString text = longText(length);
        NoteScene scene(note(u"n1"_s, u"Big"_s, {todo(u"a"_s, text), todo(u"b"_s, u"Beta"_s)}));
        QVERIFY(scene.open());
        scene.app->updateSetting(u"todosWrapEnabled"_s, wrapping);
        QQuickItem *editor = editorOf(scene, u"a"_s);
        QVERIFY(editor);
        const QString shown = editor->property("text").toString();
        QVERIFY2(shown.size() < 10000, QByteArray::number(shown.size()));
        QVERIFY(text.startsWith(shown.chopped(1)));
        QCOMPARE(rowItem(scene, u"a"_s)->property("text").toString(), text);

        bool focused = false;
        QVERIFY(QMetaObject::invokeMethod(rowItem(scene, u"a"_s), "takeFocus", Q_RETURN_ARG(bool, focused)));
        QVERIFY(focused);
        QCOMPARE(editor->property("text").toString(), text);
        QTest::keyClick(scene.view.get(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(scene.view.get(), Qt::Key_X);
        QVERIFY(QMetaObject::invokeMethod(scene.root(), "observePress", Q_ARG(double, 5.0), Q_ARG(double, 5.0)));
        QTRY_COMPARE(scene.storedTodos().at(0).toObject().value(u"text"_s).toString(), text + u"x"_s);
        QVERIFY(editor->property("text").toString().size() < 10000);
    }

    // A todo of a megabyte: the row shows its start, notes.json keeps all of it.
    void aMegabyteTodoIsShownShort_data()
    {
        QTest::addColumn<bool>("wrapping");
        QTest::newRow("one line") << false;
        QTest::newRow("wrapping") << true;
    }
    void aMegabyteTodoIsShownShort()
    {
        QFETCH(bool, wrapping);
        const QString text = longText(1024 * 1024);
        NoteScene scene(note(u"n1"_s, u"Big"_s, {todo(u"a"_s, text), todo(u"b"_s, u"Beta"_s)}));
        QVERIFY(scene.open());
        scene.app->updateSetting(u"todosWrapEnabled"_s, wrapping);
        const QString shown = editorOf(scene, u"a"_s)->property("text").toString();
        QVERIFY2(shown.size() < 10000, QByteArray::number(shown.size()));
        QVERIFY(text.startsWith(shown.chopped(1)));
        scene.app->setNoteTodoPriority(scene.noteId, u"a"_s, u"red"_s);
        QCOMPARE(rowItem(scene, u"a"_s)->property("priority").toString(), u"red"_s);
        QCOMPARE(scene.storedTodos().at(0).toObject().value(u"text"_s).toString(), text);
    }

    // A long todo given as several lines shows its first lines while not edited.
    void aLongTodoWithLineBreaksKeepsThemWhenEdited()
    {
        QString text;
        for (int i = 0; i < 20000; ++i)
            text += u"line %1\n"_s.arg(i);
        text += u"end"_s;
        NoteScene scene(note(u"n1"_s, u"Big"_s, {todo(u"a"_s, text), todo(u"b"_s, u"Beta"_s)}));
        QVERIFY(scene.open());
        scene.app->updateSetting(u"todosWrapEnabled"_s, true);
        QQuickItem *editor = editorOf(scene, u"a"_s);
        QVERIFY(editor->property("text").toString().size() < 10000);

        bool focused = false;
        QVERIFY(QMetaObject::invokeMethod(rowItem(scene, u"a"_s), "takeFocus", Q_RETURN_ARG(bool, focused)));
        QVERIFY(focused);
        // Taking the whole text into the editor is no typed line break: the edit goes on.
        QCOMPARE(editor->property("text").toString(), text);
        QVERIFY(editor->hasActiveFocus());
        QCOMPARE(scene.storedTodos().size(), 2);
    }
};

QTEST_MAIN(NoteLargeTest)

#include "tst_notelarge.moc"
