// One note in two views at once: its desktop window and the main window's detail pane. A
// commit in either view, and typing that pauses, reach the other without disturbing the editor
// that is open there.

#include "SceneFixtures.h"
#include "store/NotesStore.h"

#include <QQuickView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace SceneFixtures;

namespace {

const QString NoteId = u"n1"_s;

QJsonArray oneNote()
{
    return {note(NoteId, u"Both views"_s, {todo(u"a"_s, u"Alpha one"_s), todo(u"b"_s, u"Beta two"_s)})};
}

QQuickItem *noteEditor(QQuickView *view, const QString &todoId)
{
    return findItem(findItem(view->rootObject(), u"todoRow_"_s + todoId), u"todoEditor"_s);
}

// QTest types into widgets only; a window takes one key at a time.
void typeText(QWindow *window, const QString &text)
{
    for (const QChar character : text)
        QTest::keyClick(window, character.toLatin1());
}

bool activate(QWindow *window)
{
    window->requestActivate();
    return QTest::qWaitForWindowActive(window);
}

QString storedText(const ListScene &scene, const QString &todoId)
{
    for (const QJsonValue &value : scene.app->notesStore().noteById(NoteId).value(u"todos"_s).toArray()) {
        if (value.toObject().value(u"id"_s).toString() == todoId)
            return value.toObject().value(u"text"_s).toString();
    }
    return {};
}

} // namespace

class TwoViewsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aCommitInOneViewKeepsTheOthersEditor()
    {
        ListScene scene(oneNote());
        QVERIFY(scene.open());
        scene.app->openNote(NoteId);
        QQuickView *note = scene.app->noteWindows().noteWindow(NoteId);
        QVERIFY(note);
        QVERIFY(QTest::qWaitForWindowExposed(note));

        // The main window's editor of "b" holds the focus with the caret after "Beta".
        QVERIFY(activate(scene.window()));
        const QPointer<QQuickItem> mainEditor = scene.item(u"todoEditor_b"_s);
        QVERIFY(mainEditor);
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, centreOf(mainEditor));
        QTRY_VERIFY(mainEditor->hasActiveFocus());
        QTest::keyClick(scene.window(), Qt::Key_Home);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(scene.window(), Qt::Key_Right);
        QCOMPARE(mainEditor->property("cursorPosition").toInt(), 4);

        // The desktop window edits "b" too and commits it by stepping back to "a".
        QVERIFY(activate(note));
        QQuickItem *deskEditor = noteEditor(note, u"b"_s);
        QVERIFY(deskEditor);
        QTest::mouseClick(note, Qt::LeftButton, {}, centreOf(deskEditor));
        QTRY_VERIFY(deskEditor->hasActiveFocus());
        QTest::keyClick(note, Qt::Key_End);
        typeText(note, u" more"_s);
        QTest::keyClick(note, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(storedText(scene, u"b"_s), u"Beta two more"_s);

        QTRY_COMPARE(mainEditor->property("text").toString(), u"Beta two more"_s);
        QCOMPARE(scene.item(u"todoEditor_b"_s), mainEditor.data());
        QVERIFY(mainEditor->hasFocus());
        QCOMPARE(mainEditor->property("cursorPosition").toInt(), 4);

        // Now the desktop window keeps its editor of "a" while the main window commits "a".
        const QPointer<QQuickItem> deskFocus = note->activeFocusItem();
        QCOMPARE(deskFocus.data(), noteEditor(note, u"a"_s));
        const int deskCaret = deskFocus->property("cursorPosition").toInt();
        QVERIFY(activate(scene.window()));
        QQuickItem *mainEditorOfA = scene.item(u"todoEditor_a"_s);
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, centreOf(mainEditorOfA));
        QTRY_VERIFY(mainEditorOfA->hasActiveFocus());
        QTest::keyClick(scene.window(), Qt::Key_Home);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(scene.window(), Qt::Key_Right);
        typeText(scene.window(), u"x"_s);
        QTest::keyClick(scene.window(), Qt::Key_Escape);
        QTRY_COMPARE(storedText(scene, u"a"_s), u"Alphax one"_s);

        QTRY_COMPARE(noteEditor(note, u"a"_s)->property("text").toString(), u"Alphax one"_s);
        QVERIFY(deskFocus);
        QVERIFY(deskFocus->hasFocus());
        QCOMPARE(deskFocus->property("cursorPosition").toInt(), deskCaret);
    }

    // Typing that pauses, without a commit, shows in the other view, and the typing view keeps
    // its editor as it was.
    void pausedTypingShowsInTheOtherView()
    {
        ListScene scene(oneNote());
        QVERIFY(scene.open());
        scene.app->openNote(NoteId);
        QQuickView *note = scene.app->noteWindows().noteWindow(NoteId);
        QVERIFY(note);
        QVERIFY(QTest::qWaitForWindowExposed(note));

        QVERIFY(activate(note));
        QQuickItem *deskEditor = noteEditor(note, u"b"_s);
        QVERIFY(deskEditor);
        QTest::mouseClick(note, Qt::LeftButton, {}, centreOf(deskEditor));
        QTRY_VERIFY(deskEditor->hasActiveFocus());
        QTest::keyClick(note, Qt::Key_End);
        typeText(note, u" more"_s);
        QTRY_COMPARE_WITH_TIMEOUT(
            scene.item(u"todoEditor_b"_s)->property("text").toString(), u"Beta two more"_s, 10000);
        QVERIFY(deskEditor->hasActiveFocus());
        QCOMPARE(deskEditor->property("cursorPosition").toInt(), 13);

        QVERIFY(activate(scene.window()));
        QQuickItem *mainEditor = scene.item(u"todoEditor_a"_s);
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, centreOf(mainEditor));
        QTRY_VERIFY(mainEditor->hasActiveFocus());
        QTest::keyClick(scene.window(), Qt::Key_End);
        typeText(scene.window(), u" too"_s);
        QTRY_COMPARE_WITH_TIMEOUT(noteEditor(note, u"a"_s)->property("text").toString(), u"Alpha one too"_s, 10000);
        QVERIFY(mainEditor->hasActiveFocus());
        QCOMPARE(mainEditor->property("cursorPosition").toInt(), 13);
        // The desktop window's editor of "b" was left, which committed it as it was.
        QCOMPARE(storedText(scene, u"b"_s), u"Beta two more"_s);
    }
};

QTEST_MAIN(TwoViewsTest)
#include "tst_twoviews.moc"
