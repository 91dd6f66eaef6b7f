// The note window scene driven like a person would: real mouse and key events on a frameless,
// translucent window showing the note scene (note/NoteWindow.qml), checked against notes.json and the items.

#include "Compositor.h"
#include "SceneFixtures.h"
#include "TestSupport.h"
#include "store/NotesStore.h"

#include <DGuiApplicationHelper>

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;
using namespace SceneFixtures;

namespace {

// Looks the row up again on each call, because rows come and go with the model. The tests also use
// a null result as proof that a row is gone.
QQuickItem *rowItem(const NoteScene &scene, const QString &todoId)
{
    return findItem(scene.root(), u"todoRow_"_s + todoId);
}

// The search starts at the row, not at the root, because the editors share one object name and
// differ only by the row that holds them.
QQuickItem *editorOf(const NoteScene &scene, const QString &todoId)
{
    return findItem(rowItem(scene, todoId), u"todoEditor"_s);
}

// The id of the row whose editor has the keyboard focus, or empty.
QString focusedRowId(const NoteScene &scene)
{
    // Focus on something else, such as the title field, has another object name and also gives an
    // empty id, so an empty result means "no row is being edited", not "nothing has focus".
    QQuickItem *item = scene.view->activeFocusItem();
    if (!item || item->objectName() != u"todoEditor"_s)
        return {};
    // Climbs the visual parents from the editor to the row delegate, whose object name carries the
    // id.
    for (; item; item = item->parentItem()) {
        if (item->objectName().startsWith(u"todoRow_"_s))
            return item->objectName().mid(8);
    }
    // Reached when the climb runs out of parents without meeting a row.
    return {};
}

QStringList texts(const QJsonArray &todos)
{
    QStringList result;
    for (const QJsonValue &value : todos)
        result.append(value.toObject().value(u"text"_s).toString());
    return result;
}

QStringList ids(const QJsonArray &todos)
{
    QStringList result;
    for (const QJsonValue &value : todos)
        result.append(value.toObject().value(u"id"_s).toString());
    return result;
}

// Moves the pointer onto the row so that its handle, dot and delete button show.
void hover(const NoteScene &scene, QQuickItem *item)
{
    // Sends a single move without a press. What follows from it may take time, so callers wait
    // with QTRY where an animation or a delayed change is involved.
    QTest::mouseMove(scene.view.get(), centreOf(item));
}

// QTest types into widgets only; a window gets one key click per character.
void typeText(const NoteScene &scene, const char *text)
{
    // Runs to the terminating NUL and sends one key per char, so the text has to be plain ASCII.
    // Other text goes in through the clipboard or the fixture.
    for (const char *character = text; *character; ++character)
        QTest::keyClick(scene.view.get(), *character);
}

// Moves before it presses, because some controls exist or show only while the pointer is on their
// row.
void click(const NoteScene &scene, QQuickItem *item)
{
    // The centre is worked out afresh for each call. A second click on a button that has changed
    // width in between therefore still lands in its middle.
    const QPoint point = centreOf(item);
    QTest::mouseMove(scene.view.get(), point);
    QTest::mouseClick(scene.view.get(), Qt::LeftButton, {}, point);
}

// Reads the colour through the property system, as the items are QML types without a C++ class
// here. A property that does not exist gives an invalid colour.
QColor colourOf(QQuickItem *item, const char *property = "color")
{
    return item->property(property).value<QColor>();
}

// Colours pass through 8 or 16 bits per channel on their way; compare to 1/255.
bool sameColour(const QColor &actual, const QColor &expected)
{
    // One step of an 8-bit channel, about 0.0039. An alpha of 0.08 is 20.4 steps; stored as 20 it
    // reads back as 0.0784, which is 0.0016 off and still equal.
    constexpr float tolerance = 1.0F / 255;
    return qAbs(actual.redF() - expected.redF()) <= tolerance && qAbs(actual.greenF() - expected.greenF()) <= tolerance
        && qAbs(actual.blueF() - expected.blueF()) <= tolerance
        && qAbs(actual.alphaF() - expected.alphaF()) <= tolerance;
}

// Text for failure messages. HexArgb puts the alpha first, so the light card at 60 % reads
// #99f0f0f0.
QByteArray describe(const QColor &colour)
{
    return colour.name(QColor::HexArgb).toLatin1();
}

using Helper = Dtk::Gui::DGuiApplicationHelper;

} // namespace

class NoteWindowTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests; if the compositor does not start, QtTest runs none of them.
    void initTestCase()
    {
        // The style has to be chosen before the first QML that uses Qt Quick Controls is loaded,
        // which happens when a test opens its scene.
        QQuickStyle::setStyle(u"Basic"_s);
        // The card is translucent where a compositing manager blends it with the desktop.
        QVERIFY(m_compositor.start());
    }
    // The pattern matches any warning, so a QML binding error fails the test that caused it.
    // QtTest drops the setting after each test function, which is why it is made here and not in
    // initTestCase.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }
    // The palette type belongs to a process-wide helper. QtTest calls this after a failed test
    // too, so a forced dark or light palette does not leak into the next one.
    void cleanup() { Helper::instance()->setPaletteType(Helper::UnknownType); }

    void emptyNoteOpensWithFocusedBlankRow()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {}));
        QVERIFY(scene.open());
        QTRY_COMPARE(scene.storedTodos().size(), 1);
        const QJsonObject blank = scene.storedTodos().first().toObject();
        QCOMPARE(blank.value(u"text"_s).toString(), QString());
        // Compared by id, so it has to be the stored blank row that has the focus, not just some
        // editor.
        QTRY_COMPARE(focusedRowId(scene), blank.value(u"id"_s).toString());
    }

    // Goes through two rounds of typing and Enter, as the second starts in a row that the first
    // one created.
    void typingThenEnterStoresTheTodoAndFocusesANewRow()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {}));
        QVERIFY(scene.open());
        QTRY_VERIFY(!focusedRowId(scene).isEmpty());
        const QString firstId = focusedRowId(scene);

        // The trailing space is deliberate: the stored text below is "Buy milk", so committing
        // trims the ends.
        typeText(scene, "Buy milk ");
        QTest::keyClick(scene.view.get(), Qt::Key_Return);

        const QJsonArray todos = scene.storedTodos();
        QCOMPARE(texts(todos), (QStringList {u"Buy milk"_s, QString()}));
        QCOMPARE(todos.at(0).toObject().value(u"id"_s).toString(), firstId);
        const QString newId = todos.at(1).toObject().value(u"id"_s).toString();
        // The new row's item is created after the store has changed, so the focus may arrive later
        // than the key event.
        QTRY_COMPARE(focusedRowId(scene), newId);

        typeText(scene, "Call mum");
        // Key_Enter is the key of the number pad, Key_Return the main one used above; both have to
        // finish the edit.
        QTest::keyClick(scene.view.get(), Qt::Key_Enter);
        QCOMPARE(texts(scene.storedTodos()), (QStringList {u"Buy milk"_s, u"Call mum"_s, QString()}));
        QTRY_COMPARE(focusedRowId(scene), ids(scene.storedTodos()).at(2));
        auto *progress = findItem(scene.root(), u"progressText"_s);
        QCOMPARE(progress->property("text").toString(), u"0/2 完成"_s);
    }

    // Enter on a blank row ends the list instead of adding one more blank row, in contrast to
    // Enter on a row with text.
    void enterOnABlankRowRemovesIt()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s), todo(u"b"_s, QString())}));
        QVERIFY(scene.open());
        click(scene, editorOf(scene, u"b"_s));
        QTRY_COMPARE(focusedRowId(scene), u"b"_s);
        QTest::keyClick(scene.view.get(), Qt::Key_Return);
        QCOMPARE(ids(scene.storedTodos()), QStringList {u"a"_s});
        // The store changes at once, while the row's item may live a little longer, so its
        // disappearance is waited for.
        QTRY_VERIFY(!rowItem(scene, u"b"_s));
        // The focus does not jump to the neighbouring row.
        QVERIFY(focusedRowId(scene).isEmpty());
    }

    // A note keeps at least one row: removing the last blank one puts a fresh blank one in its
    // place, without giving it the focus.
    void enterOnTheOnlyBlankRowKeepsOneBlankRow()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"only"_s, QString())}));
        QVERIFY(scene.open());
        QTRY_COMPARE(focusedRowId(scene), u"only"_s);
        QTest::keyClick(scene.view.get(), Qt::Key_Return);

        const QJsonArray todos = scene.storedTodos();
        QCOMPARE(todos.size(), 1);
        QCOMPARE(texts(todos), QStringList {QString()});
        const QString replacement = ids(todos).first();
        // The id has to differ, which shows that the row was removed and replaced, not just left
        // alone.
        QVERIFY(replacement != u"only"_s);
        QTRY_VERIFY(rowItem(scene, replacement));
        // Focus comes back only with the next show of the window.
        QTest::qWait(300);
        // The wait before this gives a late focus request time to run; checking straight after the
        // key would pass even if the focus came back a moment later.
        QVERIFY(focusedRowId(scene).isEmpty());

        // Hiding and showing stands for the user's opening the note again, when a blank row takes
        // the focus.
        scene.view->hide();
        scene.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(scene.view.get()));
        QTRY_COMPARE(focusedRowId(scene), replacement);
    }

    // Row b holds two spaces, so text made of whitespace alone counts as blank too.
    void escapeOnABlankRowRemovesIt()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s), todo(u"b"_s, u"  "_s)}));
        QVERIFY(scene.open());
        click(scene, editorOf(scene, u"b"_s));
        QTRY_COMPARE(focusedRowId(scene), u"b"_s);
        QTest::keyClick(scene.view.get(), Qt::Key_Escape);
        QCOMPARE(ids(scene.storedTodos()), QStringList {u"a"_s});
    }

    // Escape keeps the edit; it does not restore the old text.
    void escapeOnATextRowCommitsAndDropsFocus()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s), todo(u"b"_s, u"Beta"_s)}));
        QVERIFY(scene.open());
        click(scene, editorOf(scene, u"a"_s));
        QTRY_COMPARE(focusedRowId(scene), u"a"_s);
        // The click put the caret near the middle of the editor, so End is needed for the typed
        // text to be appended.
        QTest::keyClick(scene.view.get(), Qt::Key_End);
        typeText(scene, " one");
        QTest::keyClick(scene.view.get(), Qt::Key_Escape);
        // Checked without waiting: the focus has to be gone when the key event returns, and the
        // store has to be written by then as well.
        QVERIFY(focusedRowId(scene).isEmpty());
        QCOMPARE(texts(scene.storedTodos()), (QStringList {u"Alpha one"_s, u"Beta"_s}));
        // Same rows: the row was updated in place, not rebuilt.
        QCOMPARE(editorOf(scene, u"a"_s)->property("text").toString(), u"Alpha one"_s);
    }

    // A press on an empty part of the window takes the focus from the editor, and losing the focus
    // commits the text.
    void pressOutsideTheEditorCommitsIt()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s)}));
        QVERIFY(scene.open());
        click(scene, editorOf(scene, u"a"_s));
        QTRY_COMPARE(focusedRowId(scene), u"a"_s);
        QTest::keyClick(scene.view.get(), Qt::Key_End);
        typeText(scene, "!");
        // Empty list space below the rows.
        QTest::mouseClick(scene.view.get(), Qt::LeftButton, {}, QPoint(140, 300));
        QVERIFY(focusedRowId(scene).isEmpty());
        QCOMPARE(texts(scene.storedTodos()), QStringList {u"Alpha!"_s});
    }

    // Relies on wrapping being on, as no setting is changed here;
    // shiftEnterFinishesWithoutWrapping covers the other case.
    void shiftEnterBreaksTheLineWhenWrapping()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s)}));
        QVERIFY(scene.open());
        click(scene, editorOf(scene, u"a"_s));
        QTRY_COMPARE(focusedRowId(scene), u"a"_s);
        QTest::keyClick(scene.view.get(), Qt::Key_End);
        QTest::keyClick(scene.view.get(), Qt::Key_Return, Qt::ShiftModifier);
        typeText(scene, "beta");
        QCOMPARE(focusedRowId(scene), u"a"_s);
        QCOMPARE(scene.storedTodos().size(), 1);
        QTest::keyClick(scene.view.get(), Qt::Key_Return);
        // The plain Return finishes it: the line break is kept inside the text and a blank row
        // follows.
        QCOMPARE(texts(scene.storedTodos()), (QStringList {u"Alpha\nbeta"_s, QString()}));
    }

    // A line break in pasted text acts like Enter, even though Shift+Enter may put a break into
    // the text.
    void pastedLineBreakFinishesTheEdit()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s)}));
        QVERIFY(scene.open());
        click(scene, editorOf(scene, u"a"_s));
        QTRY_COMPARE(focusedRowId(scene), u"a"_s);
        QTest::keyClick(scene.view.get(), Qt::Key_End);
        // Pasted after "Alpha", the text loses its break and its two lines join without a space:
        // "Alpha" + " one" + "two" gives "Alpha onetwo".
        QGuiApplication::clipboard()->setText(u" one\ntwo"_s);
        QTest::keyClick(scene.view.get(), Qt::Key_V, Qt::ControlModifier);

        const QJsonArray todos = scene.storedTodos();
        QCOMPARE(texts(todos), (QStringList {u"Alpha onetwo"_s, QString()}));
        QTRY_COMPARE(focusedRowId(scene), ids(todos).at(1));
    }

    // The rows a, b and c stand in this order. The "stays" cases require that the focus does not
    // wrap round from one end of the list to the other.
    void tabMovesTheFocusBetweenRows_data()
    {
        QTest::addColumn<QString>("from");
        // The key travels as an int, a type that QtTest columns know without registration, and is
        // turned back into Qt::Key when it is sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");

        QTest::newRow("Tab to the next row") << u"a"_s << int(Qt::Key_Tab) << u"b"_s;
        QTest::newRow("Shift+Tab to the previous row") << u"b"_s << int(Qt::Key_Backtab) << u"a"_s;
        QTest::newRow("Tab on the last row stays") << u"c"_s << int(Qt::Key_Tab) << u"c"_s;
        QTest::newRow("Shift+Tab on the first row stays") << u"a"_s << int(Qt::Key_Backtab) << u"a"_s;
        QTest::newRow("Down to the next row") << u"a"_s << int(Qt::Key_Down) << u"b"_s;
        QTest::newRow("Up to the previous row") << u"c"_s << int(Qt::Key_Up) << u"b"_s;
        QTest::newRow("Down on the last row stays") << u"c"_s << int(Qt::Key_Down) << u"c"_s;
    }

    void tabMovesTheFocusBetweenRows()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);

        NoteScene scene(
            note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s), todo(u"b"_s, u"Beta"_s), todo(u"c"_s, u"Gamma"_s)}));
        QVERIFY(scene.open());
        click(scene, editorOf(scene, from));
        QTRY_COMPARE(focusedRowId(scene), from);
        QTest::keyClick(scene.view.get(), Qt::Key_End);
        // The extra letter makes the commit visible: leaving row a has to store "Alphax", which an
        // untouched text could not show.
        typeText(scene, "x");
        // Shift+Tab reaches an application as Key_Backtab with Shift held, so the modifier is sent
        // along with it.
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::keyClick(scene.view.get(), Qt::Key(key), modifiers);

        QTRY_COMPARE(focusedRowId(scene), to);
        // Leaving the row committed it; staying keeps the edit going. No tab reached the text.
        QCOMPARE(editorOf(scene, from)->property("text").toString().contains(u'\t'), false);
        // Only a move commits. In the "stays" cases the edit is still open, so the store may lag
        // behind the editor and is not compared with it.
        if (to != from)
            QTRY_VERIFY(texts(scene.storedTodos()).contains(editorOf(scene, from)->property("text").toString()));
        // Covers the other rows as well, in case the tab had gone to the row that received the
        // focus.
        for (const QString &text : texts(scene.storedTodos()))
            QVERIFY2(!text.contains(u'\t'), qPrintable(text));
    }

    // Ctrl+Enter ticks the focused todo, committing what was typed, and the row keeps the focus.
    void ctrlEnterTicksTheFocusedTodo()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s), todo(u"b"_s, u"Beta"_s)}));
        QVERIFY(scene.open());
        click(scene, editorOf(scene, u"a"_s));
        QTRY_COMPARE(focusedRowId(scene), u"a"_s);
        QTest::keyClick(scene.view.get(), Qt::Key_End);
        typeText(scene, "!");
        QTest::keyClick(scene.view.get(), Qt::Key_Return, Qt::ControlModifier);

        // The typed "!" is stored together with the tick, and no blank row is added as plain Enter
        // would do.
        QCOMPARE(texts(scene.storedTodos()), (QStringList {u"Alpha!"_s, u"Beta"_s}));
        QVERIFY(scene.storedTodos().at(0).toObject().value(u"completed"_s).toBool());
        // On screen the completed row sinks below the open one, while in the store it stays at
        // index 0, as the checks before and after this show.
        QTRY_VERIFY(rowItem(scene, u"a"_s)->y() > rowItem(scene, u"b"_s)->y());
        QCOMPARE(focusedRowId(scene), u"a"_s);
        // A second Ctrl+Enter takes the tick back. It goes to whichever row has the focus, so it
        // also proves that the moved row still handles keys.
        QTest::keyClick(scene.view.get(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!scene.storedTodos().at(0).toObject().value(u"completed"_s).toBool());
    }

    // Each tab becomes one space, so "Alpha" + "\tone\ttwo" gives "Alpha one two". The edit stays
    // open, unlike after a pasted line break, and Escape commits it.
    void pastedTabsBecomeSpaces()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s)}));
        QVERIFY(scene.open());
        click(scene, editorOf(scene, u"a"_s));
        QTRY_COMPARE(focusedRowId(scene), u"a"_s);
        QTest::keyClick(scene.view.get(), Qt::Key_End);
        QGuiApplication::clipboard()->setText(u"\tone\ttwo"_s);
        QTest::keyClick(scene.view.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(editorOf(scene, u"a"_s)->property("text").toString(), u"Alpha one two"_s);
        QTest::keyClick(scene.view.get(), Qt::Key_Escape);
        QCOMPARE(texts(scene.storedTodos()), QStringList {u"Alpha one two"_s});
    }

    // Ticking a row reorders the note; the rows that stay keep their place on screen, and a
    // tick made elsewhere (the main window) leaves the focused editor its focus.
    void tickKeepsTheScrollPositionAndTheFocus()
    {
        QJsonArray todos;
        // Thirty rows are more than the view can show, which leaves room to scroll. Each id equals
        // its index, so row "12" is also stored at index 12.
        for (int i = 0; i < 30; ++i)
            todos.append(todo(QString::number(i), u"Todo "_s + QString::number(i)));
        NoteScene scene(note(u"n1"_s, u"Today"_s, todos));
        QVERIFY(scene.open());
        auto *list = findItem(scene.root(), u"todoList"_s);
        QVERIFY(list);
        // The content height grows as the list lays out its rows, so scrolling has to wait until
        // there is enough to scroll.
        QTRY_VERIFY(list->property("contentHeight").toReal() > list->height() + 200);
        list->setProperty("contentY", 300.0);
        // A ListView creates items only for the rows near its visible part, so row 12 may appear
        // only after the scroll.
        QTRY_VERIFY(rowItem(scene, u"12"_s));
        // Read back rather than taken as 300, so the later comparisons hold even if the list
        // adjusts the position.
        const qreal scrolled = list->property("contentY").toReal();
        // The row's y is counted within the list's content. The same y together with the same
        // contentY means the same place on screen.
        const qreal tickedRowY = rowItem(scene, u"12"_s)->y();

        click(scene, findItem(rowItem(scene, u"12"_s), u"checkBox"_s));
        QVERIFY(scene.storedTodos().at(12).toObject().value(u"completed"_s).toBool());
        // The row below moves up into its place.
        QTRY_VERIFY(rowItem(scene, u"13"_s) && rowItem(scene, u"13"_s)->y() == tickedRowY);
        QCOMPARE(list->property("contentY").toReal(), scrolled);

        // Row 14 gets the focus before its upper neighbour is ticked, so it is the focused row
        // itself that has to move.
        click(scene, editorOf(scene, u"14"_s));
        QTRY_COMPARE(focusedRowId(scene), u"14"_s);
        // Goes through the application object, not through a click here, as the main window would.
        // With 12 and 13 both completed, row 14 ends at the y where row 12 started.
        scene.app->toggleNoteTodo(u"n1"_s, u"13"_s);
        QTRY_VERIFY(rowItem(scene, u"14"_s) && rowItem(scene, u"14"_s)->y() == tickedRowY);
        QCOMPARE(list->property("contentY").toReal(), scrolled);
        QCOMPARE(focusedRowId(scene), u"14"_s);
    }

    // Two rows are the smallest case that still has the row with id "1", which the test hovers.
    void scrollBarShowsOverALongList_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("shown");

        QTest::newRow("longer than the view") << 30 << true;
        QTest::newRow("fits the view") << 2 << false;
    }

    void scrollBarShowsOverALongList()
    {
        QFETCH(int, rows);
        QFETCH(bool, shown);

        QJsonArray todos;
        for (int i = 0; i < rows; ++i)
            todos.append(todo(QString::number(i), u"Todo "_s + QString::number(i)));
        NoteScene scene(note(u"n1"_s, u"Today"_s, todos));
        QVERIFY(scene.open());
        auto *thumb = findItem(scene.root(), u"scrollBarThumb"_s);
        QVERIFY(thumb);
        // Before the pointer enters the list the thumb is fully transparent, even if the list is
        // long.
        QCOMPARE(thumb->opacity(), 0.0);

        hover(scene, rowItem(scene, u"1"_s));
        // That something does not appear can only be shown by watching for a while: here 500 ms
        // must pass without the opacity rising above 0.
        if (shown)
            QTRY_COMPARE(thumb->opacity(), 1.0);
        else
            QVERIFY(QTest::qWaitFor([&] { return thumb->opacity() > 0; }, 500) == false);
        // Leaving the list hides it again.
        QTest::mouseMove(scene.view.get(), QPoint(140, 10));
        // The point (140, 10) is in the header, outside the list.
        QTRY_COMPARE(thumb->opacity(), 0.0);
    }

    void shiftEnterFinishesWithoutWrapping()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s)}));
        QVERIFY(scene.open());
        scene.app->updateSetting(u"todosWrapEnabled"_s, false);
        // A one-line row is 32 high with a 24 high editor. The change applies to the open window
        // at once, without rebuilding the scene.
        QCOMPARE(rowItem(scene, u"a"_s)->height(), 32.0);
        QCOMPARE(editorOf(scene, u"a"_s)->height(), 24.0);
        click(scene, editorOf(scene, u"a"_s));
        QTRY_COMPARE(focusedRowId(scene), u"a"_s);
        QTest::keyClick(scene.view.get(), Qt::Key_End);
        QTest::keyClick(scene.view.get(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(texts(scene.storedTodos()), (QStringList {u"Alpha"_s, QString()}));
    }

    // The same row is measured before and after the setting changes, so the fixed height can be
    // put down to the setting.
    void longTextsStayOnOneLineWithoutWrapping()
    {
        const QString longText = u"a long todo text that is much wider than the note window can show"_s;
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, longText)}));
        QVERIFY(scene.open());
        // Confirms that the text really needs more than one line; with a shorter text the check
        // for 32 below would prove nothing.
        QVERIFY(rowItem(scene, u"a"_s)->height() > 32.0);
        scene.app->updateSetting(u"todosWrapEnabled"_s, false);
        QCOMPARE(rowItem(scene, u"a"_s)->height(), 32.0);
        QCOMPARE(editorOf(scene, u"a"_s)->height(), 24.0);
    }

    // The limit is 16 units, where an ASCII letter takes one and a Chinese character two. Eight
    // Chinese characters fill it, and so do 16 letters; the 17th letter is replaced by "...".
    void titleIsShortened_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        const QString chinese = u"一二三四五六七八九十一二三四五六七八九十"_s;
        QTest::newRow("20 Chinese characters") << chinese << chinese.left(8) + u"..."_s;
        QTest::newRow("16 ASCII letters") << u"abcdefghijklmnop"_s << u"abcdefghijklmnop"_s;
        QTest::newRow("17 ASCII letters") << u"abcdefghijklmnopq"_s << u"abcdefghijklmnop..."_s;
        // Two letters and seven Chinese characters make 2 + 14 = 16 units, so the final x is the
        // one that no longer fits.
        QTest::newRow("mixed") << u"ab一二三四五六七x"_s << u"ab一二三四五六七..."_s;
        QTest::newRow("short") << u"购物"_s << u"购物"_s;
    }

    void titleIsShortened()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        NoteScene scene(note(u"n1"_s, title, {todo(u"a"_s, u"Alpha"_s)}));
        QVERIFY(scene.open());
        QQuickItem *titleField = findItem(scene.root(), u"titleField"_s);
        // The shortened title is a separate item inside the field. The field's own text stays
        // whole, so that editing does not start from the cut version.
        QCOMPARE(findItem(titleField, u"titleShown"_s)->property("text").toString(), shown);
        // The field itself holds the whole title, for screen readers.
        QCOMPARE(titleField->property("text").toString(), title);
        // The field's width follows the title but has to stay within 60 and 230, for the
        // two-character title as for the longest one.
        QVERIFY(titleField->width() >= 60 && titleField->width() <= 230);
    }

    // While the field rests, the shortened label covers it; with the focus the label hides and the
    // whole title can be edited.
    void titleEditsTheFullTitle()
    {
        const QString title = u"abcdefghijklmnopqrstuvwxyz"_s;
        NoteScene scene(note(u"n1"_s, title, {todo(u"a"_s, u"Alpha"_s)}));
        QVERIFY(scene.open());
        QQuickItem *titleField = findItem(scene.root(), u"titleField"_s);
        QQuickItem *shown = findItem(titleField, u"titleShown"_s);
        QCOMPARE(shown->property("text").toString(), u"abcdefghijklmnop..."_s);
        QVERIFY(shown->isVisible());
        // A resting field keeps its caret at the start, so a long title shows its beginning and
        // not its end.
        QCOMPARE(titleField->property("cursorPosition").toInt(), 0);

        click(scene, titleField);
        QVERIFY(!shown->isVisible());
        QTRY_VERIFY(titleField->hasActiveFocus());
        QCOMPARE(titleField->property("text").toString(), title);
        // Entering the field puts the caret at the end, wherever the click landed, so the "!"
        // below is appended.
        QCOMPARE(titleField->property("cursorPosition").toInt(), title.size());
        typeText(scene, "!");
        QTest::keyClick(scene.view.get(), Qt::Key_Return);
        QCOMPARE(scene.storedNote().value(u"title"_s).toString(), title + u'!');
        QVERIFY(titleField->hasActiveFocus());

        QTest::mouseClick(scene.view.get(), Qt::LeftButton, {}, QPoint(140, 300));
        QVERIFY(!titleField->hasActiveFocus());
        // The "!" lies beyond the 16 units, so the label reads as before although the title has
        // grown.
        QCOMPARE(shown->property("text").toString(), u"abcdefghijklmnop..."_s);
        QVERIFY(shown->isVisible());
        QCOMPARE(titleField->property("cursorPosition").toInt(), 0);
    }

    void deleteNeedsTwoClicksWithinOneSecond()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s), todo(u"b"_s, u"Beta"_s)}));
        QVERIFY(scene.open());
        QQuickItem *row = rowItem(scene, u"a"_s);
        // An inactive row holds no controls; they come with the pointer and go with it.
        QVERIFY(!findItem(row, u"deleteButton"_s));
        // The footer is outside the rows, so going there first makes the next move a real entry
        // into the row.
        hover(scene, findItem(scene.root(), u"progressText"_s));
        hover(scene, row);
        QQuickItem *button = findItem(row, u"deleteButton"_s);
        QVERIFY(button && button->isVisible());
        hover(scene, findItem(scene.root(), u"progressText"_s));
        QTRY_VERIFY(!findItem(row, u"deleteButton"_s));
        hover(scene, row);
        // Looked up again, because the earlier button went away with the row's other controls and
        // its pointer must not be used any more.
        button = findItem(row, u"deleteButton"_s);
        QVERIFY(button && button->isVisible());

        click(scene, button);
        QVERIFY(row->property("confirmingDelete").toBool());
        // The button widens to hold its confirmation text. These waits use up part of the one
        // second in which the second click has to arrive.
        QTRY_COMPARE(button->width(), 50.0);
        QTRY_COMPARE(findItem(row, u"deleteConfirm"_s)->opacity(), 1.0);
        QCOMPARE(scene.storedTodos().size(), 2);

        click(scene, button);
        QCOMPARE(ids(scene.storedTodos()), QStringList {u"b"_s});
    }

    // The counterpart to deleteNeedsTwoClicksWithinOneSecond: a second click that comes too late
    // does not delete.
    void deleteConfirmationExpiresAfterOneSecond()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s), todo(u"b"_s, u"Beta"_s)}));
        QVERIFY(scene.open());
        QQuickItem *row = rowItem(scene, u"a"_s);
        hover(scene, row);
        QQuickItem *button = findItem(row, u"deleteButton"_s);
        QVERIFY(button && button->isVisible());

        click(scene, button);
        QVERIFY(row->property("confirmingDelete").toBool());
        // Brackets the one-second limit: still asking after 900 ms, and no longer asking at most
        // 400 ms later. On a very slow machine the 900 ms may stretch past the limit.
        QTest::qWait(900);
        QVERIFY(row->property("confirmingDelete").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!row->property("confirmingDelete").toBool(), 400);
        // Back at 18, its normal width, before the next click, so that click meets the button in
        // its resting state.
        QTRY_COMPARE(button->width(), 18.0);

        // The second click only asks again.
        click(scene, button);
        QVERIFY(row->property("confirmingDelete").toBool());
        QCOMPARE(scene.storedTodos().size(), 2);
    }

    void checkboxTogglesTheRow()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s), todo(u"b"_s, u"Beta"_s)}));
        QVERIFY(scene.open());
        click(scene, findItem(rowItem(scene, u"a"_s), u"checkBox"_s));
        QVERIFY(scene.storedTodos().at(0).toObject().value(u"completed"_s).toBool());
        QCOMPARE(findItem(scene.root(), u"progressText"_s)->property("text").toString(), u"1/2 完成"_s);
        // The completed row moved below the open one and has no drag handle.
        QTRY_VERIFY(rowItem(scene, u"a"_s)->y() > rowItem(scene, u"b"_s)->y());
        hover(scene, rowItem(scene, u"a"_s));
        // The controls come with the active state, so waiting for it makes sure that the handle
        // exists and is hidden on purpose, not just absent because the row is idle.
        QTRY_VERIFY(rowItem(scene, u"a"_s)->property("active").toBool());
        QVERIFY(!findItem(rowItem(scene, u"a"_s), u"dragHandle"_s)->isVisible());
    }

    // Walks the whole path of the menu: hovering the row shows the dot, hovering the dot opens the
    // menu, and a click on a colour stores it and closes the menu.
    void priorityMenuSetsThePriority()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s), todo(u"b"_s, u"Beta"_s)}));
        QVERIFY(scene.open());
        QQuickItem *row = rowItem(scene, u"a"_s);
        hover(scene, row);
        // Searched for after the hover, since an idle row does not hold these controls.
        QQuickItem *menu = findItem(row, u"priorityMenu"_s);
        QQuickItem *dotArea = findItem(row, u"priorityDotArea"_s);
        QVERIFY(dotArea && dotArea->isVisible());
        QVERIFY(!menu->isVisible());
        hover(scene, dotArea);
        QTRY_VERIFY(menu->isVisible());
        // The open menu takes the place of the single dot.
        QVERIFY(!findItem(row, u"priorityDot"_s)->isVisible());
        // The menu may reach over the next row. Without the higher z, row b would be drawn above
        // it and could take its clicks.
        QVERIFY(row->z() > rowItem(scene, u"b"_s)->z());

        click(scene, findItem(menu, u"priorityDot_blue"_s));
        QCOMPARE(scene.storedTodos().at(0).toObject().value(u"priority"_s).toString(), u"blue"_s);
        // The pointer is still where the menu was, so picking has to close it without waiting for
        // the pointer to leave.
        QVERIFY(!menu->isVisible());
        QCOMPARE(menu->property("currentPriority").toString(), u"blue"_s);

        // Leaving the row closes everything.
        QTest::mouseMove(scene.view.get(), QPoint(140, 300));
        QTRY_VERIFY(!row->property("active").toBool());
    }

    // The toast comes first and the note is hidden after it, so that the user can read why the
    // window goes away.
    void closeButtonShowsTheToast()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s)}));
        QVERIFY(scene.open());
        QQuickItem *toast = findItem(scene.root(), u"toast"_s);
        // At rest the toast waits above the upper edge of the window; it slides down to 18 when it
        // has a message.
        QCOMPARE(toast->y(), -60.0);
        click(scene, findItem(scene.root(), u"headerButton_close"_s));
        QCOMPARE(toast->property("message").toString(), u"便签已隐藏"_s);
        // The note is hidden 300 ms later, once the toast has been seen.
        QVERIFY(scene.storedNote().value(u"visible"_s).toBool());
        QTRY_COMPARE(toast->y(), 18.0);
        // Centred across the window, whatever width the message gives it.
        QCOMPARE(toast->x(), (scene.root()->width() - toast->width()) / 2);
        QTRY_VERIFY(!scene.storedNote().value(u"visible"_s).toBool());
    }

    // The icon names end in "-dark" because the test uses the light theme, where dark icons stand
    // on a light card.
    void headerButtonsShowTheirTooltips_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("icon");
        QTest::newRow("ai") << u"ai"_s << u"AI总结"_s << u"image://assets/header-ai-dark"_s;
        QTest::newRow("plus") << u"plus"_s << u"新建待办"_s << u"image://assets/header-plus-dark"_s;
        QTest::newRow("layer") << u"layer"_s << u"层级切换"_s << u"image://assets/header-layer-normal-dark"_s;
        QTest::newRow("close") << u"close"_s << u"关闭"_s << u"image://assets/header-close-dark"_s;
    }

    void headerButtonsShowTheirTooltips()
    {
        QFETCH(QString, action);
        QFETCH(QString, tip);
        QFETCH(QString, icon);
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s)}));
        QVERIFY(scene.open());
        // Fixed here so that the expected icon does not depend on the desktop's palette.
        scene.app->updateSetting(u"noteTheme"_s, u"light"_s);
        QQuickItem *button = findItem(scene.root(), u"headerButton_"_s + action);
        QQuickItem *iconItem = findItem(button, u"headerIcon"_s);
        QCOMPARE(iconItem->property("source").toUrl(), QUrl(icon));
        QCOMPARE(iconItem->property("status").toInt(), 1); // Image.Ready: the asset was drawn
        QQuickItem *tooltip = findItem(button, u"tooltip"_s);
        QVERIFY(!tooltip->isVisible());
        hover(scene, button);
        QTRY_VERIFY(tooltip->isVisible());
        QCOMPARE(tooltip->height(), 28.0);
        const QString shown = findItem(tooltip, u"tooltipLabel"_s)->property("text").toString();
        QCOMPARE(shown, tip);
        // The tooltip opens below its button and does not cover it.
        QVERIFY(tooltip->y() >= button->height());
        // The close button's tooltip lines up with the button's right edge, where a centred one
        // could run out of the window. The others are centred on their buttons.
        if (action == u"close"_s)
            QCOMPARE(tooltip->x() + tooltip->width(), button->width());
        else
            QCOMPARE(tooltip->x(), (button->width() - tooltip->width()) / 2);
        QTest::mouseMove(scene.view.get(), QPoint(140, 300));
        QTRY_VERIFY(!tooltip->isVisible());
    }

    void addButtonAppendsAFocusedRow()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s)}));
        QVERIFY(scene.open());
        click(scene, findItem(scene.root(), u"headerButton_plus"_s));
        const QJsonArray todos = scene.storedTodos();
        QCOMPARE(texts(todos), (QStringList {u"Alpha"_s, QString()}));
        QTRY_COMPARE(focusedRowId(scene), ids(todos).at(1));
    }

    void footerShowsProgressAndCreationDate()
    {
        NoteScene scene(note(
            u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s, true), todo(u"b"_s, u"Beta"_s), todo(u"c"_s, QString())}));
        QVERIFY(scene.open());
        QCOMPARE(findItem(scene.root(), u"progressText"_s)->property("text").toString(), u"1/2 完成"_s);
        QCOMPARE(findItem(scene.root(), u"createdDateText"_s)->property("text").toString(), u"2024/6/1"_s);
    }

    // The setting is not touched at first, so the note starts out following the desktop; explicit
    // themes are then set against the opposite desktop palette.
    void themeFollowsTheSettingAndTheDesktop()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s)}));
        QVERIFY(scene.open());
        QQuickItem *card = findItem(scene.root(), u"card"_s);
        QQuickItem *close = findItem(scene.root(), u"headerButton_close"_s);
        // Both cards share the alpha 0.6, which is the default opacity of 60, and differ only in
        // their grey.
        const QColor lightCard = QColor::fromRgbF(240 / 255.0F, 240 / 255.0F, 240 / 255.0F, 0.6F);
        const QColor darkCard = QColor::fromRgbF(40 / 255.0F, 40 / 255.0F, 40 / 255.0F, 0.6F);

        // "system" follows the desktop's theme type.
        Helper::instance()->setPaletteType(Helper::DarkType);
        QVERIFY(!scene.root()->property("lightTheme").toBool());
        QVERIFY2(sameColour(colourOf(card), darkCard), describe(colourOf(card)));
        // The border is a grouped property, so it is read as an object first and its colour is
        // taken from that.
        QVERIFY2(sameColour(card->property("border").value<QObject *>()->property("color").value<QColor>(),
                            QColor::fromRgbF(1, 1, 1, 0.1F)),
                 "dark border");
        QCOMPARE(findItem(close, u"headerIcon"_s)->property("source").toUrl(),
                 QUrl(u"image://assets/header-close-light"_s));
        Helper::instance()->setPaletteType(Helper::LightType);
        QVERIFY(scene.root()->property("lightTheme").toBool());
        QVERIFY2(sameColour(colourOf(card), lightCard), describe(colourOf(card)));
        QCOMPARE(findItem(close, u"headerIcon"_s)->property("source").toUrl(),
                 QUrl(u"image://assets/header-close-dark"_s));

        // An explicit note theme wins over the desktop.
        scene.app->updateSetting(u"noteTheme"_s, u"dark"_s);
        // The desktop is still on the light palette from above, so the dark result can only come
        // from the setting.
        QVERIFY(!scene.root()->property("lightTheme").toBool());
        // The reverse case: the desktop turns dark while the setting asks for light.
        Helper::instance()->setPaletteType(Helper::DarkType);
        scene.app->updateSetting(u"noteTheme"_s, u"light"_s);
        QVERIFY(scene.root()->property("lightTheme").toBool());
    }

    // The opacity is a percentage. Values outside 0 to 100 are drawn as the nearer end, so 150
    // gives alpha 1 and -20 gives 0.
    void cardOpacityIsClamped_data()
    {
        QTest::addColumn<int>("opacity");
        QTest::addColumn<float>("alpha");
        QTest::newRow("default") << 60 << 0.6F;
        QTest::newRow("above 100") << 150 << 1.0F;
        QTest::newRow("below 0") << -20 << 0.0F;
        QTest::newRow("opaque") << 100 << 1.0F;
    }

    void cardOpacityIsClamped()
    {
        QFETCH(int, opacity);
        QFETCH(float, alpha);
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s)}));
        QVERIFY(scene.open());
        // Pins the grey to 240, so that the comparison is about the alpha.
        scene.app->updateSetting(u"noteTheme"_s, u"light"_s);
        scene.app->updateSetting(u"opacity"_s, opacity);
        const QColor fill = colourOf(findItem(scene.root(), u"card"_s));
        QVERIFY2(sameColour(fill, QColor::fromRgbF(240 / 255.0F, 240 / 255.0F, 240 / 255.0F, alpha)), describe(fill));
    }

    // In the colourful style a coloured priority tints the row, shows the stripe and colours the
    // checkbox border. In the simple style it colours the border alone.
    void priorityStylesColourTheRows_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("priority");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<bool>("stripe");
        QTest::addColumn<QColor>("checkBorder");
        // The border of a checkbox without a priority colour, as it looks in the light theme.
        const QColor muted = QColor::fromRgbF(0, 0, 0, 0.42F);
        const QColor clear = QColor::fromRgbF(0, 0, 0, 0);
        QTest::newRow("colorful red") << u"colorful"_s << u"red"_s
                                      << QColor::fromRgbF(1, 95 / 255.0F, 87 / 255.0F, 0.08F) << true
                                      << QColor(u"#ff5f57"_s);
        QTest::newRow("colorful blue") << u"colorful"_s << u"blue"_s
                                       << QColor::fromRgbF(29 / 255.0F, 140 / 255.0F, 248 / 255.0F, 0.08F) << true
                                       << QColor(u"#1d8cf8"_s);
        // Gray counts as no colour in the colourful style, and an unknown name such as "purple"
        // falls back to the same look. In the simple style gray has a border colour of its own.
        QTest::newRow("colorful gray") << u"colorful"_s << u"gray"_s << clear << false << muted;
        QTest::newRow("colorful none") << u"colorful"_s << u"none"_s << clear << false << muted;
        QTest::newRow("colorful unknown") << u"colorful"_s << u"purple"_s << clear << false << muted;
        QTest::newRow("simple green") << u"simple"_s << u"green"_s << clear << false << QColor(u"#28c840"_s);
        QTest::newRow("simple gray") << u"simple"_s << u"gray"_s << clear << false << QColor(u"#8e8e93"_s);
    }

    void priorityStylesColourTheRows()
    {
        QFETCH(QString, style);
        QFETCH(QString, priority);
        QFETCH(QColor, fill);
        QFETCH(bool, stripe);
        QFETCH(QColor, checkBorder);
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s, false, priority)}));
        QVERIFY(scene.open());
        scene.app->updateSetting(u"noteTheme"_s, u"light"_s);
        scene.app->updateSetting(u"priorityStyle"_s, style);
        // Parks the pointer on the footer. If it happened to rest on the row, the active fill
        // would hide the priority's tint.
        QTest::mouseMove(scene.view.get(), QPoint(140, 385));
        QQuickItem *row = rowItem(scene, u"a"_s);
        QTRY_VERIFY(!row->property("active").toBool());
        const QColor surface = colourOf(findItem(row, u"rowSurface"_s));
        // Two fully transparent colours look the same whatever their red, green and blue are, so
        // in that case the alpha alone decides.
        QVERIFY2(sameColour(surface, fill) || (fill.alpha() == 0 && surface.alpha() == 0), describe(surface));
        QCOMPARE(findItem(row, u"priorityStripe"_s)->isVisible(), stripe);
        QQuickItem *checkBox = findItem(row, u"checkBox"_s);
        const QColor border = checkBox->property("border").value<QObject *>()->property("color").value<QColor>();
        QVERIFY2(sameColour(border, checkBorder), describe(border));

        // Hovered rows use the active fill instead.
        hover(scene, row);
        QTRY_VERIFY(row->property("active").toBool());
        // The active fill is a black of 3 % for any priority, so a hovered red row loses its tint
        // as well.
        QVERIFY(sameColour(colourOf(findItem(row, u"rowSurface"_s)), QColor::fromRgbF(0, 0, 0, 0.03F)));
    }

    // Switching to another window has to store the edit, as the user may not come back to this
    // one.
    void deactivatingTheWindowCommitsTheEditor()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s)}));
        QVERIFY(scene.open());
        click(scene, editorOf(scene, u"a"_s));
        QTRY_COMPARE(focusedRowId(scene), u"a"_s);
        QTest::keyClick(scene.view.get(), Qt::Key_End);
        typeText(scene, "?");

        // A plain second window that takes the activation away. It is local, so it closes at the
        // end of the test.
        QWindow other;
        other.setGeometry(700, 200, 200, 200);
        other.show();
        other.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_COMPARE(texts(scene.storedTodos()), QStringList {u"Alpha?"_s});

        scene.view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(scene.view.get()));
        // Leaves time for a focus that would return late. Coming back to the window must not
        // reopen the edit.
        QTest::qWait(100);
        QVERIFY(focusedRowId(scene).isEmpty());
    }

    // A layer name that is not known shows the icon of the normal layer.
    void layerIconFollowsTheNoteLayer_data()
    {
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QString>("icon");
        QTest::newRow("top") << u"top"_s << u"layer-top"_s;
        QTest::newRow("bottom") << u"bottom"_s << u"layer-bottom"_s;
        QTest::newRow("normal") << u"normal"_s << u"layer-normal"_s;
        QTest::newRow("unknown") << u"sideways"_s << u"layer-normal"_s;
    }

    void layerIconFollowsTheNoteLayer()
    {
        QFETCH(QString, layer);
        QFETCH(QString, icon);
        QJsonObject record = note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s)});
        // Put into the record before the scene is built, so the window opens with this layer
        // instead of changing to it.
        record.insert(u"windowLayer"_s, layer);
        NoteScene scene(record);
        QVERIFY(scene.open());
        scene.app->updateSetting(u"noteTheme"_s, u"dark"_s);
        QQuickItem *button = findItem(scene.root(), u"headerButton_layer"_s);
        QCOMPARE(findItem(button, u"headerIcon"_s)->property("source").toUrl(),
                 QUrl(u"image://assets/header-"_s + icon + u"-light"_s));
    }

    // After a click the tooltip would cover what the click has just changed, so it stays away
    // until the pointer has left the button and come back.
    void layerTooltipStaysHiddenAfterAClick()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s)}));
        QVERIFY(scene.open());
        QQuickItem *button = findItem(scene.root(), u"headerButton_layer"_s);
        QQuickItem *tooltip = findItem(button, u"tooltip"_s);
        hover(scene, button);
        QTRY_VERIFY(tooltip->isVisible());
        click(scene, button);
        QVERIFY(!tooltip->isVisible());
        // Three pixels aside is still on the button: a move within it must not bring the tooltip
        // back.
        QTest::mouseMove(scene.view.get(), centreOf(button) + QPoint(3, 0));
        QVERIFY(!tooltip->isVisible());
        QTest::mouseMove(scene.view.get(), QPoint(140, 300));
        // Leaving the button lifts the suppression. Hovering again before that would find the
        // tooltip still held back.
        QTRY_VERIFY(!button->property("tipSuppressed").toBool());
        hover(scene, button);
        QTRY_VERIFY(tooltip->isVisible());
    }

    // The clicks build on one another: the layer goes to bottom, then top, then back to normal,
    // and store, toast and icon have to agree after each step.
    void layerButtonCyclesTheLayerAndSaysWhich()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s)}));
        QVERIFY(scene.open());
        scene.app->updateSetting(u"noteTheme"_s, u"light"_s);
        QQuickItem *button = findItem(scene.root(), u"headerButton_layer"_s);
        QQuickItem *toast = findItem(scene.root(), u"toast"_s);
        const QList<std::pair<QString, QString>> cycle {
            {u"bottom"_s, u"强制置底"_s}, {u"top"_s, u"强制置顶"_s}, {u"normal"_s, u"默认显示层级"_s}};
        for (const auto &[layer, message] : cycle) {
            click(scene, button);
            QCOMPARE(scene.storedNote().value(u"windowLayer"_s).toString(), layer);
            QCOMPARE(toast->property("message").toString(), message);
            QCOMPARE(findItem(button, u"headerIcon"_s)->property("source").toUrl(),
                     QUrl(u"image://assets/header-layer-"_s + layer + u"-dark"_s));
        }
    }

    // The button has to give feedback even if the summary cannot be handed over.
    void aiButtonShowsTheSummaryMessage()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s)}));
        QVERIFY(scene.open());
        QQuickItem *toast = findItem(scene.root(), u"toast"_s);
        {
            // No assistant runs here: the hand-off fails, says why in the log, and the toast
            // carries the message it returns.
            const TestSupport::WarningCollector warnings;
            click(scene, findItem(scene.root(), u"headerButton_ai"_s));
            // Warnings are tolerated during this click only, and only those that name the
            // assistant. With no warning at all the loop has nothing to check.
            for (const QString &warning : warnings.warnings())
                QVERIFY2(warning.startsWith(u"UOS AI"_s), qPrintable(warning));
        }
        // The wording depends on how the hand-off failed, so the check asks for no more than some
        // message.
        QVERIFY(!toast->property("message").toString().isEmpty());
    }

    void aLateFocusRequestKeepsWhatTheUserTyped()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s)}));
        QVERIFY(scene.open());
        click(scene, editorOf(scene, u"a"_s));
        QTRY_COMPARE(focusedRowId(scene), u"a"_s);
        QTest::keyClick(scene.view.get(), Qt::Key_End);
        typeText(scene, "12");

        // What a focus request still retrying from the window's opening does to the row.
        bool focused = false;
        // Calls the row's own QML function on a row that already has the focus; it has to report
        // success and change nothing.
        QVERIFY(QMetaObject::invokeMethod(rowItem(scene, u"a"_s), "takeFocus", Q_RETURN_ARG(bool, focused)));
        QVERIFY(focused);
        // If the call had selected the text or moved the caret, this 3 would replace the text or
        // land elsewhere, and the result would not be "Alpha123".
        typeText(scene, "3");
        QCOMPARE(editorOf(scene, u"a"_s)->property("text").toString(), u"Alpha123"_s);
    }

    void externalChangesSyncInPlaceAndKeepTyping()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s), todo(u"b"_s, u"Beta"_s)}));
        QVERIFY(scene.open());
        click(scene, editorOf(scene, u"a"_s));
        QTRY_COMPARE(focusedRowId(scene), u"a"_s);
        QTest::keyClick(scene.view.get(), Qt::Key_End);
        typeText(scene, "123");
        // Kept to compare identities: the same pointer after the change means that the editor was
        // not destroyed and made anew.
        QQuickItem *editorBefore = editorOf(scene, u"a"_s);

        // Changes row b while row a holds text that has been typed but not committed.
        scene.app->setNoteTodoPriority(scene.noteId, u"b"_s, u"red"_s);
        QCOMPARE(rowItem(scene, u"b"_s)->property("priority").toString(), u"red"_s);
        QCOMPARE(editorOf(scene, u"a"_s), editorBefore);
        QCOMPARE(focusedRowId(scene), u"a"_s);
        QCOMPARE(editorBefore->property("text").toString(), u"Alpha123"_s);

        // A new todo changes the ids: the rows are rebuilt.
        scene.app->addTodoToNote(scene.noteId, u"Gamma"_s);
        QTRY_VERIFY(rowItem(scene, ids(scene.storedTodos()).at(2)));
    }

    // Enter on the last row of a full note, or the add button, brings the new row into view,
    // though the content had not yet grown by it when the focus request ran.
    void newRowAtTheEndComesIntoView_data()
    {
        // Covers both ways to add a row, with wrapping on and off, since the setting decides how
        // high a row is.
        QTest::addColumn<bool>("enter");
        QTest::addColumn<bool>("wrapping");
        QTest::newRow("enter, wrapping") << true << true;
        QTest::newRow("enter, one line") << true << false;
        QTest::newRow("add button, wrapping") << false << true;
        QTest::newRow("add button, one line") << false << false;
    }

    void newRowAtTheEndComesIntoView()
    {
        QFETCH(bool, enter);
        QFETCH(bool, wrapping);

        QJsonArray todos;
        for (int i = 0; i < 20; ++i)
            todos.append(todo(QString::number(i), u"Todo "_s + QString::number(i)));
        NoteScene scene(note(u"n1"_s, u"Today"_s, todos));
        QVERIFY(scene.open());
        scene.app->updateSetting(u"todosWrapEnabled"_s, wrapping);
        auto *list = findItem(scene.root(), u"todoList"_s);
        QTRY_VERIFY(list->property("contentHeight").toReal() > list->height() + 200);
        // Scrolls to the end first, because the item of row 19 does not exist while the list
        // stands at the top.
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtEnd"));
        QTRY_VERIFY(rowItem(scene, u"19"_s));
        if (enter) {
            click(scene, editorOf(scene, u"19"_s));
            QTRY_COMPARE(focusedRowId(scene), u"19"_s);
            QTest::keyClick(scene.view.get(), Qt::Key_End);
            typeText(scene, "!");
            QTest::keyClick(scene.view.get(), Qt::Key_Return);
        } else {
            click(scene, findItem(scene.root(), u"headerButton_plus"_s));
        }
        const QString newId = ids(scene.storedTodos()).at(20);
        QTRY_COMPARE(focusedRowId(scene), newId);
        QQuickItem *row = rowItem(scene, newId);
        // The whole row has to lie inside the view, with half a pixel of slack for rounding. For a
        // view 300 high scrolled to 400, a row 32 high at y 668 ends at 700 and just fits.
        const auto inView = [list, row] {
            const qreal top = list->property("contentY").toReal();
            return row->y() >= top - 0.5 && row->y() + row->height() <= top + list->height() + 0.5;
        };
        QTRY_VERIFY2(inView(),
                     qPrintable(u"row %1+%2, view %3+%4"_s.arg(row->y())
                                    .arg(row->height())
                                    .arg(list->property("contentY").toReal())
                                    .arg(list->height())));
    }

    // The typing pause writes what the editor holds; the rows announce that text, and the editor
    // keeps its text, caret, focus and selection, whatever else changes in the note meanwhile.
    void typingPauseLeavesTheEditorAlone_data()
    {
        // Names what another part of the application does to the note between typing and the
        // pause; an empty value means nothing.
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("nothing else") << QString();
        QTest::newRow("another row's text") << u"text"_s;
        QTest::newRow("a row added above") << u"insert"_s;
        QTest::newRow("the row above ticked") << u"tick"_s;
    }

    void typingPauseLeavesTheEditorAlone()
    {
        QFETCH(QString, meanwhile);

        NoteScene scene(note(u"n1"_s, u"Today"_s, {todo(u"a"_s, u"Alpha"_s), todo(u"b"_s, u"Beta"_s)}));
        QVERIFY(scene.open());
        click(scene, editorOf(scene, u"b"_s));
        QTRY_COMPARE(focusedRowId(scene), u"b"_s);
        QTest::keyClick(scene.view.get(), Qt::Key_End);
        typeText(scene, "12");
        QQuickItem *editor = editorOf(scene, u"b"_s);
        // Moves the caret away from the end, so that an editor that is refilled, with its caret
        // put back at the end, would be noticed.
        QTest::keyClick(scene.view.get(), Qt::Key_Left);
        const int caret = editor->property("cursorPosition").toInt();
        // "Beta12" has six characters, so one step left from its end is 5.
        QCOMPARE(caret, 5);

        // This copy may still hold "Beta" for row b. Patching it in therefore also tests that an
        // older stored text does not overwrite what is being typed.
        QJsonArray others = scene.storedTodos();
        if (meanwhile == u"text"_s)
            others.replace(0, todo(u"a"_s, u"Alpha, changed"_s));
        else if (meanwhile == u"insert"_s)
            others.insert(0, todo(u"z"_s, u"Zeta"_s));
        else if (meanwhile == u"tick"_s)
            others.replace(0, todo(u"a"_s, u"Alpha"_s, true));
        // Replaces the whole list in one write, past the window, just as a change made elsewhere
        // would arrive.
        if (!meanwhile.isEmpty())
            QVERIFY(scene.app->notesStore().patch(scene.noteId, {{u"todos"_s, others}}));

        const auto storedB = [&scene] {
            for (const QJsonValue &value : scene.storedTodos()) {
                if (value.toObject().value(u"id"_s).toString() == u"b"_s)
                    return value.toObject().value(u"text"_s).toString();
            }
            return QString();
        };
        // No key finishes the edit in this test, so the typed text can reach the store only
        // through the typing pause.
        QTRY_COMPARE(storedB(), u"Beta12"_s);
        QTRY_COMPARE(rowItem(scene, u"b"_s)->property("text").toString(), u"Beta12"_s);
        // Still the same item, even when a row was added above or the upper row was ticked and
        // moved.
        QCOMPARE(editorOf(scene, u"b"_s), editor);
        QCOMPARE(focusedRowId(scene), u"b"_s);
        QCOMPARE(editor->property("text").toString(), u"Beta12"_s);
        QCOMPARE(editor->property("cursorPosition").toInt(), caret);
        QCOMPARE(editor->property("selectedText").toString(), QString());
        // Goes in at caret 5, between the 1 and the 2, which gives "Beta132". At the end it would
        // have been "Beta123".
        typeText(scene, "3");
        QCOMPARE(editor->property("text").toString(), u"Beta132"_s);
    }

private:
    // A member, so that it runs for the whole series of tests and not just for one of them.
    TestSupport::Compositor m_compositor;
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included after
// it for the program to link.
QTEST_MAIN(NoteWindowTest)

#include "tst_notewindow.moc"
