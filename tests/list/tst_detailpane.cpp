// The main window's detail pane driven with real mouse and key events: rows kept by id while
// the note changes, dragging open rows with the slot rule, deleting, adding, editing and the
// progress figures, checked against the items and notes.json.

#include "SceneFixtures.h"

#include <QAccessible>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace SceneFixtures;

namespace {

QJsonObject fourOpenAndOneDone()
{
    return note(u"n1"_s,
                u"Today"_s,
                {todo(u"a"_s, u"Alpha"_s),
                 todo(u"b"_s, u"Beta"_s),
                 todo(u"c"_s, u"Gamma"_s),
                 todo(u"d"_s, u"Delta"_s),
                 todo(u"e"_s, u"Done"_s, true)});
}

// Hovers the row `todoId`, presses its drag handle and returns the pressed point (null when
// the handle does not show).
QPoint pressHandle(const DetailScene &scene, const QString &todoId)
{
    QQuickItem *row = scene.row(todoId);
    QTest::mouseMove(scene.window, centreOf(row));
    QQuickItem *handle = findItem(row, u"dragHandle"_s);
    if (!QTest::qWaitFor([handle] { return handle->isVisible() && handle->opacity() == 1.0; }))
        return {};
    const QPoint point = centreOf(handle);
    QTest::mouseMove(scene.window, point);
    QTest::mousePress(scene.window, Qt::LeftButton, {}, point);
    return point;
}

// Moves the pressed pointer from `from` by `dy` in steps of at most 6 px, as a hand would.
QPoint moveBy(const DetailScene &scene, QPoint from, int dy)
{
    const int steps = (qAbs(dy) + 5) / 6;
    const QPoint start = from;
    for (int step = 1; step <= steps; ++step) {
        from = start + QPoint(0, dy * step / steps);
        QTest::mouseMove(scene.window, from);
    }
    return from;
}

// Types ASCII text key by key into the focused item.
void typeText(const DetailScene &scene, const char *text)
{
    for (const char *character = text; *character; ++character)
        QTest::keyClick(scene.window, *character);
}

void clickItem(const DetailScene &scene, QQuickItem *item)
{
    QTest::mouseMove(scene.window, centreOf(item));
    QTest::mouseClick(scene.window, Qt::LeftButton, {}, centreOf(item));
}

} // namespace

class DetailPaneTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(u"Basic"_s); }
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    // The dragged row takes the slot its centre lies in: a move either way needs about half a
    // step of 39.6, the target never passes the open rows, and the completed row stays put.
    // The rows either side of the half step stay a pixel off it: 22 below puts the centre
    // exactly on the boundary, where float noise in the pointer's mapping decides.
    void dragTarget_data()
    {
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("target");
        QTest::addColumn<QStringList>("order");

        const QStringList unchanged {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
        QTest::newRow("80 below") << 80 << 2 << QStringList {u"b"_s, u"c"_s, u"a"_s, u"d"_s, u"e"_s};
        QTest::newRow("2 below") << 2 << 0 << unchanged;
        QTest::newRow("3 below") << 3 << 0 << unchanged;
        QTest::newRow("21 below") << 21 << 0 << unchanged;
        QTest::newRow("23 below") << 23 << 1 << QStringList {u"b"_s, u"a"_s, u"c"_s, u"d"_s, u"e"_s};
        QTest::newRow("past the end clamps to the last open row")
            << 260 << 3 << QStringList {u"b"_s, u"c"_s, u"d"_s, u"a"_s, u"e"_s};
    }

    void dragTarget()
    {
        QFETCH(int, dy);
        QFETCH(int, target);
        QFETCH(QStringList, order);

        DetailScene scene({fourOpenAndOneDone()});
        QVERIFY(scene.open({{u"todosWrapEnabled"_s, false}}));
        QQuickItem *pane = scene.pane();
        const QPoint pressed = pressHandle(scene, u"a"_s);
        QVERIFY(!pressed.isNull());
        QCOMPARE(pane->property("draggingTodoId").toString(), u"a"_s);
        const QPoint released = moveBy(scene, pressed, dy);
        QCOMPARE(pane->property("dragTargetIndex").toInt(), target);
        // Open rows up to the target make room by one step; the completed row never moves.
        const QStringList open {u"b"_s, u"c"_s, u"d"_s};
        for (int index = 1; index <= open.size(); ++index) {
            const qreal wanted = index <= target ? -39.6 : 0.0;
            QTRY_COMPARE_REAL(scene.row(open.at(index - 1))->property("shownOffset").toReal(), wanted);
        }
        QCOMPARE(scene.row(u"e"_s)->property("shownOffset").toReal(), 0.0);

        QSignalSpy changes(scene.app, &TodoApp::notesChanged);
        QTest::mouseRelease(scene.window, Qt::LeftButton, {}, released);
        QTRY_VERIFY(pane->property("draggingTodoId").toString().isEmpty()
                    && !pane->property("committingTodoMove").toBool());
        QCOMPARE(scene.storedIds(u"n1"_s), order);
        if (target == 0)
            QCOMPARE(changes.count(), 0);
        QVERIFY(findItem(pane, u"detailTodoList"_s)->property("interactive").toBool());
        QTRY_COMPARE_REAL(scene.row(u"a"_s)->y(), target * 39.6);
        QCOMPARE(scene.row(u"e"_s)->y(), 4 * 39.6);
    }

    // The drop table: with wrapping on and off, a first row of one line or of several, the
    // dragged row's centre put on the middle of the slot of row `to` lands it there. A fixed
    // pitch put a drop among wrapped rows one slot off.
    void dropOnASlotsMiddle_data() { addDropTable(); }

    void dropOnASlotsMiddle()
    {
        QFETCH(bool, wrapping);
        QFETCH(bool, longFirst);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);

        // Five lines in the pane's width when wrapping: taller than two rows of one line.
        const QString longText = u"Call the plumber about the kitchen sink, then pick up the parcel at the post office "
                                 "and bring the old books back to the library before it closes, and water the "
                                 "plants on the balcony on the way out. Ring the garage about the car's brakes, "
                                 "book the dentist for next week and buy a present for the neighbour's birthday "
                                 "on Saturday, with a card and some flowers from the market"_s;
        const QStringList before {u"a"_s, u"b"_s, u"c"_s, u"d"_s};
        DetailScene scene({note(u"n1"_s,
                                u"Today"_s,
                                {todo(u"a"_s, longFirst ? longText : u"Alpha"_s),
                                 todo(u"b"_s, u"Beta"_s),
                                 todo(u"c"_s, u"Gamma"_s),
                                 todo(u"d"_s, u"Delta"_s),
                                 todo(u"e"_s, u"Done"_s, true)})});
        QVERIFY(scene.open({{u"todosWrapEnabled"_s, wrapping}}));
        QQuickItem *first = scene.row(u"a"_s);
        if (wrapping && longFirst)
            QTRY_VERIFY2(first->height() > 2 * 39.6, qPrintable(QString::number(first->height())));
        else
            QTRY_COMPARE(first->height(), 35.2);
        // The rows are laid out anew after the setting changed.
        QTRY_COMPARE(scene.row(u"b"_s)->y(), first->height() + 4.4);
        QQuickItem *row = scene.row(before.at(from));
        QQuickItem *slot = scene.row(before.at(to));

        const QPoint pressed = pressHandle(scene, before.at(from));
        QVERIFY(!pressed.isNull());
        // Taken as pressed: an active row's controls can narrow its text to one line more.
        const qreal height = row->height();
        const qreal centre = slot->y() + slot->height() / 2;
        const QPoint released = moveBy(scene, pressed, qRound(centre - (row->y() + height / 2)));
        QCOMPARE(scene.pane()->property("dragTargetIndex").toInt(), to);
        QTest::mouseRelease(scene.window, Qt::LeftButton, {}, released);

        QTRY_VERIFY(scene.pane()->property("draggingTodoId").toString().isEmpty()
                    && !scene.pane()->property("committingTodoMove").toBool());
        QCOMPARE(scene.storedIds(u"n1"_s), order);
        // The dropped row settles in its new slot, right below the row before it.
        if (to == 0) {
            QTRY_COMPARE(row->y(), 0.0);
        } else {
            QQuickItem *above = scene.row(order.at(to - 1));
            QTRY_COMPARE(row->y(), above->y() + above->height() + 4.4);
        }
        QCOMPARE(scene.row(u"e"_s)->property("shownOffset").toReal(), 0.0);
    }

    // A drop in a list scrolled to its end leaves the list where it was.
    void dropKeepsTheScrollPosition()
    {
        QJsonArray todos;
        for (int i = 0; i < 20; ++i)
            todos.append(todo(QString::number(i), u"Todo %1"_s.arg(i)));
        DetailScene scene({note(u"n1"_s, u"Long"_s, todos)});
        QVERIFY(scene.open({{u"todosWrapEnabled"_s, false}}));
        QQuickItem *list = scene.paneItem(u"detailTodoList"_s);
        const qreal end = list->property("contentHeight").toReal() - list->height();
        QVERIFY(end > 100);
        list->setProperty("contentY", end);
        const QPoint pressed = pressHandle(scene, u"17"_s);
        QVERIFY(!pressed.isNull());
        const QPoint released = moveBy(scene, pressed, -80);
        QCOMPARE(scene.pane()->property("dragTargetIndex").toInt(), 15);
        QTest::mouseRelease(scene.window, Qt::LeftButton, {}, released);
        QTRY_VERIFY(scene.pane()->property("draggingTodoId").toString().isEmpty()
                    && !scene.pane()->property("committingTodoMove").toBool());
        QCOMPARE(scene.storedIds(u"n1"_s).indexOf(u"17"_s), 15);
        QTRY_COMPARE_REAL(scene.row(u"17"_s)->y(), 15 * 39.6);
        QCOMPARE(list->property("contentY").toReal(), end);
    }

    // A completed row has no handle: a press where it would be starts nothing.
    void completedRowHandleDoesNothing()
    {
        DetailScene scene({fourOpenAndOneDone()});
        QVERIFY(scene.open({{u"todosWrapEnabled"_s, false}}));
        QQuickItem *row = scene.row(u"e"_s);
        QTest::mouseMove(scene.window, centreOf(row));
        QTRY_VERIFY(row->property("active").toBool());
        QQuickItem *handle = findItem(row, u"dragHandle"_s);
        QVERIFY(!handle->isVisible());
        const QPoint point = centreOf(handle);
        QTest::mousePress(scene.window, Qt::LeftButton, {}, point);
        QTest::mouseMove(scene.window, point - QPoint(0, 80));
        QCOMPARE(scene.pane()->property("draggingTodoId").toString(), QString());
        QTest::mouseRelease(scene.window, Qt::LeftButton, {}, point - QPoint(0, 80));
        QCOMPARE(scene.storedIds(u"n1"_s), (QStringList {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}));
    }

    // Another window changing the same note leaves the row being typed in, its focus and its
    // caret alone, whether the change updates rows in place or moves one.
    void changeElsewhereKeepsTheEditor_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("priority of another row") << u"priority"_s;
        QTest::newRow("another row ticked") << u"toggle"_s;
        QTest::newRow("a row added") << u"add"_s;
    }

    void changeElsewhereKeepsTheEditor()
    {
        QFETCH(QString, change);

        DetailScene scene({fourOpenAndOneDone()});
        QVERIFY(scene.open({{u"todosWrapEnabled"_s, false}}));
        QQuickItem *editor = scene.editor(u"c"_s);
        clickItem(scene, editor);
        QTRY_VERIFY(editor->hasActiveFocus());
        QTest::keyClick(scene.window, Qt::Key_End);
        typeText(scene, "xy");
        QTest::keyClick(scene.window, Qt::Key_Left);
        const int caret = editor->property("cursorPosition").toInt();
        QCOMPARE(caret, 6);

        if (change == u"priority")
            scene.app->setNoteTodoPriority(u"n1"_s, u"a"_s, u"red"_s);
        else if (change == u"toggle")
            scene.app->toggleNoteTodo(u"n1"_s, u"a"_s);
        else
            QVERIFY(!scene.app->addTodoToNote(u"n1"_s, u"Epsilon"_s).isEmpty());

        QCOMPARE(scene.editor(u"c"_s), editor);
        QVERIFY(editor->hasActiveFocus());
        QCOMPARE(editor->property("text").toString(), u"Gammaxy"_s);
        QCOMPARE(editor->property("cursorPosition").toInt(), caret);
        QCOMPARE(scene.root()->property("activeTodoEdit").value<QQuickItem *>(), editor);
    }

    // What is typed reaches notes.json once the typing pauses, with the editor as it was: the
    // focus, the text, the caret and no selection; and the app's end stores what came after.
    // The add field hands its text over only then.
    void typingIsStoredWithoutDisturbingTheEditor_data()
    {
        QTest::addColumn<QString>("editing");
        QTest::addColumn<QString>("stored");
        QTest::newRow("todo") << u"todoEditor_c"_s << u"Gammaxy"_s;
        QTest::newRow("title") << u"detailTitleEditor"_s << u"Todayxy"_s;
        QTest::newRow("add field") << u"addTodoField"_s << QString();
    }

    void typingIsStoredWithoutDisturbingTheEditor()
    {
        QFETCH(QString, editing);
        QFETCH(QString, stored);

        DetailScene scene({fourOpenAndOneDone()});
        QVERIFY(scene.open({{u"todosWrapEnabled"_s, false}}));
        const auto storedText = [&] {
            const QJsonObject note = scene.storedNote(u"n1"_s);
            if (editing == u"detailTitleEditor"_s)
                return note.value(u"title"_s).toString();
            const QJsonArray todos = note.value(u"todos"_s).toArray();
            return todos.at(editing == u"todoEditor_c"_s ? 2 : todos.size() - 1).toObject().value(u"text"_s).toString();
        };
        QQuickItem *editor = scene.paneItem(editing);
        clickItem(scene, editor);
        QTRY_VERIFY(editor->hasActiveFocus());
        QTest::keyClick(scene.window, Qt::Key_End);
        typeText(scene, "xy");
        QTest::keyClick(scene.window, Qt::Key_Left);
        const QString typed = editor->property("text").toString();
        const int caret = editor->property("cursorPosition").toInt();

        if (!stored.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(storedText(), stored, 10000);
            QCOMPARE(scene.paneItem(editing), editor);
            QVERIFY(editor->hasActiveFocus());
            QCOMPARE(editor->property("text").toString(), typed);
            QCOMPARE(editor->property("cursorPosition").toInt(), caret);
            QCOMPARE(editor->property("selectedText").toString(), QString());
        }
        typeText(scene, "z");
        scene.app->commitOpenEdits();
        const QString last = typed.left(caret) + u"z"_s + typed.mid(caret);
        QCOMPARE(storedText(), last);
        if (stored.isEmpty())
            QCOMPARE(editor->property("text").toString(), QString());
    }

    // Another note is shown with rows of its own, even where the todo ids are the same; what
    // was being typed, in a todo or in the title, is stored in the note it was typed in.
    void selectingAnotherNoteRebuildsRows_data()
    {
        QTest::addColumn<QString>("editing");
        QTest::newRow("todo") << u"todoEditor_a"_s;
        QTest::newRow("title") << u"detailTitleEditor"_s;
    }

    void selectingAnotherNoteRebuildsRows()
    {
        QFETCH(QString, editing);

        DetailScene scene({note(u"n1"_s, u"First"_s, {todo(u"a"_s, u"One"_s), todo(u"b"_s, u"Two"_s)}),
                           note(u"n2"_s, u"Second"_s, {todo(u"a"_s, u"Uno"_s), todo(u"b"_s, u"Dos"_s)})});
        QVERIFY(scene.open({{u"todosWrapEnabled"_s, false}}));
        const QString first = scene.root()->property("selectedNoteId").toString();
        const QString second = first == u"n1"_s ? u"n2"_s : u"n1"_s;
        const auto firstTodoText = [&scene](const QString &noteId) {
            return scene.storedNote(noteId).value(u"todos"_s).toArray().at(0).toObject().value(u"text"_s).toString();
        };
        const QString firstTitle = scene.storedNote(first).value(u"title"_s).toString();
        const QString secondText = firstTodoText(second);
        QPointer<QQuickItem> oldRow = scene.row(u"a"_s);
        QQuickItem *editor = scene.paneItem(editing);
        clickItem(scene, editor);
        QTRY_VERIFY(editor->hasActiveFocus());
        QTest::keyClick(scene.window, Qt::Key_End);
        typeText(scene, "!");

        clickItem(scene, scene.item(u"noteRow_"_s + second));
        QCOMPARE(scene.root()->property("selectedNoteId").toString(), second);
        if (editing == u"detailTitleEditor"_s)
            QCOMPARE(scene.storedNote(first).value(u"title"_s).toString(), firstTitle + u"!"_s);
        else
            QVERIFY(firstTodoText(first).endsWith(u"!"_s));
        QCOMPARE(firstTodoText(second), secondText);
        QCOMPARE(scene.storedNote(second).value(u"title"_s).toString(), second == u"n2"_s ? u"Second"_s : u"First"_s);
        QTRY_VERIFY(oldRow.isNull() || scene.row(u"a"_s) != oldRow);
        QTRY_COMPARE(scene.editor(u"a"_s)->property("text").toString(), secondText);
        QCOMPARE(scene.paneItem(u"detailTitleEditor"_s)->property("text").toString(),
                 second == u"n2"_s ? u"Second"_s : u"First"_s);
    }

    // The delete button deletes on a second click within 1000 ms; later it only confirms again.
    void twoClickDelete_data()
    {
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("second click at once") << 100 << true;
        QTest::newRow("second click after the confirmation ended") << 1300 << false;
    }

    void twoClickDelete()
    {
        QFETCH(int, pauseMs);
        QFETCH(bool, deleted);

        DetailScene scene({fourOpenAndOneDone()});
        QVERIFY(scene.open({{u"todosWrapEnabled"_s, false}}));
        QQuickItem *row = scene.row(u"b"_s);
        QTest::mouseMove(scene.window, centreOf(row));
        QQuickItem *button = findItem(row, u"deleteButton"_s);
        QTRY_VERIFY(button->isVisible() && button->opacity() == 1.0);
        QQuickItem *actions = findItem(row, u"rowActions"_s);
        clickItem(scene, button);
        QVERIFY(actions->property("confirmingDelete").toBool());
        QTRY_COMPARE(button->width(), 50.0);
        QTest::qWait(pauseMs);
        // Past 1000 ms the button is back to its icon.
        QCOMPARE(actions->property("confirmingDelete").toBool(), pauseMs < 1000);
        clickItem(scene, button);
        QCOMPARE(scene.storedIds(u"n1"_s).contains(u"b"_s), !deleted);
        if (deleted)
            QTRY_VERIFY(!scene.row(u"b"_s));
        else
            QVERIFY(actions->property("confirmingDelete").toBool());
    }

    // Enter in the add field appends the trimmed text and empties the field; blank text does nothing.
    void addField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("spaces only") << u"   "_s << QString();
        QTest::newRow("word with spaces") << u"  milk "_s << u"milk"_s;
    }

    void addField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);

        DetailScene scene({fourOpenAndOneDone()});
        QVERIFY(scene.open({{u"todosWrapEnabled"_s, false}}));
        QQuickItem *field = scene.paneItem(u"addTodoField"_s);
        clickItem(scene, scene.paneItem(u"addTodoBox"_s));
        QTRY_VERIFY(field->hasActiveFocus());
        QSignalSpy changes(scene.app, &TodoApp::notesChanged);
        typeText(scene, typed.toLatin1().constData());
        QTest::keyClick(scene.window, Qt::Key_Return);
        const QJsonArray todos = scene.storedNote(u"n1"_s).value(u"todos"_s).toArray();
        if (stored.isEmpty()) {
            QCOMPARE(changes.count(), 0);
            QCOMPARE(todos.size(), 5);
            QCOMPARE(field->property("text").toString(), typed);
        } else {
            QCOMPARE(todos.size(), 6);
            QCOMPARE(todos.at(5).toObject().value(u"text"_s).toString(), stored);
            QCOMPARE(field->property("text").toString(), QString());
            QTRY_COMPARE(findItem(scene.pane(), u"progressText"_s)->property("text").toString(), u"已完成 1 / 6"_s);
        }
        QVERIFY(field->hasActiveFocus());
    }

    // Enter commits and moves to the add field, with wrapping too; with wrapping Shift+Enter
    // breaks the line, as in a note window, and the text is committed when the editor loses the
    // focus. Without wrapping Shift+Enter is Enter.
    void enterInTodoEditor_data()
    {
        QTest::addColumn<bool>("wrapping");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("one line") << false << Qt::KeyboardModifiers();
        QTest::newRow("one line, shift") << false << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("wrapping") << true << Qt::KeyboardModifiers();
        QTest::newRow("wrapping, shift") << true << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }

    void enterInTodoEditor()
    {
        QFETCH(bool, wrapping);
        QFETCH(Qt::KeyboardModifiers, modifiers);

        DetailScene scene({fourOpenAndOneDone()});
        QVERIFY(scene.open({{u"todosWrapEnabled"_s, wrapping}}));
        QQuickItem *editor = scene.editor(u"b"_s);
        clickItem(scene, editor);
        QTRY_VERIFY(editor->hasActiveFocus());
        QTest::keyClick(scene.window, Qt::Key_End);
        typeText(scene, "1");
        QTest::keyClick(scene.window, Qt::Key_Return, modifiers);
        typeText(scene, "2");
        const auto storedText = [&scene] {
            return scene.storedNote(u"n1"_s).value(u"todos"_s).toArray().at(1).toObject().value(u"text"_s).toString();
        };
        if (!wrapping || modifiers == Qt::NoModifier) {
            QCOMPARE(storedText(), u"Beta1"_s);
            QVERIFY(scene.paneItem(u"addTodoField"_s)->hasActiveFocus());
            QCOMPARE(scene.paneItem(u"addTodoField"_s)->property("text").toString(), u"2"_s);
            return;
        }
        QVERIFY(editor->hasActiveFocus());
        QCOMPARE(storedText(), u"Beta"_s);
        QTest::keyClick(scene.window, Qt::Key_Escape);
        QVERIFY(!editor->hasActiveFocus());
        QCOMPARE(storedText(), u"Beta1\n2"_s);
        QVERIFY(scene.root()->property("activeTodoEdit").value<QQuickItem *>() == nullptr);
    }

    // A long todo shows its start until its editor takes the focus; editing it keeps it whole.
    void longTodoIsShortenedUntilEdited_data() { enterInTodoEditor_data(); }

    void longTodoIsShortenedUntilEdited()
    {
        QFETCH(bool, wrapping);

        const QString text = QString(5000, u'x') + u"end"_s;
        DetailScene scene({note(u"n1"_s, u"Today"_s, {todo(u"a"_s, text), todo(u"b"_s, u"Beta"_s)})});
        QVERIFY(scene.open({{u"todosWrapEnabled"_s, wrapping}}));
        QQuickItem *editor = scene.editor(u"a"_s);
        const QString shown = editor->property("text").toString();
        QVERIFY2(shown.size() < 2100 && shown.endsWith(u'…'), qPrintable(QString::number(shown.size())));
        // One line reaches far past the window: a click near its start.
        QTest::mouseClick(
            scene.window, Qt::LeftButton, {}, editor->mapToScene(QPointF(20, editor->height() / 2)).toPoint());
        QTRY_VERIFY(editor->hasActiveFocus());
        QCOMPARE(editor->property("text").toString(), text);
        QTest::keyClick(scene.window, Qt::Key_Escape);
        QVERIFY(!editor->hasActiveFocus());
        QCOMPARE(editor->property("text").toString(), shown);
        QCOMPARE(scene.storedNote(u"n1"_s).value(u"todos"_s).toArray().at(0).toObject().value(u"text"_s).toString(),
                 text);
    }

    // The progress text, bar and priority count of the selected note.
    void progress_data()
    {
        QTest::addColumn<QJsonArray>("todos");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<qreal>("share");
        QTest::addColumn<QString>("priorities");

        QTest::newRow("no todos") << QJsonArray() << u"已完成 0 / 0"_s << 0.0 << u"优先 0 项"_s;
        QTest::newRow("only open colour priorities count") << QJsonArray {todo(u"a"_s, u"A"_s, false, u"red"_s),
                                                                          todo(u"b"_s, u"B"_s, true, u"red"_s),
                                                                          todo(u"c"_s, u"C"_s, false, u"gray"_s),
                                                                          todo(u"d"_s, u"D"_s, false, u"none"_s),
                                                                          todo(u"e"_s, u"E"_s, false),
                                                                          todo(u"f"_s, u"F"_s, false, u"green"_s)}
                                                           << u"已完成 1 / 6"_s << 1.0 / 6 << u"优先 2 项"_s;
    }

    void progress()
    {
        QFETCH(QJsonArray, todos);
        QFETCH(QString, progress);
        QFETCH(qreal, share);
        QFETCH(QString, priorities);

        DetailScene scene({note(u"n1"_s, u"Figures"_s, todos)});
        QVERIFY(scene.open());
        QCOMPARE(scene.paneItem(u"progressText"_s)->property("text").toString(), progress);
        QCOMPARE(scene.paneItem(u"priorityCountText"_s)->property("text").toString(), priorities);
        QQuickItem *track = scene.paneItem(u"progressTrack"_s);
        QVERIFY(track->width() > 0);
        QCOMPARE(scene.paneItem(u"progressFill"_s)->width(), track->width() * share);
    }

    // A title or todo that looks like markup shows literally, also with the search term marked.
    void markupShowsLiterally()
    {
        const QString markup = u"<img src=\"file:///etc/hostname\">"_s;
        DetailScene scene({note(u"n1"_s, markup, {todo(u"a"_s, markup)})});
        QVERIFY(scene.open({{u"todosWrapEnabled"_s, false}}));
        QCOMPARE(scene.paneItem(u"detailTitleEditor"_s)->property("text").toString(), markup);
        scene.root()->setProperty("searchTerm", u"img"_s);
        QQuickItem *title = scene.paneItem(u"detailTitleHighlight"_s);
        QQuickItem *label = findItem(scene.row(u"a"_s), u"todoHighlight"_s);
        QTRY_VERIFY(title->isVisible() && label->isVisible());
        for (QQuickItem *item : {title, label}) {
            const QString shown = item->property("text").toString();
            QVERIFY2(shown.startsWith(u"&lt;"_s) && !shown.contains(u"<img"_s), qPrintable(shown));
        }
    }

    // Enter in the title stores it trimmed; the stored title comes back once editing ends.
    void titleEditing()
    {
        DetailScene scene({fourOpenAndOneDone()});
        QVERIFY(scene.open());
        QQuickItem *title = scene.paneItem(u"detailTitleEditor"_s);
        clickItem(scene, title);
        QTRY_VERIFY(title->hasActiveFocus());
        QTest::keyClick(scene.window, Qt::Key_A, Qt::ControlModifier);
        typeText(scene, "  Plans  ");
        QTest::keyClick(scene.window, Qt::Key_Return);
        QCOMPARE(scene.storedNote(u"n1"_s).value(u"title"_s).toString(), u"Plans"_s);
        QCOMPARE(title->property("text").toString(), u"  Plans  "_s);
        clickItem(scene, scene.paneItem(u"progressText"_s));
        QTRY_VERIFY(!title->hasActiveFocus());
        QCOMPARE(title->property("text").toString(), u"Plans"_s);
    }

    // The priority menu opens from the dot's zone and stores the colour picked in it.
    void priorityMenu()
    {
        DetailScene scene({fourOpenAndOneDone()});
        QVERIFY(scene.open({{u"todosWrapEnabled"_s, false}}));
        QQuickItem *row = scene.row(u"b"_s);
        QTest::mouseMove(scene.window, centreOf(row));
        QTRY_VERIFY(findItem(row, u"priorityDotArea"_s));
        QQuickItem *zone = findItem(row, u"priorityDotArea"_s);
        QTRY_VERIFY(zone->isVisible());
        QTest::mouseMove(scene.window, centreOf(zone));
        QPointer<QQuickItem> menu = findItem(row, u"priorityMenu"_s);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(row->z(), 20.0);
        QVERIFY(!findItem(row, u"priorityStripe"_s)->isVisible());
        clickItem(scene, findItem(menu, u"priorityDot_red"_s));
        QCOMPARE(scene.storedNote(u"n1"_s).value(u"todos"_s).toArray().at(1).toObject().value(u"priority"_s).toString(),
                 u"red"_s);
        QCOMPARE(menu->property("currentPriority").toString(), u"red"_s);
        QVERIFY(findItem(row, u"priorityStripe"_s)->isVisible());
        QCOMPARE(scene.paneItem(u"priorityCountText"_s)->property("text").toString(), u"优先 1 项"_s);
        QTest::mouseMove(scene.window, centreOf(scene.paneItem(u"progressText"_s)));
        // The controls go with the row's hover, the menu with them.
        QTRY_VERIFY(menu.isNull() || !menu->isVisible());
    }

    void tickClosesTheMenu_data()
    {
        QTest::addColumn<bool>("recolourFirst");
        QTest::newRow("menu open") << false;
        QTest::newRow("after a new colour") << true;
    }

    // Ticking the row moves it among the completed ones; its menu goes with the move instead of
    // staying open at the row's new place, and a press elsewhere finds nothing to close.
    void tickClosesTheMenu()
    {
        QFETCH(bool, recolourFirst);
        DetailScene scene({fourOpenAndOneDone()});
        QVERIFY(scene.open({{u"todosWrapEnabled"_s, false}}));
        QQuickItem *row = scene.row(u"b"_s);
        QTest::mouseMove(scene.window, centreOf(row));
        QTRY_VERIFY(findItem(row, u"priorityDotArea"_s));
        QQuickItem *zone = findItem(row, u"priorityDotArea"_s);
        QTRY_VERIFY(zone->isVisible());
        QTest::mouseMove(scene.window, centreOf(zone));
        QTRY_VERIFY(row->property("menuOpen").toBool());
        if (recolourFirst) {
            scene.app->setNoteTodoPriority(u"n1"_s, u"b"_s, u"red"_s);
            QTRY_COMPARE(findItem(row, u"priorityMenu"_s)->property("currentPriority").toString(), u"red"_s);
            QVERIFY(row->property("menuOpen").toBool());
        }
        scene.app->toggleNoteTodo(u"n1"_s, u"b"_s);
        QTRY_VERIFY(row->property("completed").toBool());
        const QStringList ids {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
        const auto openMenus = [&] {
            QStringList open;
            for (const QString &id : ids) {
                if (QQuickItem *item = scene.row(id); item && item->property("menuOpen").toBool())
                    open.append(id);
            }
            return open;
        };
        QTRY_COMPARE(openMenus(), QStringList());
        QTest::mouseMove(scene.window, centreOf(scene.paneItem(u"progressText"_s)));
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, centreOf(scene.paneItem(u"progressText"_s)));
        QTRY_COMPARE(openMenus(), QStringList());
    }

    // A screen reader meets each todo as editable text named by it, beside a named check box.
    void rowsAreNamedForScreenReaders()
    {
        DetailScene scene({fourOpenAndOneDone()});
        QVERIFY(scene.open());
        const QList<std::pair<QString, QString>> rows {{u"a"_s, u"Alpha"_s}, {u"e"_s, u"Done"_s}};
        for (const auto &[id, text] : rows) {
            QAccessibleInterface *editor = QAccessible::queryAccessibleInterface(scene.editor(id));
            QVERIFY(editor);
            QCOMPARE(editor->role(), QAccessible::EditableText);
            QCOMPARE(editor->text(QAccessible::Name), text);
            QVERIFY(editor->state().editable);
            QAccessibleInterface *box = QAccessible::queryAccessibleInterface(findItem(scene.row(id), u"checkBox"_s));
            QVERIFY(box);
            QCOMPARE(box->role(), QAccessible::CheckBox);
            QCOMPARE(box->text(QAccessible::Name), text);
            QVERIFY(box->state().checkable);
            QCOMPARE(bool(box->state().checked), id == u"e"_s);
        }
    }

    // The note actions hand the note to the scene's calendar chooser and delete dialog.
    void noteActions_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("dialogTitle");

        QTest::newRow("titled") << u"Plans"_s << u"Plans"_s;
        QTest::newRow("empty title") << QString() << u"无标题"_s;
    }

    void noteActions()
    {
        QFETCH(QString, title);
        QFETCH(QString, dialogTitle);

        DetailScene scene({note(u"n1"_s, title, {todo(u"a"_s, u"Alpha"_s)})});
        QVERIFY(scene.open());
        clickItem(scene, scene.paneItem(u"deleteNoteButton"_s));
        QCOMPARE(scene.root()->property("contextDeleteNoteId").toString(), u"n1"_s);
        QCOMPARE(scene.root()->property("contextDeleteNoteTitle").toString(), dialogTitle);
        QObject *deleteDialog = scene.root()->findChild<QObject *>(u"deleteDialog"_s);
        QVERIFY(deleteDialog);
        QTRY_VERIFY(deleteDialog->property("opened").toBool());
        QTest::keyClick(scene.window, Qt::Key_Escape);
        QTRY_VERIFY(!deleteDialog->property("visible").toBool());

        clickItem(scene, scene.paneItem(u"calendarButton"_s));
        QObject *dateDialog = scene.root()->findChild<QObject *>(u"syncDateDialog"_s);
        QVERIFY(dateDialog);
        QTRY_VERIFY(dateDialog->property("opened").toBool());
        QCOMPARE(dateDialog->property("pendingNoteId").toString(), u"n1"_s);
        // A scene torn down with the chooser still open leaves objects behind for the leak checker.
        QTest::keyClick(scene.window, Qt::Key_Escape);
        QTRY_VERIFY(!dateDialog->property("visible").toBool());
    }

    // "在桌面显示" opens the note's window and lights up while it shows; a second click hides it.
    void desktopButton()
    {
        DetailScene scene({fourOpenAndOneDone()});
        QVERIFY(scene.open());
        QQuickItem *button = scene.paneItem(u"desktopButton"_s);
        QVERIFY(!button->property("active").toBool());
        clickItem(scene, button);
        QTRY_VERIFY(button->property("active").toBool());
        QVERIFY(scene.app->noteWindows().isNoteWindowVisible(u"n1"_s));
        scene.window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(scene.window));
        clickItem(scene, button);
        QTRY_VERIFY(!button->property("active").toBool());
        QVERIFY(!scene.app->noteWindows().isNoteWindowVisible(u"n1"_s));
    }

    // A tap on the list beside the rows ends the edit of a todo, which is then stored.
    void tapOnTheListEndsTheEdit()
    {
        DetailScene scene({fourOpenAndOneDone()});
        QVERIFY(scene.open({{u"todosWrapEnabled"_s, false}}));
        QQuickItem *editor = scene.editor(u"a"_s);
        clickItem(scene, editor);
        QTRY_VERIFY(editor->hasActiveFocus());
        QTest::keyClick(scene.window, Qt::Key_End);
        typeText(scene, "!");
        QQuickItem *list = scene.paneItem(u"detailTodoList"_s);
        const QPoint below = list->mapToScene(QPointF(list->width() / 2, list->height() - 20)).toPoint();
        QTest::mouseMove(scene.window, below);
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, below);
        QTRY_VERIFY(!editor->hasActiveFocus());
        QCOMPARE(scene.storedNote(u"n1"_s).value(u"todos"_s).toArray().at(0).toObject().value(u"text"_s).toString(),
                 u"Alpha!"_s);
        QVERIFY(scene.root()->property("activeTodoEdit").value<QQuickItem *>() == nullptr);
    }

    // When the search leaves no note to select, only the empty state shows.
    void emptyState()
    {
        DetailScene scene({fourOpenAndOneDone()});
        QVERIFY(scene.open());
        QVERIFY(scene.paneItem(u"detailContent"_s)->isVisible());
        QVERIFY(!scene.paneItem(u"detailEmptyState"_s)->isVisible());
        clickItem(scene, scene.item(u"searchField"_s));
        typeText(scene, "zzz");
        QTRY_COMPARE(scene.root()->property("selectedNoteId").toString(), QString());
        QVERIFY(!scene.paneItem(u"detailContent"_s)->isVisible());
        QVERIFY(scene.paneItem(u"detailEmptyState"_s)->isVisible());
        QCOMPARE(scene.pane()->property("detailTodosModel").value<QObject *>()->property("count").toInt(), 0);
    }

    // The readability glass shows only with a visible right panel.
    void readabilityGlass_data()
    {
        QTest::addColumn<double>("opacity");
        QTest::addColumn<bool>("shown");
        QTest::newRow("none") << 0.0 << false;
        QTest::newRow("some") << 0.3 << true;
    }

    void readabilityGlass()
    {
        QFETCH(double, opacity);
        QFETCH(bool, shown);

        DetailScene scene({fourOpenAndOneDone()});
        QVERIFY(scene.open({{u"mainRightPanelOpacity"_s, opacity}}));
        QCOMPARE(scene.paneItem(u"readabilityGlass"_s)->isVisible(), shown);
    }

    // The title's menu offers what can be done now, and the title has the focus once it closes.
    void titleMenu()
    {
        DetailScene scene({fourOpenAndOneDone()});
        QVERIFY(scene.open());
        QQuickItem *title = scene.paneItem(u"detailTitleEditor"_s);
        QTest::mouseMove(scene.window, centreOf(title));
        QTest::mouseClick(scene.window, Qt::RightButton, {}, centreOf(title));
        QObject *menu = scene.window->findChild<QObject *>(u"titleContextMenu"_s);
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        const auto enabled = [&scene](const QString &name) {
            QQuickItem *item = findItem(scene.window->contentItem(), name);
            if (!item)
                item = scene.window->findChild<QQuickItem *>(name);
            return item && item->isEnabled();
        };
        QVERIFY(!enabled(u"titleMenuCopy"_s));
        QVERIFY(!enabled(u"titleMenuCut"_s));
        QVERIFY(enabled(u"titleMenuSelectAll"_s));
        QVERIFY(!enabled(u"titleMenuUndo"_s));
        QQuickItem *selectAll = scene.window->findChild<QQuickItem *>(u"titleMenuSelectAll"_s);
        clickItem(scene, selectAll);
        QTRY_VERIFY(!menu->property("visible").toBool());
        QTRY_VERIFY(title->hasActiveFocus());
        QCOMPARE(title->property("selectedText").toString(), u"Today"_s);
        QTest::mouseClick(scene.window, Qt::RightButton, {}, centreOf(title));
        QTRY_VERIFY(menu->property("opened").toBool());
        QVERIFY(enabled(u"titleMenuCopy"_s));
        QVERIFY(enabled(u"titleMenuCut"_s));
        QTest::keyClick(scene.window, Qt::Key_Escape);
        QTRY_VERIFY(title->hasActiveFocus());
    }
};

QTEST_MAIN(DetailPaneTest)
#include "tst_detailpane.moc"
