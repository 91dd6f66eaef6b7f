// The priority menu of a note's rows closes as the pointer, the window and the other rows ask,
// driven by real mouse events: QTest's on the scene, and the X server's (XTest) where the
// window manager takes part, as in a resize by the grip.

#include "DesktopInput.h"
#include "SceneFixtures.h"

#include <QAccessible>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace SceneFixtures;

namespace {

QQuickItem *rowItem(const NoteScene &scene, const QString &todoId)
{
    return findItem(scene.root(), u"todoRow_"_s + todoId);
}

QJsonArray someTodos(int count)
{
    QJsonArray todos;
    for (int i = 0; i < count; ++i)
        todos.append(todo(QString(QChar(u'a' + i)), u"Todo %1"_s.arg(i)));
    return todos;
}

// The ids of the rows that show as active.
QStringList activeRows(const NoteScene &scene, int count)
{
    QStringList active;
    for (int i = 0; i < count; ++i) {
        const QString id(QChar(u'a' + i));
        if (QQuickItem *row = rowItem(scene, id); row && row->property("active").toBool())
            active.append(id);
    }
    return active;
}

QStringList openMenus(const NoteScene &scene, int count)
{
    QStringList open;
    for (int i = 0; i < count; ++i) {
        const QString id(QChar(u'a' + i));
        if (QQuickItem *row = rowItem(scene, id); row && row->property("menuOpen").toBool())
            open.append(id);
    }
    return open;
}

QPoint globalCentreOf(const NoteScene &scene, const QQuickItem *item)
{
    return scene.view->mapToGlobal(centreOf(item));
}

// Points the scene's mouse at the dot of row `todoId` and waits for its menu.
bool openMenuByHover(const NoteScene &scene, const QString &todoId)
{
    QQuickItem *row = rowItem(scene, todoId);
    QTest::mouseMove(scene.view.get(), centreOf(row));
    QQuickItem *dotArea = findItem(row, u"priorityDotArea"_s);
    if (!dotArea || !dotArea->isVisible())
        return false;
    QTest::mouseMove(scene.view.get(), centreOf(dotArea));
    return QTest::qWaitFor([row] { return row->property("menuOpen").toBool(); });
}

// Gives row `todoId`'s priority dot the keyboard focus, as Tab does; null if it does not come.
QQuickItem *focusDot(const NoteScene &scene, const QString &todoId)
{
    QQuickItem *row = rowItem(scene, todoId);
    findItem(row, u"checkBox"_s)->forceActiveFocus(Qt::TabFocusReason);
    QQuickItem *dotArea = nullptr;
    if (!QTest::qWaitFor([&] { return (dotArea = findItem(row, u"priorityDotArea"_s)) != nullptr; }))
        return nullptr;
    dotArea->forceActiveFocus(Qt::TabFocusReason);
    return dotArea->hasActiveFocus() ? dotArea : nullptr;
}

// The value of the menu dot that has the keyboard focus, or empty.
QString focusedMenuDot(const NoteScene &scene)
{
    QQuickItem *focused = scene.view->activeFocusItem();
    const QString name = focused ? focused->objectName() : QString();
    return name.startsWith(u"priorityDot_"_s) ? name.mid(12) : QString();
}

} // namespace

class NoteMenuTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(u"Basic"_s); }
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void menuClosesWhenTheWindowHides()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, someTodos(3)));
        QVERIFY(scene.open());
        QVERIFY(openMenuByHover(scene, u"b"_s));

        // The pointer stays where it was: only the hiding closes the menu.
        scene.view->hide();
        QTRY_COMPARE(openMenus(scene, 3), QStringList());
    }

    void menuClosesOnAPressOutside_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("another row's text") << u"todoEditor"_s;
        QTest::newRow("the footer") << u"progressText"_s;
        QTest::newRow("the title") << u"titleField"_s;
    }

    // A press that arrives without a move before it, as from a touch screen or after the window
    // manager held the pointer, still closes the menu.
    void menuClosesOnAPressOutside()
    {
        QFETCH(QString, target);
        NoteScene scene(note(u"n1"_s, u"Today"_s, someTodos(3)));
        QVERIFY(scene.open());
        QVERIFY(openMenuByHover(scene, u"a"_s));

        QQuickItem *item
            = target == u"todoEditor"_s ? findItem(rowItem(scene, u"c"_s), target) : findItem(scene.root(), target);
        QVERIFY(item);
        QTest::mousePress(scene.view.get(), Qt::LeftButton, {}, centreOf(item));
        QTRY_COMPARE(openMenus(scene, 3), QStringList());
        QTest::mouseRelease(scene.view.get(), Qt::LeftButton, {}, centreOf(item));
        QVERIFY(!rowItem(scene, u"a"_s)->property("active").toBool());
    }

    void resizeOverTheDotsLeavesNoMenuOpen_data()
    {
        QTest::addColumn<bool>("endOnADot");
        QTest::newRow("let go on the grip") << false;
        QTest::newRow("let go on a dot") << true;
    }

    // Resizing with the grip until the window is at its smallest drags the pointer over the
    // rows' dots; none may stay open or active once the pointer is gone.
    void resizeOverTheDotsLeavesNoMenuOpen()
    {
        QFETCH(bool, endOnADot);
        NoteScene scene(note(u"n1"_s, u"Today"_s, someTodos(8)));
        QVERIFY(scene.open());
        // As the app's note windows have.
        scene.view->setMinimumSize(QSize(240, 200));
        QQuickItem *grip = findItem(scene.root(), u"resizeGrip"_s);
        const QPoint gripPoint = globalCentreOf(scene, grip);
        const QPoint topLeft = scene.view->position();

        DesktopInput::movePointer(gripPoint);
        QTest::qWait(100);
        DesktopInput::pressButton(gripPoint);
        QTest::qWait(200);
        // At the smallest size (240 × 200) the dots sit 46 px in from the right edge, one row
        // every 36 px from 62 px down.
        QList<QPoint> path;
        for (int y = 62 + 36 * 3; y >= 62; y -= 4)
            path.append(topLeft + QPoint(240 - 46, y));
        if (!endOnADot)
            path.append(topLeft + QPoint(300, 420));
        DesktopInput::moveThroughAndRelease(path, 15);
        QTRY_COMPARE(scene.view->size(), endOnADot ? QSize(240, 200) : QSize(310, 430));
        QTest::qWait(300);
        QVERIFY2(openMenus(scene, 8).size() <= 1, qPrintable(openMenus(scene, 8).join(u',')));
        QVERIFY2(activeRows(scene, 8).size() <= 1, qPrintable(activeRows(scene, 8).join(u',')));

        // Onto the text of the third row: only that row is active.
        DesktopInput::movePointer(topLeft + QPoint(100, 62 + 36 * 2));
        QTRY_COMPARE(openMenus(scene, 8), QStringList());
        QTRY_COMPARE(activeRows(scene, 8), QStringList {u"c"_s});
        // The first click after the resize reaches the rows.
        DesktopInput::click(globalCentreOf(scene, findItem(rowItem(scene, u"c"_s), u"checkBox"_s)));
        QTRY_VERIFY(scene.storedTodos().at(2).toObject().value(u"completed"_s).toBool());

        DesktopInput::movePointer(topLeft + QPoint(500, 300));
        QTRY_COMPARE(openMenus(scene, 8), QStringList());
        QTRY_COMPARE(activeRows(scene, 8), QStringList());
        DesktopInput::click(topLeft + QPoint(600, 300));
        QTest::qWait(200);
        QCOMPARE(openMenus(scene, 8), QStringList());
    }

    void keyboardDrivesTheMenu_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("backtab");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("focusOnDot");
        QTest::newRow("escape on the dot") << QList<int> {Qt::Key_Escape} << false << u"blue"_s << true;
        QTest::newRow("escape in the menu")
            << QList<int> {Qt::Key_Down, Qt::Key_Right, Qt::Key_Escape} << false << u"blue"_s << true;
        QTest::newRow("enter picks") << QList<int> {Qt::Key_Down, Qt::Key_Right, Qt::Key_Return} << false << u"green"_s
                                     << true;
        QTest::newRow("space picks") << QList<int> {Qt::Key_Up, Qt::Key_Left, Qt::Key_Space} << false << u"orange"_s
                                     << true;
        QTest::newRow("shift+tab away") << QList<int> {Qt::Key_Down} << true << u"blue"_s << false;
    }

    // Enter on the dot opens the menu, an arrow goes into it at the current colour; the arrows
    // move, Enter or Space picks, Escape closes, and the focus leaving closes it too.
    void keyboardDrivesTheMenu()
    {
        QFETCH(QList<int>, keys);
        QFETCH(bool, backtab);
        QFETCH(QString, stored);
        QFETCH(bool, focusOnDot);
        QJsonArray todos = someTodos(3);
        todos[1] = todo(u"b"_s, u"Todo 1"_s, false, u"blue"_s);
        NoteScene scene(note(u"n1"_s, u"Today"_s, todos));
        QVERIFY(scene.open());
        QQuickItem *dotArea = focusDot(scene, u"b"_s);
        QVERIFY(dotArea);
        QTest::keyClick(scene.view.get(), Qt::Key_Return);
        QTRY_COMPARE(openMenus(scene, 3), QStringList {u"b"_s});
        QCOMPARE(scene.view->activeFocusItem(), dotArea);

        for (int key : keys)
            QTest::keyClick(scene.view.get(), Qt::Key(key));
        if (backtab) {
            for (int i = 0; i < 6 && !focusedMenuDot(scene).isEmpty(); ++i)
                QTest::keyClick(scene.view.get(), Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY(focusedMenuDot(scene).isEmpty());
        }
        QTRY_COMPARE(openMenus(scene, 3), QStringList());
        QTRY_COMPARE(scene.storedTodos().at(1).toObject().value(u"priority"_s).toString(), stored);
        if (focusOnDot)
            QCOMPARE(scene.view->activeFocusItem(), dotArea);
    }

    // The dot names the current colour, for a screen reader.
    void dotNamesTheCurrentColour()
    {
        QJsonArray todos = someTodos(2);
        todos[0] = todo(u"a"_s, u"Todo 0"_s, false, u"red"_s);
        NoteScene scene(note(u"n1"_s, u"Today"_s, todos));
        QVERIFY(scene.open());
        QQuickItem *dotArea = focusDot(scene, u"a"_s);
        QVERIFY(dotArea);
        QAccessibleInterface *dotInterface = QAccessible::queryAccessibleInterface(dotArea);
        QVERIFY(dotInterface);
        const QString before = dotInterface->text(QAccessible::Name);
        QVERIFY2(before.startsWith(u"优先级："_s) && before.size() > 4, qPrintable(before));
        scene.controller->setPriority(0, u"green"_s);
        QTRY_VERIFY(dotInterface->text(QAccessible::Name) != before);
        QVERIFY(dotInterface->text(QAccessible::Name).startsWith(u"优先级："_s));

        QTest::keyClick(scene.view.get(), Qt::Key_Down);
        QTRY_COMPARE(focusedMenuDot(scene), u"green"_s);
        QAccessibleInterface *green = QAccessible::queryAccessibleInterface(scene.view->activeFocusItem());
        QVERIFY(green && green->text(QAccessible::Name).endsWith(u"（当前）"_s));
        QVERIFY(dotInterface->text(QAccessible::Name).contains(green->text(QAccessible::Name).chopped(4)));
        QVERIFY(green->state().checked);
    }

    void tickClosesTheMenu_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("opened by the pointer") << false;
        QTest::newRow("opened by the keyboard") << true;
    }

    // Ticking moves the row to the completed ones; its menu goes instead of floating where the
    // row was.
    void tickClosesTheMenu()
    {
        QFETCH(bool, byKeyboard);
        NoteScene scene(note(u"n1"_s, u"Today"_s, someTodos(3)));
        QVERIFY(scene.open());
        if (byKeyboard) {
            QVERIFY(focusDot(scene, u"a"_s));
            QTest::keyClick(scene.view.get(), Qt::Key_Down);
            QVERIFY(!focusedMenuDot(scene).isEmpty());
        } else {
            QVERIFY(openMenuByHover(scene, u"a"_s));
        }
        QTRY_COMPARE(openMenus(scene, 3), QStringList {u"a"_s});
        scene.controller->toggleTodo(0);
        QTRY_VERIFY(scene.storedTodos().at(0).toObject().value(u"completed"_s).toBool()
                    || scene.storedTodos().at(2).toObject().value(u"completed"_s).toBool());
        QTRY_COMPARE(openMenus(scene, 3), QStringList());
    }

    // Moving from one row's dot straight to another's shows one menu and one active row.
    void oneMenuAtATime()
    {
        NoteScene scene(note(u"n1"_s, u"Today"_s, someTodos(3)));
        QVERIFY(scene.open());
        QVERIFY(openMenuByHover(scene, u"a"_s));
        QTest::mouseMove(scene.view.get(), centreOf(rowItem(scene, u"b"_s)));
        QQuickItem *otherDot = findItem(rowItem(scene, u"b"_s), u"priorityDotArea"_s);
        QVERIFY(otherDot && otherDot->isVisible());
        QTest::mouseMove(scene.view.get(), centreOf(otherDot));
        QTRY_COMPARE(openMenus(scene, 3), QStringList {u"b"_s});
        QCOMPARE(activeRows(scene, 3), QStringList {u"b"_s});
    }
};

QTEST_MAIN(NoteMenuTest)
#include "tst_notemenu.moc"
