// The main window's frame and sidebar driven like a person would: real mouse, wheel and key
// events on the window the app shows, checked against the scene's items and notes.json.

#include "SceneFixtures.h"

#include <QAccessible>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::Literals::StringLiterals;
using namespace SceneFixtures;

namespace {

QJsonObject listNote(const QString &id, const QString &title, const QStringList &texts, const QString &created)
{
    QJsonArray todos;
    // The index is the array's size before the append, so ids count from 0: the two texts of n2
    // become n2-0 and n2-1.
    for (const QString &text : texts)
        todos.append(todo(id + u"-"_s + QString::number(todos.size()), text));
    QJsonObject record = note(id, title, todos);
    record.insert(u"createdDate"_s, created);
    record.insert(u"updatedDate"_s, created);
    return record;
}

// Three notes, listed newest first: n3, n2, n1.
QJsonArray threeNotes()
{
    return {
        listNote(u"n1"_s, u"Holiday"_s, {}, u"2024-06-01T08:00:00"_s),
        listNote(u"n2"_s, u"<b>Work</b>"_s, {u"Report"_s, u"Call abc"_s}, u"2024-06-02T08:00:00"_s),
        listNote(u"n3"_s, u"Groceries"_s, {u"Milk"_s, u"xABCx bread"_s}, u"2024-06-03T08:00:00"_s),
    };
}

// Reads notes.json from disk on each call, so it shows what was really saved, not what the window
// believes. The ids come in file order, which is not the list's order: threeNotes() gives n1, n2,
// n3.
QStringList storedIds(const ListScene &scene)
{
    QFile file(scene.home.storageFile(u"notes.json"_s));
    // A file that can't be opened gives the same empty list as a file without notes. Text that
    // isn't a JSON array ends up empty too, as `array()` then has no elements.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList ids;
    for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll()).array())
        ids.append(value.toObject().value(u"id"_s).toString());
    return ids;
}

// Reads a property of the scene's root window as text. A property the window doesn't have reads as
// an empty string, so a misspelt name looks like an empty value. The value is the one at the time
// of the call; changes that come later need a QTRY macro around it.
QString rootText(const ListScene &scene, const char *name)
{
    return scene.window()->property(name).toString();
}

// The row of a note; rows the list let go of are deleted first, so that none is found twice.
QQuickItem *row(const ListScene &scene, const QString &noteId)
{
    // With a null receiver this covers the pending deletions of all objects in the thread, not
    // only rows. A plain row pointer taken earlier may therefore dangle after the next call of
    // row(); a test that must notice that holds a QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return scene.item(u"noteRow_"_s + noteId);
}

// The result keeps the order of `candidates`, whatever the order on screen, so it proves which
// rows are shown but not how they are sorted. Tests that care about the order compare the rows' y
// as well. Missing, hidden and zero-height rows are left out.
QStringList shownRows(const ListScene &scene, const QStringList &candidates)
{
    QStringList shown;
    for (const QString &noteId : candidates) {
        QQuickItem *item = row(scene, noteId);
        if (item && item->isVisible() && item->height() > 0)
            shown.append(noteId);
    }
    return shown;
}

// Aims at the item's centre as it is at this moment. An item that is still growing or moving has
// to settle first, or the click lands where the centre used to be.
void click(const ListScene &scene, QQuickItem *item, Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint point = centreOf(item);
    // The pointer goes there before the press so that hover handling has run, as with a real
    // mouse. The delete zone of a row, for one, only widens under the pointer.
    QTest::mouseMove(scene.window(), point);
    QTest::mouseClick(scene.window(), button, {}, point);
}

// QTest types into widgets only; a window gets one key click per character.
void typeText(const ListScene &scene, const QString &text)
{
    // The keys go to whichever item has the focus, so the caller sets that first. Only Latin-1
    // characters can be typed: toLatin1() turns the others into 0.
    for (const QChar character : text)
        QTest::keyClick(scene.window(), character.toLatin1());
}

// Types a term into the search field with real events. Nothing here empties the field, so a test
// that wants another term sends the Backspace keys itself.
void search(const ListScene &scene, const QString &term)
{
    click(scene, scene.item(u"searchField"_s));
    // Typing before the focus arrives would send the letters to another item. If the wait fails,
    // the macro returns from this helper only: the test is marked as failed, but its own body
    // carries on.
    QTRY_VERIFY(scene.item(u"searchField"_s)->hasActiveFocus());
    typeText(scene, term);
}

// The markup expected around a search hit, in the colours of the theme in effect at the call.
// `text` goes in as it is, so a hit with special characters is passed already escaped, as in
// "b&gt;".
QString highlighted(const ListScene &scene, const QString &text)
{
    const bool light = scene.window()->property("lightTheme").toBool();
    return u"<span style=\"background-color:%1; color:%2; font-weight:600;\">%3</span>"_s.arg(
        light ? u"#ffe08a"_s : u"#7a5a16"_s, light ? u"#1f1f1f"_s : u"#fff2c2"_s, text);
}

// Menus and dialogs are objects but not items of the scene, so they are looked up as plain
// QObjects, null if none has the name. Tests wait for "opened" before they use one, and for
// "visible" to turn false before they check what closing did, as both can lag behind the input.
QObject *popup(const ListScene &scene, const QString &name)
{
    return scene.window()->findChild<QObject *>(name);
}

// The first visible item of the scene whose "text" is `text`, or null.
QQuickItem *visibleItemWithText(const ListScene &scene, const QString &text)
{
    const QList<QQuickItem *> items = scene.window()->findChildren<QQuickItem *>();
    for (QQuickItem *item : items) {
        // An item without a "text" property reads as an empty string here, so the search is of use
        // for non-empty texts only.
        if (item->isVisible() && item->property("text").toString() == text && item->width() > 0)
            return item;
    }
    return nullptr;
}

// The texts of the floating messages the window shows.
void collectMessages(const QQuickItem *parent, QStringList &texts)
{
    // Walks the visual tree, depth first, rather than the QObject children, as an item created at
    // run time may have no QObject parent in the scene.
    const QList<QQuickItem *> children = parent->childItems();
    for (const QQuickItem *child : children) {
        if (child->objectName() == u"floatingMessageText"_s)
            texts.append(child->property("text").toString());
        collectMessages(child, texts);
    }
}

