// The settings window and the tool kit's controls as a screen reader and a keyboard user meet
// them: the accessible interfaces the AT-SPI bridge serves (role, name, actions), pressed
// through their action interface, and the Tab chain driven by key events only.

#include "SettingsScene.h"
#include "TestMain.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>

using namespace SettingsScene;

namespace {

// Null goes in and null comes out, so callers can pass the result of a name lookup unchecked. Qt
// also answers null for an object it has no accessible interface for. The interface stays owned by
// Qt's cache and must not be deleted here.
QAccessibleInterface *accessibleOf(QObject *object)
{
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

// An empty list covers three cases alike: no object, no accessible interface, or an interface
// without actions.
QStringList actionsOf(QObject *object)
{
    QAccessibleInterface *interface = accessibleOf(object);
    QAccessibleActionInterface *actions = interface ? interface->actionInterface() : nullptr;
    return actions ? actions->actionNames() : QStringList();
}

// Presses `object` as a screen reader does; false when it offers no press.
bool press(QObject *object)
{
    QAccessibleInterface *interface = accessibleOf(object);
    QAccessibleActionInterface *actions = interface ? interface->actionInterface() : nullptr;
    // The name is looked up first because doAction reports nothing back. A true result means only
    // that the action was sent, so callers still have to check its effect.
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

// The roles accepted for something a user can operate. A new kind of control on a settings page
// needs its role added here, or the Tab chain test rejects it.
bool isControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PageTab:
    case QAccessible::Slider:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
        return true;
    default:
        return false;
    }
}

// The items that Tab visits from the window's first one until the chain comes back round.
QList<QQuickItem *> tabChain(const Scene &scene)
{
    QList<QQuickItem *> chain;
    // The first Tab moves away from the item that has the focus now, so that item comes last: with
    // the focus on navButton2, the chain starts at whatever follows it and ends with navButton2.
    // The bound of 80 ends the loop should the focus never repeat.
    for (int step = 0; step < 80; ++step) {
        QTest::keyClick(scene.view(), Qt::Key_Tab);
        QQuickItem *focused = scene.view()->activeFocusItem();
        // A repeated item means the chain has closed. The focus then rests on the first item of
        // the list, which later Tab walks start from.
        if (!focused || chain.contains(focused))
            break;
        chain.append(focused);
    }
    return chain;
}

// Where `item` is drawn relative to the window's content.
QRectF sceneRect(const QQuickItem *item)
{
    // Scene coordinates make items with different parents comparable, and they change when the
    // page scrolls.
    return item->mapRectToScene(item->boundingRect());
}

// Gives `target` the keyboard focus by Tab alone; false when Tab never reaches it.
bool tabTo(const Scene &scene, const QQuickItem *target)
{
    // A null target gives false without sending a key, and a target that already has the focus
    // gives true without sending one. Tab only goes forward, so reaching an earlier control means
    // going round the whole chain.
    for (int step = 0; target && step < 80; ++step) {
        if (scene.view()->activeFocusItem() == target)
            return true;
        QTest::keyClick(scene.view(), Qt::Key_Tab);
    }
    return false;
}

// The name is looked up once, before the first key. An unknown name becomes a null target and so
// returns false.
bool tabTo(const Scene &scene, const QString &name)
{
    return tabTo(scene, scene.item(name));
}

// The tool kit's buttons in a window of their own, each counting its clicks.
const char toolkitScene[] = R"(
import QtQuick
import org.deepin.dtk 1.0 as D

D.ApplicationWindow {
    width: 400
    height: 240
    visible: true
    property int clicks: 0

    D.TitleBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
    }
    Row {
        y: 60
        D.Button { objectName: "button"; text: "马上同步"; onClicked: clicks++ }
        D.IconButton { objectName: "iconButton"; text: "上个月"; icon.name: "arrow_ordinary_left"; onClicked: clicks++ }
        D.RecommandButton { objectName: "recommandButton"; text: "确定"; onClicked: clicks++ }
        D.Switch { objectName: "switch"; onClicked: clicks++ }
    }
}
)";

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data exists. The tests share no window: each builds its own toolkit window or Scene, so their
// order does not matter.
class SettingsAccessTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Quick Controls fill in their accessible role and name only while accessibility is active,
    // so this has to happen before the first window is created.
    void initTestCase() { QAccessible::setActive(true); }
    // The pattern matches every message, so a QML binding error fails the running test as well. Qt
    // Test drops the pattern after each test, which is why it is set in init and not once at the
    // start.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void toolkitButtonsPressOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        // Four controls times four ways of pressing give 16 rows. An empty key stands for the
        // accessible press action; the other values name the key to send.
        for (const QString &name : {u"button"_s, u"iconButton"_s, u"recommandButton"_s, u"switch"_s}) {
            QTest::addRow("%s, press action", qPrintable(name)) << name << QString();
            QTest::addRow("%s, Space", qPrintable(name)) << name << u"space"_s;
            QTest::addRow("%s, Return", qPrintable(name)) << name << u"return"_s;
            QTest::addRow("%s, Enter", qPrintable(name)) << name << u"enter"_s;
        }
    }

    // Every way of pressing a tool kit button clicks it exactly once, and it has a role and name.
    void toolkitButtonsPressOnce()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        // The engine is declared first so that it is destroyed last, after the component and the
        // window that depend on it.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(toolkitScene, QUrl(u"qrc:/toolkitScene.qml"_s));
        // create returns null when the QML does not load, for example when the toolkit module is
        // missing; the error string then says why.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(object.get());
        QVERIFY(window && SceneFixtures::waitUntilActive(window));
        QQuickItem *control = SceneFixtures::findItem(window->contentItem(), name);
        QVERIFY(control);
        QAccessibleInterface *interface = accessibleOf(control);
        QVERIFY(interface);
        QVERIFY(isControlRole(interface->role()));
        // The switch has no text in the scene above, so there is no name to expect from it.
        if (name != u"switch"_s)
            QVERIFY(!interface->text(QAccessible::Name).isEmpty());
        if (key.isEmpty()) {
            QVERIFY(press(control));
        } else {
            // The key is sent to the window, which passes it to the item with the active focus, so
            // the control must have the focus before the key is sent.
            control->forceActiveFocus(Qt::TabFocusReason);
            const Qt::Key code = key == u"space"_s ? Qt::Key_Space
                : key == u"return"_s               ? Qt::Key_Return
                                                   : Qt::Key_Enter;
            QTest::keyClick(window, code);
        }
        // The first check waits for the click to arrive. The second, 50 ms later, catches a late
        // extra one: a control that reacts to both key press and release would end at 2.
        QTRY_COMPARE(window->property("clicks").toInt(), 1);
        QTest::qWait(50);
        QCOMPARE(window->property("clicks").toInt(), 1);
        // The switch starts unchecked, so a single toggle leaves it checked, while a double one
        // would turn it back.
        if (name == u"switch"_s)
            QVERIFY(control->property("checked").toBool());
    }

    // A disabled button ignores a screen reader's press.
    void disabledButtonIgnoresPress()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(toolkitScene, QUrl(u"qrc:/toolkitScene.qml"_s));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(object.get());
        QVERIFY(window && SceneFixtures::waitUntilActive(window));
        for (const QString &name : {u"button"_s, u"iconButton"_s, u"switch"_s}) {
            QQuickItem *control = SceneFixtures::findItem(window->contentItem(), name);
            QVERIFY(control);
            control->setEnabled(false);
            // The result is ignored on purpose: a disabled control may still list the press action
            // or may not. What counts is that no click arrives.
            press(control);
        }
        // The count is 0 from the start, so a polling check would pass at once. The fixed wait
        // gives a delayed click time to show up.
        QTest::qWait(50);
        QCOMPARE(window->property("clicks").toInt(), 0);
    }

    // The title bar's window buttons press over the accessible interface too.
    void windowButtonsPress()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(toolkitScene, QUrl(u"qrc:/toolkitScene.qml"_s));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(object.get());
        QVERIFY(window && SceneFixtures::waitUntilActive(window));
        QQuickItem *maximise = nullptr;
        QQuickItem *close = nullptr;
        // A breadth-first walk over the window's items. The list grows while it is read, so the
        // loop uses an index and asks for the size on each turn; iterators would not survive the
        // appends.
        QList<QQuickItem *> items {window->contentItem()};
        for (int index = 0; index < items.size(); ++index)
            items.append(items.at(index)->childItems());
        for (QQuickItem *item : std::as_const(items)) {
            // The buttons are found by the name a screen reader would speak, so the toolkit's
            // Chinese words for maximise and close must match exactly. Items without an interface
            // get an empty name and match neither.
            const QString itemName = accessibleOf(item) ? accessibleOf(item)->text(QAccessible::Name) : QString();
            if (itemName == u"最大化"_s)
                maximise = item;
            else if (itemName == u"关闭"_s)
                close = item;
        }
        QVERIFY(maximise && close);
        QCOMPARE(accessibleOf(maximise)->role(), QAccessible::Button);
        // Maximise comes before close, as a closed window could no longer show the change. Both
        // effects go through the window system and arrive later, hence the polling.
        QVERIFY(press(maximise));
        QTRY_VERIFY(window->visibility() == QWindow::Maximized);
        QVERIFY(press(close));
        QTRY_VERIFY(!window->isVisible());
    }

    // Every control Tab reaches on each page has a role, a name and an action, the light and
    // dark sliders have names of their own, and Tab follows the pages' reading order.
    void everyControlIsNamedAndReachedInOrder_data()
    {
        QTest::addColumn<int>("page");
        const QStringList names {u"main window"_s, u"note windows"_s, u"summary"_s, u"storage"_s, u"other"_s};
        // The row's number is the page index, which also forms the names navButton0 to navButton4
        // and page0 to page4.
        for (int page = 0; page < names.size(); ++page)
            QTest::newRow(qPrintable(names.at(page))) << page;
    }

    void everyControlIsNamedAndReachedInOrder()
    {
        QFETCH(int, page);
        Scene scene;
        QVERIFY(scene.open());
        // The page is opened by keyboard alone, which leaves the focus on its navigation entry;
        // the chain collected next starts right behind that entry.
        QVERIFY(tabTo(scene, u"navButton%1"_s.arg(page)));
        QTest::keyClick(scene.view(), Qt::Key_Space);
        QTRY_COMPARE(scene.state("activeIndex").toInt(), page);

        const QList<QQuickItem *> chain = tabChain(scene);
        QVERIFY(!chain.isEmpty());
        QStringList names;
        QQuickItem *pageItem = scene.item(u"page%1"_s.arg(page));
        QList<QQuickItem *> onPage;
        for (QQuickItem *item : chain) {
            QAccessibleInterface *interface = accessibleOf(item);
            QVERIFY2(interface, qPrintable(item->objectName()));
            const QString name = interface->text(QAccessible::Name);
            QVERIFY2(isControlRole(interface->role()),
                     qPrintable(u"%1 has role %2"_s.arg(name).arg(int(interface->role()))));
            QVERIFY2(!name.isEmpty(), qPrintable(item->objectName()));
            // Text fields are operated by typing, so they may come without an action; every other
            // control must offer one.
            if (interface->role() != QAccessible::EditableText)
                QVERIFY2(!actionsOf(item).isEmpty(), qPrintable(name));
            names.append(name);
            // The chain spans the whole window. Only the controls inside the page take part in the
            // order and scrolling checks below.
            if (pageItem->isAncestorOf(item))
                onPage.append(item);
        }
        for (int index = 0; index < 5; ++index)
            QVERIFY2(chain.contains(scene.item(u"navButton%1"_s.arg(index))), qPrintable(names.join(u", ")));
        QVERIFY(chain.contains(scene.item(u"closeButton"_s)));
        // The last page holds only a line of thanks.
        QVERIFY2(page == 4 || !onPage.isEmpty(), qPrintable(names.join(u", ")));
        // Down the page: each control lies below the one before or on its line to its right.
        for (int index = 1; index < onPage.size(); ++index) {
            // Overlapping heights count as one line. After a control spanning 100 to 130, one at
            // 120 to 150 shares its line and must not start further left; one at 140 to 170 passes
            // as lower; one at 60 to 90 fails, since Tab would have jumped up.
            const QRectF before = sceneRect(onPage.at(index - 1));
            const QRectF now = sceneRect(onPage.at(index));
            const bool sameLine = now.top() < before.bottom() && before.top() < now.bottom();
            QVERIFY2(sameLine ? now.left() >= before.left() : now.top() >= before.bottom() - 1,
                     qPrintable(names.join(u", ")));
        }
        // Tab keeps the focused control in view.
        const QRectF pageRect = sceneRect(pageItem);
        // The page's own frame stays put while its content scrolls, so its rectangle is taken
        // once, but each item's is measured again on every poll because scrolling may take a
        // moment.
        for (QQuickItem *item : onPage) {
            QVERIFY(tabTo(scene, item));
            QTRY_VERIFY2(pageRect.contains(sceneRect(item)), qPrintable(accessibleOf(item)->text(QAccessible::Name)));
        }
        // The set drops duplicates, so equal sizes mean that no two controls share a name. Only
        // the first page has to meet this, where the light and dark sliders could otherwise sound
        // alike.
        const QSet<QString> unique(names.cbegin(), names.cend());
        if (page == 0) {
            QCOMPARE(unique.size(), names.size());
            QVERIFY(names.contains(u"浅色主题默认优先级"_s));
            QVERIFY(names.contains(u"深色主题其它优先级"_s));
        }
    }

    // A screen reader's press does what a click does on the window's controls.
    void pressActionsWork()
    {
        Scene scene;
        QVERIFY(scene.open());
        // A value far from the default makes the restore visible: 0.05 has to become 0.445 in the
        // file.
        scene.app->updateSetting(u"mainDefaultTodoAlphaLight"_s, 0.05);
        QVERIFY(press(scene.item(u"restoreAppearanceDefaults"_s)));
        QTRY_COMPARE(scene.storedSettings().value(u"mainDefaultTodoAlphaLight"_s).toDouble(), 0.445);
        QCOMPARE(scene.state("toastMessage").toString(), u"主窗口样式已恢复默认"_s);

        // The wrap switch and the combo box belong to page 1, so that page is opened before they
        // are pressed.
        QVERIFY(press(scene.item(u"navButton1"_s)));
        QTRY_COMPARE(scene.state("activeIndex").toInt(), 1);
        QQuickItem *wrap = scene.item(u"wrapSwitch"_s);
        // The state is read first and its opposite expected, so the check holds whichever way the
        // switch starts.
        const bool wrapped = wrap->property("checked").toBool();
        QVERIFY(press(wrap));
        QTRY_COMPARE(scene.storedSettings().value(u"todosWrapEnabled"_s).toBool(), !wrapped);

        QQuickItem *combo = scene.item(u"noteThemeCombo"_s);
        QVERIFY(combo);
        QAccessibleInterface *interface = accessibleOf(combo);
        QCOMPARE(interface->role(), QAccessible::ComboBox);
        // The description carries the current choice, so that a screen reader can tell it without
        // opening the list.
        QCOMPARE(interface->text(QAccessible::Description), combo->property("displayText").toString());
        QVERIFY(press(combo));
        QObject *popup = combo->property("popup").value<QObject *>();
        QVERIFY(popup);
        // A popup reports opened only once its opening transition has ended, so this has to be
        // polled.
        QTRY_VERIFY(popup->property("opened").toBool());
    }

    // Space and Return work on the focused controls; arrow keys move a focused slider.
    void keysWorkOnTheFocusedControl()
    {
        Scene scene;
        QVERIFY(scene.open());
        QVERIFY(tabTo(scene, u"wallpaperMode_system"_s));
        QTest::keyClick(scene.view(), Qt::Key_Return);
        QTRY_COMPARE(scene.storedSettings().value(u"mainWallpaperMode"_s).toString(), u"system"_s);

        const QString key = u"mainWindowOpacity"_s;
        QQuickItem *slider = scene.item(u"slider_"_s + key);
        QVERIFY(tabTo(scene, slider));
        const double before = slider->property("value").toDouble();
        // The key moves away from the nearer end, because a slider at its limit would not change:
        // at 1.0 the Left key is sent, at 0.2 the Right key.
        QTest::keyClick(scene.view(), before > 0.5 ? Qt::Key_Left : Qt::Key_Right);
        QTRY_VERIFY(scene.storedSettings().value(key).toDouble() != before);

        QVERIFY(tabTo(scene, u"restoreAppearanceDefaults"_s));
        QTest::keyClick(scene.view(), Qt::Key_Enter);
        QTRY_COMPARE(scene.state("toastMessage").toString(), u"主窗口样式已恢复默认"_s);

        // The focus is on the restore button here, so Tab runs on past the end of the chain and
        // round to the navigation column.
        QVERIFY(tabTo(scene, u"navButton3"_s));
        QTest::keyClick(scene.view(), Qt::Key_Return);
        QTRY_COMPARE(scene.state("activeIndex").toInt(), 3);
    }

    void focusRingIsDrawn_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("name");
        // Two themes times five controls give ten rows. All five can be reached on the page shown
        // first, so no row has to switch pages.
        for (const QString &theme : {u"light"_s, u"dark"_s}) {
            for (const QString &name : {u"navButton1"_s,
                                        u"wallpaperMode_custom"_s,
                                        u"slider_mainWindowOpacity"_s,
                                        u"restoreAppearanceDefaults"_s,
                                        u"closeButton"_s})
                QTest::addRow("%s, %s", qPrintable(theme), qPrintable(name)) << theme << name;
        }
    }

    // The focused control looks different from the same control without the focus.
    void focusRingIsDrawn()
    {
        QFETCH(QString, theme);
        QFETCH(QString, name);
        Scene scene;
        QVERIFY(scene.open());
        scene.app->updateSetting(u"theme"_s, theme);
        QQuickItem *control = scene.item(name);
        QVERIFY(control);
        // The area is widened by 3 pixels on each side to take in a ring drawn outside the
        // control: 40 by 20 becomes 46 by 26. It is fixed before the focus moves, so both pictures
        // show the same spot.
        const QRect area = sceneRect(control).toAlignedRect().adjusted(-3, -3, 3, 3);
        // The new theme needs time to be drawn. Without the wait, a colour change still under way
        // could make the two pictures differ and hide a missing ring.
        QTest::qWait(100);
        const QImage without = scene.view()->grabWindow().copy(area);
        QVERIFY(tabTo(scene, name));
        QTest::qWait(100);
        const QImage with = scene.view()->grabWindow().copy(area);
        QVERIFY2(with != without, qPrintable(name));
        // Pictures are written only when the variable names a folder, for example as
        // focus-dark-closeButton.png. They are for looking at and have no effect on the result.
        if (const QByteArray dir = qgetenv("QUILLET_SCREENSHOT_DIR"); !dir.isEmpty())
            with.save(QString::fromLocal8Bit(dir) + u"/focus-%1-%2.png"_s.arg(theme, name));
    }
};

QUILLET_TEST_MAIN(SettingsAccessTest)
#include "tst_settingsaccess.moc"