// Starts at the content item, so the whole window is covered. A message counts as soon as its item
// is in the tree, with no wait for a fade or a timer.
QStringList messages(const ListScene &scene)
{
    QStringList texts;
    collectMessages(scene.window()->contentItem(), texts);
    return texts;
}

// What a screen reader is told of a scene item: its role and name.
QPair<QAccessible::Role, QString> accessible(const ListScene &scene, const QString &name)
{
    // A missing item or one without an interface gives NoRole and an empty name, so the comparison
    // in the test fails with readable values rather than crashing.
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(scene.item(name));
    if (!interface)
        return {QAccessible::NoRole, QString()};
    return {interface->role(), interface->text(QAccessible::Name)};
}

// Sends one wheel event over the centre of an item. QTest's key and mouse helpers are not used
// here; the event is built by hand, with 120 as one notch of a usual wheel, positive for rolling
// up and negative for rolling down.
void wheel(const ListScene &scene, QQuickItem *over, int angleDeltaY)
{
    const QPointF point = centreOf(over);
    // The pixel delta is empty and there is no scroll phase, which makes this a plain mouse wheel
    // and not a touchpad gesture.
    QWheelEvent event(point,
                      scene.window()->mapToGlobal(point),
                      QPoint(),
                      QPoint(0, angleDeltaY),
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
    // sendEvent delivers before it returns, so a test can read the position a notch led to on the
    // very next line.
    QCoreApplication::sendEvent(scene.window(), &event);
}

// The control that has the focus; a row of the note list counts as the list.
QString focusedName(const ListScene &scene)
{
    QQuickItem *item = scene.window()->activeFocusItem();
    // The walk starts at the focused item itself, so it makes no difference whether the list or
    // something inside one of its rows has the focus. No focus and a focused item without a name
    // both come out as an empty string.
    for (QQuickItem *up = item; up; up = up->parentItem()) {
        if (up->objectName() == u"noteList"_s)
            return up->objectName();
    }
    return item ? item->objectName() : QString();
}

// The names of the controls Tab (or Shift+Tab) reaches from the search field, until it comes back.
QStringList tabChain(const ListScene &scene, Qt::KeyboardModifiers modifiers)
{
    // Counts from wherever the focus is, which callers make the search field. The search field
    // only ends the walk and is not in the result; a control without an object name is, as an
    // empty string, so the number of stops stays right.
    QStringList names;
    // The limit ends the loop when the focus is trapped and never comes back to the search field.
    for (int step = 0; step < 60; ++step) {
        QTest::keyClick(scene.window(), Qt::Key_Tab, modifiers);
        const QString name = focusedName(scene);
        if (name == u"searchField"_s)
            return names;
        names.append(name);
    }
    return names;
}

// Puts the keyboard focus on the note list the way a user does: Tab from the search field.
bool focusNoteList(const ListScene &scene)
{
    // The click gives a known starting point: the list is the next stop after the search field, so
    // a single Tab is enough. The selection is left as it was. Failures come back as false, so
    // callers wrap the call in QVERIFY.
    click(scene, scene.item(u"searchField"_s));
    if (!QTest::qWaitFor([&] { return scene.item(u"searchField"_s)->hasActiveFocus(); }, 5000))
        return false;
    QTest::keyClick(scene.window(), Qt::Key_Tab);
    return QTest::qWaitFor([&] { return focusedName(scene) == u"noteList"_s; }, 5000);
}

// Whether the ring of a control that has the focus is built: the ring loads only while shown.
bool ringShown(QQuickItem *control)
{
    // Looks through everything below the control's parent, so a ring may be a sibling of the
    // control or lie deeper. To look inside a control, pass one of its children instead.
    const QList<QQuickItem *> rings = control->parentItem()->findChildren<QQuickItem *>(u"focusRing"_s);
    for (QQuickItem *ring : rings) {
        // A loader has "active" and must have it set. A ring that is a plain item has no such
        // property, which reads as null, and is judged by its visibility and width alone.
        if (ring->isVisible() && ring->width() > 0
            && (ring->property("active").isNull() || ring->property("active").toBool()))
            return true;
    }
    return false;
}

} // namespace

// Each test builds its own ListScene on the stack from its own notes, opens it and drives it, so
// nothing carries over from one test to the next and they can run alone or in any order. Checks
// use QCOMPARE where the effect is immediate and the QTRY macros where an animation, a layout pass
// or a save may come in between.
class ListSceneTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row, and has to, since QTest forgets the
    // patterns at the end of each one. The pattern matches any text, so a single QML binding error
    // or other warning fails the test that caused it.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void opensWithTheNewestNoteSelected()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        QCOMPARE(scene.window()->title(), u"Quillet待办"_s);
        QCOMPARE(scene.window()->size(), QSize(960, 680));
        QCOMPARE(scene.window()->minimumSize(), QSize(860, 600));
        QCOMPARE(rootText(scene, "selectedNoteId"), u"n3"_s);
        QCOMPARE(shownRows(scene, {u"n3"_s, u"n2"_s, u"n1"_s}), QStringList({u"n3"_s, u"n2"_s, u"n1"_s}));
        // shownRows() can't show the sorting, so the positions do: the newer note n3 lies above
        // n2.
        QVERIFY(row(scene, u"n3"_s)->y() < row(scene, u"n2"_s)->y());
        QCOMPARE(scene.item(u"sidebarHeader"_s)->property("text").toString(), u"全部待办（3）"_s);
    }

    // `shown` is written in the order n3, n2, n1, the order in which the test passes its
    // candidates. `selected` is the first of the rows shown, or empty when none is left.
    void searchFiltersCountsAndSelects_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("selected");

        QTest::newRow("todo text, any case") << u"abc"_s << QStringList {u"n3"_s, u"n2"_s} << u"n3"_s;
        QTest::newRow("title only") << u"holi"_s << QStringList {u"n1"_s} << u"n1"_s;
        // "Call abc" has the space before the letters, while in "xABCx bread" an x comes before
        // them, so n3 drops out. A trimmed term would find both.
        QTest::newRow("leading space is kept for matching") << u" abc"_s << QStringList {u"n2"_s} << u"n2"_s;
        // The term is compared with the title as typed, tags included, not with the text it would
        // have as rich text.
        QTest::newRow("markup in a title") << u"<b>"_s << QStringList {u"n2"_s} << u"n2"_s;
        QTest::newRow("nothing matches") << u"zzz"_s << QStringList {} << QString();
    }

    void searchFiltersCountsAndSelects()
    {
        QFETCH(QString, term);
        QFETCH(QStringList, shown);
        QFETCH(QString, selected);
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        search(scene, term);
        // The term is held exactly as typed, leading space included.
        QCOMPARE(rootText(scene, "searchTerm"), term);
        // The list lets go of rows when it lays itself out.
        QTRY_COMPARE(shownRows(scene, {u"n3"_s, u"n2"_s, u"n1"_s}), shown);
        // The header counts the matches, not the stored notes: "holi" gives 1 and "zzz" gives 0.
        QCOMPARE(scene.item(u"sidebarHeader"_s)->property("text").toString(), u"全部待办（%1）"_s.arg(shown.size()));
        QCOMPARE(rootText(scene, "selectedNoteId"), selected);
        // The label for an empty list shows in the "zzz" case and stays hidden in the others.
        QCOMPARE(scene.item(u"emptyLabel"_s)->isVisible(), shown.isEmpty());
    }

    // A key press keeps the rows that still match, hover and delete state included, and puts the
    // rows it brings back in list order.
    void searchKeepsTheRowsThatStillMatch()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        // A QPointer turns null when its row is destroyed. If the list rebuilt its rows on a key
        // press, the comparisons below would find a null or another address.
        const QPointer<QQuickItem> kept = row(scene, u"n2"_s);
        QVERIFY(kept);

        // "c" is in "Groceries" and in "Call abc" but nowhere in n1. With the "a" typed next the
        // term is "ca", which only "Call" contains, so n3 goes and n2 must live through both
        // steps.
        search(scene, u"c"_s);
        QTRY_COMPARE(shownRows(scene, {u"n3"_s, u"n2"_s, u"n1"_s}), QStringList({u"n3"_s, u"n2"_s}));
        QCOMPARE(row(scene, u"n2"_s), kept.data());
        typeText(scene, u"a"_s);
        QTRY_COMPARE(shownRows(scene, {u"n3"_s, u"n2"_s, u"n1"_s}), QStringList({u"n2"_s}));
        QCOMPARE(row(scene, u"n2"_s), kept.data());

        // Two presses empty the field again, and that brings back n3 and n1 around the row that
        // was kept.
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(scene.window(), Qt::Key_Backspace);
        QTRY_COMPARE(shownRows(scene, {u"n3"_s, u"n2"_s, u"n1"_s}), QStringList({u"n3"_s, u"n2"_s, u"n1"_s}));
        QCOMPARE(row(scene, u"n2"_s), kept.data());
        // The returning rows must take their places on either side of the kept one, not simply be
        // added at the end.
        QVERIFY(row(scene, u"n3"_s)->y() < kept->y());
        QVERIFY(kept->y() < row(scene, u"n1"_s)->y());
    }

    void searchHighlightsEscapedText()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        QQuickItem *title = findItem(row(scene, u"n2"_s), u"rowTitle"_s);
        // The title is shown as rich text, so its own angle brackets must arrive as entities;
        // otherwise the tags would be obeyed and vanish from view.
        QCOMPARE(title->property("text").toString(), u"&lt;b&gt;Work&lt;/b&gt;"_s);

        search(scene, u" abc"_s);
        // Only n2 matches, so the row of n3 going away tells that the filter has been applied and
        // the texts can be compared.
        QTRY_VERIFY(!row(scene, u"n3"_s));
        // Matched untrimmed, highlighted trimmed: the preview shows the matching todo.
        QCOMPARE(findItem(row(scene, u"n2"_s), u"rowPreview"_s)->property("text").toString(),
                 u"Call "_s + highlighted(scene, u"abc"_s));

        // One Backspace for each of the four characters of " abc", the space included.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(scene.window(), Qt::Key_Backspace);
        typeText(scene, u"b>"_s);
        // The rows follow the new term.
        QTRY_VERIFY(!row(scene, u"n3"_s));
        title = findItem(row(scene, u"n2"_s), u"rowTitle"_s);
        // The term is found in the raw title "<b>Work</b>", at two places, and each piece is
        // escaped by itself: "<", the hit "b>", "Work</", the hit "b>". Escaping the title first
        // and searching afterwards would not find "b>" in it, since the bracket would by then be
        // "&gt;".
        QCOMPARE(title->property("text").toString(),
                 u"&lt;"_s + highlighted(scene, u"b&gt;"_s) + u"Work&lt;/"_s + highlighted(scene, u"b&gt;"_s));
        QCOMPARE(findItem(row(scene, u"n2"_s), u"rowPreview"_s)->property("text").toString(), u"Report，Call abc"_s);
    }

    // Two long todos make an 18-character preview wider than the row: it is cut on its one line,
    // not wrapped into a second line that the 60 px row would cut in half.
    void aLongPreviewKeepsToOneLine()
    {
        ListScene scene({listNote(u"n1"_s,
                                  u"Week"_s,
                                  {u"给妈妈打电话问候一下最近的情况"_s, u"整理相册里的照片并备份"_s},
                                  u"2024-06-01T08:00:00"_s)});
        QVERIFY(scene.open());
        QQuickItem *preview = findItem(row(scene, u"n1"_s), u"rowPreview"_s);
        QCOMPARE(preview->property("lineCount").toInt(), 1);
        // The ellipsis is in the text itself. Eliding done while drawing leaves the "text"
        // property as it was, so it would not pass here.
        QVERIFY(preview->property("text").toString().endsWith(u"…"_s));
        // The lower edge of the preview is converted to the row's coordinates, where it must stay
        // within the height of 60.
        QVERIFY(preview->mapToItem(row(scene, u"n1"_s), QPointF(0, preview->height())).y() <= 60);
    }

    void markupInATitleLoadsNothing()
    {
        const QString picture = QDir(QDir::tempPath()).filePath(u"quillet-list-title.png"_s);
        // The picture has to exist and be readable: with a missing file nothing could load anyway
        // and the height checks would prove nothing.
        QImage(64, 64, QImage::Format_RGB32).save(picture);
        const QString markup = u"<img src=\"file://%1\" width=\"64\" height=\"64\">"_s.arg(picture);
        ListScene scene({listNote(u"n1"_s, markup, {markup}, u"2024-06-01T08:00:00"_s)});
        QVERIFY(scene.open());
        QQuickItem *title = findItem(row(scene, u"n1"_s), u"rowTitle"_s);
        QVERIFY(title->property("text").toString().startsWith(u"&lt;img src=&quot;file://"_s));
        // A picture would make the line 64 high.
        QVERIFY(title->property("contentHeight").toReal() < 30);
        // Like the limit of 30 for the title, 50 is below the picture's height of 64, so a loaded
        // picture would break either one.
        QVERIFY(findItem(row(scene, u"n1"_s), u"rowPreview"_s)->property("contentHeight").toReal() < 50);
        QFile::remove(picture);
    }

    void clickingARowSelectsIt()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        click(scene, row(scene, u"n1"_s));
        QCOMPARE(rootText(scene, "selectedNoteId"), u"n1"_s);
        // The right button selects the row as well as opening its menu, so the menu always acts on
        // a note the user sees selected.
        click(scene, row(scene, u"n2"_s), Qt::RightButton);
        QCOMPARE(rootText(scene, "selectedNoteId"), u"n2"_s);
        QTRY_VERIFY(popup(scene, u"noteRowMenu"_s)->property("opened").toBool());
        // Escape goes to the menu only once that is fully open, hence the wait before it.
        QTest::keyClick(scene.window(), Qt::Key_Escape);
        QTRY_VERIFY(!popup(scene, u"noteRowMenu"_s)->property("visible").toBool());
    }

    void rowMenuShowsOnDesktopAndPicksASyncDate()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        // Asks the app for its list anew on each call, so that it can be polled. A note that isn't
        // listed counts as not shown.
        const auto shownOnDesktop = [&scene] {
            const QVariantList entries = scene.app->notesList();
            for (const QVariant &entry : entries) {
                if (entry.toMap().value(u"id"_s) == u"n2"_s)
                    return entry.toMap().value(u"visible"_s).toBool();
            }
            return false;
        };
        QVERIFY(!shownOnDesktop());
        click(scene, row(scene, u"n2"_s), Qt::RightButton);
        QTRY_VERIFY(popup(scene, u"noteRowMenu"_s)->property("opened").toBool());
        click(scene, scene.item(u"rowMenuDesktop"_s));
        QTRY_VERIFY(shownOnDesktop());
        QTRY_VERIFY(!popup(scene, u"noteRowMenu"_s)->property("visible").toBool());

        // Showing the note on the desktop can take the activation away from the list window. It is
        // asked for and awaited here, before the menu is opened a second time.
        scene.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(scene.window()));
        click(scene, row(scene, u"n2"_s), Qt::RightButton);
        QTRY_VERIFY(popup(scene, u"noteRowMenu"_s)->property("opened").toBool());
        click(scene, scene.item(u"rowMenuCalendar"_s));
        QObject *dateDialog = popup(scene, u"syncDateDialog"_s);
        QTRY_VERIFY(dateDialog->property("opened").toBool());
        // The dialog carries the id of the note whose menu opened it, which is how a date picked
        // later finds its note.
        QCOMPARE(dateDialog->property("pendingNoteId").toString(), u"n2"_s);
    }

    void twoClicksOnDeleteRemoveTheNote()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        QQuickItem *target = row(scene, u"n3"_s);
        QQuickItem *zone = findItem(target, u"rowDeleteZone"_s);
        QTest::mouseMove(scene.window(), centreOf(target));
        // The zone opens while the pointer is over the row, and the click aims at the zone's
        // centre, so it waits for the full width of 64.
        QTRY_COMPARE(zone->width(), 64.0);
        click(scene, zone);
        // The first click only arms the row: it asks for confirmation and notes.json still has its
        // three notes.
        QVERIFY(target->property("confirming").toBool());
        QVERIFY(findItem(target, u"rowConfirmPill"_s)->isVisible());
        QCOMPARE(storedIds(scene).size(), 3);
        click(scene, zone);
        QTRY_COMPARE(storedIds(scene), QStringList({u"n1"_s, u"n2"_s}));
        // The selected note went; the first remaining one is selected.
        QTRY_VERIFY(!row(scene, u"n3"_s));
        // "First" means first in the list, where n2 is the newest left, and not first in
        // notes.json, which now starts with n1.
        QCOMPARE(rootText(scene, "selectedNoteId"), u"n2"_s);
    }

    void deleteConfirmationLapses()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        QQuickItem *target = row(scene, u"n2"_s);
        QQuickItem *zone = findItem(target, u"rowDeleteZone"_s);
        click(scene, zone);
        QVERIFY(target->property("confirming").toBool());
        // The confirmation must lapse by itself, with no input, within three seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!target->property("confirming").toBool(), 3000);
        // After the lapse a click counts as a first click again: it arms the row and deletes
        // nothing. Had the old state survived, this would be the second click and n2 would be
        // gone.
        click(scene, zone);
        QVERIFY(target->property("confirming").toBool());
        QCOMPARE(storedIds(scene).size(), 3);
    }

    void deleteDialogFromTheRowMenu()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        QObject *dialog = popup(scene, u"deleteDialog"_s);
        // Both rounds use one scene, and the order matters: cancelling has to come first, since
        // the second round needs n2 to be there still.
        for (const bool confirm : {false, true}) {
            click(scene, row(scene, u"n2"_s), Qt::RightButton);
            QTRY_VERIFY(popup(scene, u"noteRowMenu"_s)->property("opened").toBool());
            click(scene, scene.item(u"rowMenuDelete"_s));
            QTRY_VERIFY(dialog->property("opened").toBool());
            // The question names the note with its tags as plain characters, just as the title was
            // typed.
            QCOMPARE(scene.item(u"deleteQuestion"_s)->property("text").toString(), u"确认删除「<b>Work</b>」？"_s);
            click(scene, scene.item(confirm ? u"deleteDialogConfirm"_s : u"deleteDialogCancel"_s));
            QTRY_VERIFY(!dialog->property("visible").toBool());
            QCOMPARE(storedIds(scene).contains(u"n2"_s), !confirm);
        }
        // Once the dialog is done with, the window must not hold on to the id of the note it asked
        // about.
        QCOMPARE(rootText(scene, "contextDeleteNoteId"), QString());
    }

    // Opened, the dialog's default button has the focus: Return deletes, Escape and the cancel
    // button keep the note, and Tab moves between the two buttons.
    void deleteDialogByKeys_data()
    {
        // The keys start from the confirm button. There are only two buttons, so Tab and Shift+Tab
        // both lead to cancel, and Return or Space then presses whichever has the focus.
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("escape cancels") << QList<int> {Qt::Key_Escape} << false;
        QTest::newRow("return deletes") << QList<int> {Qt::Key_Return} << true;
        QTest::newRow("space deletes") << QList<int> {Qt::Key_Space} << true;
        QTest::newRow("return on cancel") << QList<int> {Qt::Key_Backtab, Qt::Key_Return} << false;
        QTest::newRow("space on cancel") << QList<int> {Qt::Key_Tab, Qt::Key_Space} << false;
    }

    void deleteDialogByKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(bool, deleted);
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        QObject *dialog = popup(scene, u"deleteDialog"_s);
        // Calls the window's own function by name, without going through the row menu. A name or
        // argument types that don't fit make invokeMethod return false, which would otherwise go
        // unnoticed.
        QVERIFY(QMetaObject::invokeMethod(
            scene.window(), "openDeleteDialog", Q_ARG(QString, u"n2"_s), Q_ARG(QString, u"Work"_s)));
        QTRY_VERIFY(dialog->property("opened").toBool());
        // Keys sent before the button has the focus would go elsewhere, so "opened" alone is not
        // enough.
        QTRY_VERIFY(scene.item(u"deleteDialogConfirm"_s)->hasActiveFocus());
        QCOMPARE(accessible(scene, u"deleteDialogContent"_s), qMakePair(QAccessible::Dialog, u"删除待办窗口"_s));
        for (const int key : std::as_const(keys))
            QTest::keyClick(scene.window(), Qt::Key(key));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QTRY_COMPARE(storedIds(scene).contains(u"n2"_s), !deleted);
        // The count shows that no other note went along with n2.
        QCOMPARE(storedIds(scene).size(), deleted ? 2 : 3);
    }

    // The remark field has the focus; Tab goes through the fields and buttons as they are shown,
    // Escape drops what was typed, Return in the contact field or Ctrl+Return sends it.
    void feedbackDialogByKeys_data()
    {
        // A key and its modifiers travel in one int, as in Return with Ctrl. From the remark
        // field, Tab leads to contact, cancel, submit and close in that order, so two Tabs reach
        // cancel and three reach submit; Shift+Tab wraps straight to close.
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("sent");
        QTest::newRow("escape cancels") << QList<int> {Qt::Key_Escape} << false;
        QTest::newRow("ctrl+return sends") << QList<int> {int(Qt::Key_Return) | int(Qt::ControlModifier)} << true;
        QTest::newRow("return in the contact field") << QList<int> {Qt::Key_Tab, Qt::Key_Return} << true;
        QTest::newRow("return on cancel") << QList<int> {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return} << false;
        QTest::newRow("space on submit") << QList<int> {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space} << true;
        QTest::newRow("space on close") << QList<int> {Qt::Key_Backtab, Qt::Key_Space} << false;
    }

    void feedbackDialogByKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(bool, sent);
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        scene.app->showFeedbackDialog();
        QObject *dialog = popup(scene, u"feedbackDialog"_s);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QQuickItem *content = scene.item(u"feedbackContent"_s);
        QTRY_VERIFY(content->hasActiveFocus());
        typeText(scene, u"more themes"_s);
        // Return alone is a line break in the remark field and must leave the dialog open; that is
        // why sending from there takes Ctrl+Return.
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QCOMPARE(content->property("text").toString(), u"more themes\n"_s);
        QVERIFY(dialog->property("visible").toBool());
        // Splits each int again: Return with Ctrl becomes the key Return and the Ctrl modifier,
        // while a plain Tab has no modifier bits and is sent without any.
        for (const int key : std::as_const(keys))
            QTest::keyClick(scene.window(),
                            Qt::Key(key & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // The message of thanks is the sign that the feedback went out, so it must be there for
        // the sending rows and absent for the cancelling ones.
        QCOMPARE(messages(scene).contains(u"反馈已提交，感谢帮助Quillet变得更好"_s), sent);
    }

    // Tab reaches every control of the dialog in the order it is shown, and comes round again.
    void feedbackDialogTabOrder()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        scene.app->showFeedbackDialog();
        QTRY_VERIFY(popup(scene, u"feedbackDialog"_s)->property("opened").toBool());
        QTRY_VERIFY(scene.item(u"feedbackContent"_s)->hasActiveFocus());
        QCOMPARE(accessible(scene, u"feedbackDialogContent"_s), qMakePair(QAccessible::Dialog, u"反馈"_s));
        QCOMPARE(accessible(scene, u"feedbackClose"_s), qMakePair(QAccessible::Button, u"关闭"_s));
        // Starts with the stop after the remark field, which has the focus already, and ends with
        // that field to show that the round closes.
        const QStringList order {
            u"feedbackContact"_s, u"feedbackCancel"_s, u"feedbackSubmit"_s, u"feedbackClose"_s, u"feedbackContent"_s};
        for (const QString &name : order) {
            QTest::keyClick(scene.window(), Qt::Key_Tab);
            QQuickItem *control = scene.item(name);
            QVERIFY2(control, qPrintable(name));
            QTRY_VERIFY2(control->hasActiveFocus(), qPrintable(name));
        }
        // From the remark field, back over the wrap: the step that Tab just made is undone.
        QTest::keyClick(scene.window(), Qt::Key_Backtab);
        QTRY_VERIFY(scene.item(u"feedbackClose"_s)->hasActiveFocus());
    }

    void plusCreatesAndSelectsANote()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        // A search is left on purpose. The new note would not match "holi", so the button must
        // also clear the term for the note to be seen.
        search(scene, u"holi"_s);
        click(scene, scene.item(u"newNoteButton"_s));
        QTRY_COMPARE(storedIds(scene).size(), 4);
        // A new note is appended, so its id is the last one in the file.
        const QString created = storedIds(scene).last();
        QCOMPARE(rootText(scene, "searchTerm"), QString());
        QVERIFY(messages(scene).contains(u"已新建待办窗口"_s));
        QTRY_COMPARE(rootText(scene, "selectedNoteId"), created);
        QTRY_VERIFY(row(scene, created));
        // The newest note is at the top of the list, so the list must be scrolled there for it to
        // be in view.
        QCOMPARE(scene.item(u"noteList"_s)->property("contentY").toReal(), 0.0);
    }

    // With nothing to scroll, the wheel shifts the list item itself by up to 20 and lets it spring
    // back. The offset is in the item's y; its contentY never takes part.
    void wheelOverAShortListStaysWithinTwenty()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        QQuickItem *column = scene.item(u"noteList"_s);
        for (const int direction : {1, -1}) {
            qreal furthest = 0;
            for (int i = 0; i < 20; ++i) {
                wheel(scene, row(scene, u"n2"_s), direction * 120);
                // Measured after each notch, so going past 20 for just a moment is caught as well
                // as the final position.
                furthest = std::max(furthest, std::abs(column->y()));
            }
            QCOMPARE(furthest, 20.0);
            // Twenty notches in a row end exactly at the limit, on the side the wheel was turned
            // to: 20 for up, -20 for down. It then has to come back to 0 before the other
            // direction starts.
            QCOMPARE(column->y(), direction * 20.0);
            QTRY_COMPARE(column->y(), 0.0);
        }
        QCOMPARE(scene.item(u"noteList"_s)->property("contentY").toReal(), 0.0);
    }

    void wheelOverALongListScrolls()
    {
        QJsonArray notes;
        for (int i = 0; i < 20; ++i)
            notes.append(listNote(
                u"n%1"_s.arg(i), u"Note %1"_s.arg(i), {}, u"2024-06-%1T08:00:00"_s.arg(i + 1, 2, 10, QChar(u'0'))));
        ListScene scene(notes);
        QVERIFY(scene.open());
        QQuickItem *flickable = scene.item(u"noteList"_s);
        wheel(scene, flickable, -120);
        QTRY_VERIFY(flickable->property("contentY").toReal() > 0);
        // A list that can scroll moves its content and keeps its place, unlike the short list
        // above.
        QCOMPARE(scene.item(u"noteList"_s)->y(), 0.0);
    }

    void feedbackNeedsContent()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        scene.app->showFeedbackDialog();
        QObject *dialog = popup(scene, u"feedbackDialog"_s);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QQuickItem *content = scene.item(u"feedbackContent"_s);
        QTRY_VERIFY(content->hasActiveFocus());
        // Blanks alone count as no content. Submitting then keeps the dialog open, gives the focus
        // back to the remark field, from which the click had taken it, and says what is missing.
        typeText(scene, u"   "_s);
        click(scene, scene.item(u"feedbackSubmit"_s));
        QVERIFY(dialog->property("visible").toBool());
        QTRY_VERIFY(content->hasActiveFocus());
        QVERIFY(messages(scene).contains(u"请先输入反馈内容"_s));

        typeText(scene, u"more themes"_s);
        QQuickItem *contact = scene.item(u"feedbackContact"_s);
        click(scene, contact);
        typeText(scene, u"me@example.org"_s);
        QCOMPARE(contact->property("text").toString(), u"me@example.org"_s);
        click(scene, scene.item(u"feedbackSubmit"_s));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // A sent form is emptied, so the next one doesn't open with old text. The fields can still
        // be read here because closing the dialog keeps its items.
        QCOMPARE(content->property("text").toString(), QString());
        QCOMPARE(contact->property("text").toString(), QString());
        QVERIFY(messages(scene).contains(u"反馈已提交，感谢帮助Quillet变得更好"_s));
    }

    void pressOutsideTheFieldsEndsTheSearchEditing()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        QQuickItem *field = scene.item(u"searchField"_s);
        search(scene, u"o"_s);
        // The rest of the search pill keeps the field.
        const QPointF pillEdge = field->mapToScene(QPointF(field->width() + 6, field->height() / 2));
        // click() always aims at a centre, so the point 6 beyond the field's right edge is pressed
        // directly. It lies on the pill but outside the field, which must keep the focus.
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, pillEdge.toPoint());
        QVERIFY(field->hasActiveFocus());
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, QPoint(600, 500));
        QTRY_VERIFY(!field->hasActiveFocus());
        // Losing the focus ends the typing only; the filter stays in place.
        QCOMPARE(rootText(scene, "searchTerm"), u"o"_s);
    }

    void summaryMenuClosesOnAClickElsewhere()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        QQuickItem *menu = scene.item(u"summaryMenu"_s);
        QQuickItem *button = scene.item(u"sidebarSummaryButton"_s);
        QVERIFY(!menu->isVisible());
        click(scene, button);
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->position(), QPointF(163, 48));
        // The button works as a toggle. If the press closed the menu as a click elsewhere and the
        // button then opened it again, the menu would still be visible here.
        click(scene, button);
        QVERIFY(!menu->isVisible());

        click(scene, button);
        QVERIFY(menu->isVisible());
        // The click only closes the menu: the row under it is not selected.
        click(scene, row(scene, u"n1"_s));
        QVERIFY(!menu->isVisible());
        // Still n3, the note selected when the window opened.
        QCOMPARE(rootText(scene, "selectedNoteId"), u"n3"_s);
    }

    void titleBarMenuOpensTheFeedbackDialog()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        click(scene, scene.item(u"titleBarMenuButton"_s));
        QQuickItem *entry = nullptr;
        // The entry is looked up again on each try, since it may not exist until the menu has
        // opened. The assignment comes first, so isVisible() is only called on an entry that was
        // found.
        QTRY_VERIFY((entry = scene.window()->findChild<QQuickItem *>(u"menuFeedback"_s)) && entry->isVisible());
        click(scene, entry);
        QTRY_VERIFY(popup(scene, u"feedbackDialog"_s)->property("opened").toBool());
        QTRY_VERIFY(scene.item(u"feedbackContent"_s)->hasActiveFocus());
        click(scene, scene.item(u"feedbackClose"_s));
        QTRY_VERIFY(!popup(scene, u"feedbackDialog"_s)->property("visible").toBool());
    }

    void dragStripSpansTheFreeTitleBar()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        QQuickItem *strip = scene.item(u"dragStrip"_s);
        QCOMPARE(strip->position(), QPointF(320, 0));
        // The strip runs from 320 to 660, which leaves 300 of the 960 for what is to its right. At
        // a width of 860 that remainder stays the same, so the strip shrinks to 860 - 320 - 300 =
        // 240.
        QCOMPARE(strip->size(), QSizeF(340, 52));
        scene.window()->resize(860, 600);
        QTRY_COMPARE(strip->width(), 240.0);
    }

    void titleBarMenuSetsTheTheme_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << u"menuThemeDark"_s << u"dark"_s;
        QTest::newRow("light") << u"menuThemeLight"_s << u"light"_s;
        QTest::newRow("system") << u"menuThemeSystem"_s << u"system"_s;
    }

    void titleBarMenuSetsTheTheme()
    {
        QFETCH(QString, item);
        QFETCH(QString, theme);
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        // The second round picks the theme that is already set, the case in which a checkable
        // entry could be toggled off.
        for (int round = 0; round < 2; ++round) {
            click(scene, scene.item(u"titleBarMenuButton"_s));
            QQuickItem *themes = nullptr;
            // The entry that opens the theme choices is found by its label. Its submenu's entries
            // are looked up by name, and only after this click.
            QTRY_VERIFY((themes = visibleItemWithText(scene, u"主题"_s)));
            click(scene, themes);
            QQuickItem *choice = nullptr;
            QTRY_VERIFY((choice = scene.window()->findChild<QQuickItem *>(item)) && choice->isVisible());
            click(scene, choice);
            QTRY_COMPARE(scene.app->theme(), theme);
            QTRY_VERIFY(!choice->isVisible());
            // Choosing the theme in effect again keeps it checked.
            QVERIFY(choice->property("checked").toBool());
        }
        // For "system" the lightness depends on the machine the test runs on, so there is nothing
        // fixed to compare with.
        if (theme != u"system"_s)
            QCOMPARE(scene.window()->property("lightTheme").toBool(), theme == u"light"_s);
    }

    // Closing only hides the window; asking for it again builds a fresh scene.
    // Tab goes through the window in the order it is seen, Shift+Tab the other way.
    void tabReachesEveryControlInOrder()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        click(scene, scene.item(u"searchField"_s));
        QTRY_VERIFY(scene.item(u"searchField"_s)->hasActiveFocus());
        // Only the order of these names is compared; other stops, such as the title bar's buttons,
        // are filtered out below.
        const QStringList expected {u"noteList"_s,
                                    u"detailTitleEditor"_s,
                                    u"summaryButton"_s,
                                    u"desktopButton"_s,
                                    u"calendarButton"_s,
                                    u"deleteNoteButton"_s,
                                    u"detailTodoListStop"_s,
                                    u"addTodoField"_s,
                                    u"sidebarSummaryButton"_s,
                                    u"newNoteButton"_s};
        const QStringList forwards = tabChain(scene, Qt::NoModifier);
        QStringList seen;
        for (const QString &name : forwards) {
            if (expected.contains(name))
                seen.append(name);
        }
        QCOMPARE(seen, expected);
        // The title bar's buttons lie between the add field and the sidebar's buttons.
        QVERIFY(forwards.indexOf(u"sidebarSummaryButton"_s) - forwards.indexOf(u"addTodoField"_s) > 1);

        // The forward walk ended on the search field, so the way back starts from there too.
        // Reversed, it must match stop for stop, with the controls that were filtered out above
        // included.
        QStringList backwards = tabChain(scene, Qt::ShiftModifier);
        std::reverse(backwards.begin(), backwards.end());
        QCOMPARE(backwards, forwards);
    }

    void focusedControlsShowARing_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << u"light"_s;
        QTest::newRow("dark") << u"dark"_s;
    }

    void focusedControlsShowARing()
    {
        QFETCH(QString, theme);
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        scene.app->updateSetting(u"theme"_s, theme);
        QTRY_COMPARE(scene.window()->property("lightTheme").toBool(), theme == u"light"_s);
        click(scene, scene.item(u"searchField"_s));
        // The ring belongs to the frame around the search field, two levels up, so that frame is
        // handed over and not the field.
        QTRY_VERIFY(ringShown(scene.item(u"searchField"_s)->parentItem()->parentItem()));
        const QStringList names {u"summaryButton"_s, u"desktopButton"_s, u"deleteNoteButton"_s, u"newNoteButton"_s};
        for (int step = 0; step < 60; ++step) {
            QTest::keyClick(scene.window(), Qt::Key_Tab);
            const QString name = focusedName(scene);
            if (name == u"searchField"_s)
                break;
            if (names.contains(name))
                QVERIFY2(ringShown(scene.window()->activeFocusItem()->childItems().value(0)), qPrintable(name));
            // The list has no ring of its own here: the selected row n3 shows it, and it may be
            // loaded a moment after the focus arrives.
            if (name == u"noteList"_s)
                QTRY_VERIFY(row(scene, u"n3"_s)->findChild<QQuickItem *>(u"focusRing"_s));
        }
    }

    // In list order the notes are n3, n2, n1, so Down leads to the older note. At either end the
    // selection stays where it is and doesn't wrap round.
    void listKeys_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("selected");
        QTest::newRow("down") << u"n3"_s << int(Qt::Key_Down) << u"n2"_s;
        QTest::newRow("up") << u"n2"_s << int(Qt::Key_Up) << u"n3"_s;
        QTest::newRow("up at the top") << u"n3"_s << int(Qt::Key_Up) << u"n3"_s;
        QTest::newRow("down at the end") << u"n1"_s << int(Qt::Key_Down) << u"n1"_s;
        QTest::newRow("end") << u"n3"_s << int(Qt::Key_End) << u"n1"_s;
        QTest::newRow("home") << u"n1"_s << int(Qt::Key_Home) << u"n3"_s;
    }

    void listKeys()
    {
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QString, selected);
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        click(scene, row(scene, start));
        QVERIFY(focusNoteList(scene));
        // Moving the focus to the list must not change the selection, or the key would start from
        // another note than the row says.
        QCOMPARE(rootText(scene, "selectedNoteId"), start);
        QTest::keyClick(scene.window(), Qt::Key(key));
        QTRY_COMPARE(rootText(scene, "selectedNoteId"), selected);
        QCOMPARE(focusedName(scene), u"noteList"_s);
    }

    void enterOnTheListMovesIntoThePane()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        QVERIFY(focusNoteList(scene));
        // Return leaves the selection alone and hands the focus on to the title of the selected
        // note.
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_COMPARE(focusedName(scene), u"detailTitleEditor"_s);
    }

    void deleteOnTheListAsksToDelete()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        click(scene, row(scene, u"n2"_s));
        QVERIFY(focusNoteList(scene));
        QTest::keyClick(scene.window(), Qt::Key_Delete);
        QObject *dialog = popup(scene, u"deleteDialog"_s);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(rootText(scene, "contextDeleteNoteId"), u"n2"_s);
        // The key only opens the question: until it is answered the note is still stored.
        QVERIFY(storedIds(scene).contains(u"n2"_s));
    }

    void typingOnTheListSearches()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        QVERIFY(focusNoteList(scene));
        // The first letter is typed while the list has the focus. It has to move the focus to the
        // search field and still end up in it, so the field must read "wo" and not just "o". Only
        // the title of n2 contains that.
        typeText(scene, u"wo"_s);
        QTRY_COMPARE(focusedName(scene), u"searchField"_s);
        QCOMPARE(scene.item(u"searchField"_s)->property("text").toString(), u"wo"_s);
        QTRY_COMPARE(rootText(scene, "selectedNoteId"), u"n2"_s);
    }

    // What a screen reader is given: a list of notes, the selected one said to be, a press that
    // selects, and the pane's buttons named with the state they stand for.
    void screenReaderSeesTheNoteList()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(scene.item(u"noteList"_s));
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QAccessibleInterface *selected = QAccessible::queryAccessibleInterface(row(scene, u"n3"_s));
        QAccessibleInterface *other = QAccessible::queryAccessibleInterface(row(scene, u"n1"_s));
        QVERIFY(selected && other);
        QCOMPARE(selected->role(), QAccessible::ListItem);
        // The row must be a direct child of the list in the accessible tree, whatever items lie
        // between them in the scene.
        QCOMPARE(selected->parent(), list);
        QVERIFY(selected->state().selected);
        QVERIFY(selected->state().selectable);
        QVERIFY(!other->state().selected);
        QCOMPARE(other->text(QAccessible::Name), u"Holiday"_s);

        QAccessibleActionInterface *action = other->actionInterface();
        QVERIFY(action);
        QVERIFY(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // Selects through the accessible action, with no mouse or key event involved, as assistive
        // software does.
        action->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(rootText(scene, "selectedNoteId"), u"n1"_s);
        // The interface is asked for again on each try rather than kept, as a row may have been
        // replaced since.
        QTRY_VERIFY(QAccessible::queryAccessibleInterface(row(scene, u"n1"_s))->state().selected);
        QVERIFY(!QAccessible::queryAccessibleInterface(row(scene, u"n3"_s))->state().selected);

        for (const QString &name : {u"summaryButton"_s, u"calendarButton"_s, u"deleteNoteButton"_s}) {
            QAccessibleInterface *button = QAccessible::queryAccessibleInterface(scene.item(name));
            QCOMPARE(button->role(), QAccessible::Button);
            QVERIFY(!button->text(QAccessible::Name).isEmpty());
        }
        QAccessibleInterface *desktop = QAccessible::queryAccessibleInterface(scene.item(u"desktopButton"_s));
        QCOMPARE(desktop->text(QAccessible::Name), u"在桌面显示（未显示）"_s);
        desktop->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The button's name carries the state, so the same interface must report a new name once
        // the note is shown.
        QTRY_COMPARE(desktop->text(QAccessible::Name), u"在桌面显示（已显示）"_s);
    }

    void closingHidesTheWindow()
    {
        ListScene scene(threeNotes());
        QVERIFY(scene.open());
        search(scene, u"holi"_s);
        QCOMPARE(rootText(scene, "selectedNoteId"), u"n1"_s);
        // Follows the old window without owning it and turns null when that is destroyed, which
        // tells hiding from deleting.
        QPointer<QQuickWindow> window = scene.window();
        window->close();
        QTRY_VERIFY(!window->isVisible());
        QVERIFY(window);
        // After the close the window object is still alive, and the scene still returns that same
        // one.
        QCOMPARE(scene.window(), window.data());

        scene.app->showListWindow();
        // Asking for the window again replaces the hidden one, and the old object is deleted a
        // little later, hence the wait.
        QTRY_VERIFY(!window);
        QVERIFY(scene.window());
        QVERIFY(QTest::qWaitForWindowExposed(scene.window()));
        // Neither the search nor the selection of n1 survives: the new window starts with the
        // newest note, like a first opening.
        QCOMPARE(rootText(scene, "searchTerm"), QString());
        QCOMPARE(rootText(scene, "selectedNoteId"), u"n3"_s);
    }
};

// Provides main() with an application object and runs the slots in the order they are declared.
// The moc file is included after it because a Q_OBJECT class defined in a source file needs its
// generated code in that same file.
QTEST_MAIN(ListSceneTest)

#include "tst_listscene.moc"
