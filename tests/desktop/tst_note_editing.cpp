// A note window of the real app driven by real input: typing todos, the close button, and
// moving the window, each checked in notes.json.

#include "DesktopApp.h"
#include "DesktopInput.h"
#include "TestMain.h"
#include "X11Probe.h"

#include <QRegularExpression>
#include <QTest>

#include <optional>

#include <X11/keysym.h>

using namespace DesktopTest;
using namespace ProcessTest;

namespace {

const QString NoteId = QStringLiteral("1741597200000");
const QRect NoteGeometry(400, 200, 300, 420);

// Places in a note window, from its top-left corner. The header is 46 px high with the
// buttons on its right, 28 px wide each with an 8 px margin; rows are 32 px high, 4 px apart,
// their text starting 50 px from the window's left edge.
QRect inputRowArea(int row)
{
    return QRect(50, 46 + 36 * row + 6, 60, 20);
}

// The three dots of a row's drag handle, in the 9 px slot at the list's left edge (9 px in).
QRect dragHandleArea(int row)
{
    return QRect(10, 46 + 36 * row + 8, 7, 16);
}

QRect closeButtonArea(const QRect &window)
{
    return QRect(window.width() - 8 - 28, 7, 28, 32);
}

// Between the title and the buttons: the part of the header that moves the window.
QPoint headerGrabPoint(const QRect &window)
{
    return QPoint(window.width() - 8 - 4 * 28 - 20, 23);
}

// On the title (its placeholder when the note has none), which moves the window once a press
// goes beyond the drag distance.
QPoint titleGrabPoint()
{
    return QPoint(28, 23);
}

// How long the note shows its toast before the window goes.
constexpr int CloseDelayMs = 300;
// How long after the last change of a window's geometry the app stores it.
constexpr int GeometrySaveDelayMs = 350;
// Qt's coarse timers may fire up to 5% early; the rest covers reading the clock around the input.
constexpr int EarlyToleranceMs = 50;
// Slack for a loaded machine and the sanitizers.
constexpr int LateToleranceMs = 3000;

QJsonObject noteWithTodos(const QJsonArray &todos)
{
    return noteRecord(
        NoteId, NoteGeometry, QStringLiteral("normal"), true, QStringLiteral("2025-03-10T09:00:00"), todos);
}

QJsonArray todos(const QStringList &texts)
{
    QJsonArray records;
    for (qsizetype i = 0; i < texts.size(); ++i)
        records.append(todoRecord(QString::number(1741597200100 + i), texts.at(i)));
    return records;
}

// The visible note whose window sits at `geometry`.
QJsonObject visibleNoteAt(const QJsonArray &notes, const QRect &geometry)
{
    for (const QJsonValue &value : notes) {
        const QJsonObject note = value.toObject();
        if (note.value(QStringLiteral("visible")).toBool() && storedGeometry(note) == geometry)
            return note;
    }
    return {};
}

// The seeded note for the typing tests: "Plants" with the todo "Water" and a blank row.
QJsonObject typingNote()
{
    QJsonObject note = noteWithTodos(todos({QStringLiteral("Water"), QString()}));
    note.insert(QStringLiteral("title"), QStringLiteral("Plants"));
    return note;
}

QString storedText(const QJsonObject &note, int todoIndex)
{
    return todoIndex < 0 ? note.value(QStringLiteral("title")).toString() : todoTexts(note).value(todoIndex);
}

// A drag by the header as the window manager carried it out.
struct Drag
{
    // The earliest time the window can have got its last move; 0 when it never followed.
    qint64 lastMoveFrom = 0;
    // How far the pointer went right before the window manager took the move over.
    int nudge = 0;
};

} // namespace

class NoteEditingTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void typedTodosAreStored_data();
    void typedTodosAreStored();
    void closeButtonHidesNote_data();
    void closeButtonHidesNote();
    void movedWindowIsStoredOnce_data();
    void movedWindowIsStoredOnce();
    void draggedRowTakesTheSlotOfItsCentre();
    void typingIsKeptOnEveryWayOut_data();
    void typingIsKeptOnEveryWayOut();
    void typingGoesOnAcrossTheAutosave_data();
    void typingGoesOnAcrossTheAutosave();

private:
    // Adds one row per field of typingNote(), with `first` and `second` typed after each other.
    static void addTypingRows(const QString &first, const QString &second);
    // Starts `app` on typingNote(); returns its window, 0 on failure.
    static WId startTyping(DesktopApp &app, const TypingPlace &place);
    // Points at the row, presses its handle once it shows, moves the pointer by `dy` in small
    // steps and lets go, as a person would.
    bool dragRow(WId window, int row, int dy);
    // Drags the window by its header, pressed at `grab` (window coordinates), by `offset` with
    // the left button, as a person would.
    Drag dragHeader(WId window, const QPoint &grab, const QPoint &offset);
};

void NoteEditingTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void NoteEditingTest::typedTodosAreStored_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("stored");

    // A todo and a blank input row below it: the app moves no keyboard focus of its own when
    // it opens such a note, so the click alone decides where the typing goes.
    const QStringList oneTodo {QStringLiteral("Water the plants")};
    QTest::newRow("ASCII") << oneTodo << QStringList {QStringLiteral("Buy milk")}
                           << QStringList {QStringLiteral("Buy milk")};
    QTest::newRow("Chinese") << oneTodo << QStringList {QStringLiteral("买牛奶")}
                             << QStringList {QStringLiteral("买牛奶")};
    QTest::newRow("spaces around are trimmed") << oneTodo << QStringList {QStringLiteral("  Water the plants  ")}
                                               << QStringList {QStringLiteral("Water the plants")};
    QTest::newRow("one after the other, Enter moving on")
        << oneTodo
        << QStringList {QStringLiteral("Buy milk"), QStringLiteral("给妈妈打电话"), QStringLiteral("周五 review #2")}
        << QStringList {QStringLiteral("Buy milk"), QStringLiteral("给妈妈打电话"), QStringLiteral("周五 review #2")};
    // An empty note makes its input row and puts the focus there by itself; the click lands
    // on that row.
    QTest::newRow("empty note") << QStringList()
                                << QStringList {QStringLiteral("Buy milk"), QStringLiteral("给妈妈打电话")}
                                << QStringList {QStringLiteral("Buy milk"), QStringLiteral("给妈妈打电话")};
}

void NoteEditingTest::typedTodosAreStored()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, stored);

    const DesktopInput::Keyboard keyboard(typed);
    QVERIFY2(keyboard.isValid(), "too few spare keys for the characters");
    DesktopApp app;
    QVERIFY(app.isValid());
    const QStringList seeded = before.isEmpty() ? QStringList() : before + QStringList {QString()};
    QVERIFY(app.seedNotes({noteWithTodos(todos(seeded))}));
    QVERIFY2(app.start({QStringLiteral("--autostart")}), app.describe().constData());
    const WId window = app.waitForOnlyWindow();
    QVERIFY2(window, app.describe().constData());
    // Click once the input row shows its placeholder, as a person would.
    const QRect inputRow = inputRowArea(int(before.size()));
    QVERIFY2(waitFor([&] { return showsContent(window, inputRow); }), app.describe().constData());

    // Keys that reach the app before it has taken in its activation are lost: click once the
    // window has the focus and keeps it.
    QVERIFY(activateAndKeep(window));
    DesktopInput::click(X11Probe::rootGeometry(window).topLeft() + inputRow.center());
    QTRY_COMPARE_WITH_TIMEOUT(X11Probe::activeWindow(), window, X11Probe::WaitMs);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        QVERIFY(keyboard.type(typed.at(i)));
        DesktopInput::pressKey(XK_Return);
        // Enter stores the todo and moves the focus on to a new blank row below it.
        const QStringList expected = before + stored.mid(0, i + 1) + QStringList {QString()};
        QVERIFY2(waitFor([&] { return todoTexts(app.note(NoteId)) == expected; }),
                 qPrintable(QStringLiteral("stored: [%1]\n%2")
                                .arg(todoTexts(app.note(NoteId)).join(QStringLiteral(" | ")),
                                     QString::fromUtf8(app.describe()))));
    }
    endApp(app);
    QCOMPARE(todoTexts(app.note(NoteId)), before + stored + QStringList {QString()});
}

void NoteEditingTest::closeButtonHidesNote_data()
{
    QTest::addColumn<QJsonArray>("store");
    QTest::addColumn<bool>("kept");

    // With no note to open, the launch creates a fresh note.
    const QJsonArray withoutId {QJsonObject {{QStringLiteral("title"), QStringLiteral("Imported without an id")},
                                             {QStringLiteral("todos"), todos({QStringLiteral("Keep me")})},
                                             {QStringLiteral("visible"), false}}};

    QTest::newRow("fresh note made by the launch is dropped") << withoutId << false;
    QTest::newRow("tips note of a first start stays, hidden") << QJsonArray() << true;
    QTest::newRow("note with todos stays, hidden")
        << QJsonArray {noteWithTodos(todos({QStringLiteral("Water the plants")}))} << true;
}

void NoteEditingTest::closeButtonHidesNote()
{
    QFETCH(QJsonArray, store);
    QFETCH(bool, kept);

    DesktopApp app;
    QVERIFY(app.isValid());
    if (!store.isEmpty())
        QVERIFY(app.seedNotes(store));
    // An ordinary start would show the main window too; this start opens the same note alone.
    QVERIFY2(app.start({QStringLiteral("--autostart")}), app.describe().constData());
    const WId window = app.waitForOnlyWindow();
    QVERIFY2(window, app.describe().constData());
    const QRect geometry = X11Probe::rootGeometry(window);
    const QJsonObject shown = visibleNoteAt(app.notes(), geometry);
    QVERIFY2(!shown.isEmpty(), app.describe().constData());
    QCOMPARE(shown.value(QStringLiteral("discardIfEmptyOnHide")).toBool(), !kept);

    // Click once the button is drawn, as a person would.
    QVERIFY2(waitFor([&] { return showsContent(window, closeButtonArea(geometry)); }), app.describe().constData());
    const qint64 clickedFrom = nowMs();
    DesktopInput::click(geometry.topLeft() + closeButtonArea(geometry).center());
    const qint64 clickedBy = nowMs();
    QVERIFY2(waitFor([&] { return !X11Probe::isViewable(window); }), app.describe().constData());
    const qint64 goneAt = nowMs();
    QVERIFY2(app.process().isRunning(), app.describe().constData());
    // The toast "便签已隐藏" shows first.
    QVERIFY2(goneAt - clickedFrom >= CloseDelayMs - EarlyToleranceMs,
             qPrintable(QString::number(goneAt - clickedFrom)));
    QVERIFY2(goneAt - clickedBy <= CloseDelayMs + LateToleranceMs, qPrintable(QString::number(goneAt - clickedBy)));
    QCOMPARE(app.windows(), QList<WId>());

    const QString id = shown.value(QStringLiteral("id")).toString();
    if (kept) {
        QJsonObject hidden = shown;
        hidden.insert(QStringLiteral("visible"), false);
        const QJsonObject stored = app.note(id);
        QCOMPARE(stored.value(QStringLiteral("visible")), QJsonValue(false));
        QCOMPARE(noteContent({stored}), noteContent({hidden}));
        QCOMPARE(storedGeometry(stored), geometry);
    } else {
        QCOMPARE(app.notes(), store);
    }
    endApp(app);
}

void NoteEditingTest::addTypingRows(const QString &first, const QString &second)
{
    QTest::addColumn<TypingPlace>("place");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("stored");

    // "Water" ends about 40 px into the row's text, the placeholder of the blank row as well,
    // "Plants" about 50 px into the title: what is typed reaches further.
    // A click behind the text puts the cursor at its end, also in a field that has the focus
    // already. The title field reaches 8 px beyond its text.
    const TypingPlace todo {0, QPoint(150, inputRowArea(0).center().y()), QRect(125, 46 + 8, 40, 16)};
    const TypingPlace blank {1, inputRowArea(1).center(), QRect(105, 46 + 36 + 8, 20, 16)};
    const TypingPlace title {-1, QPoint(64, 23), QRect(100, 14, 40, 18)};
    QTest::newRow("todo") << todo << first << second << QStringLiteral("Water") + first + second;
    QTest::newRow("blank row") << blank << first.trimmed() << second << first.trimmed() + second;
    QTest::newRow("title") << title << first << second << QStringLiteral("Plants") + first + second;
}

WId NoteEditingTest::startTyping(DesktopApp &app, const TypingPlace &place)
{
    if (!app.isValid() || !app.seedNotes({typingNote()}) || !app.start({QStringLiteral("--autostart")}))
        return 0;
    const WId window = app.waitForOnlyWindow();
    // Click once the rows are drawn, as a person would.
    if (!window || !waitFor([&] { return showsContent(window, inputRowArea(1)); })
        || showsContent(window, place.typedArea))
        return 0;
    return window;
}

void NoteEditingTest::typingIsKeptOnEveryWayOut_data()
{
    addTypingRows(QStringLiteral(" and the roses"), QString());
}

void NoteEditingTest::typingIsKeptOnEveryWayOut()
{
    QFETCH(TypingPlace, place);
    QFETCH(QString, first);
    QFETCH(QString, stored);

    const std::pair<const char *, int> ways[]
        = {{"SIGTERM, as a logout sends", SIGTERM}, {"SIGKILL once the typing paused", SIGKILL}};
    const DesktopInput::Keyboard keyboard({first});
    QVERIFY2(keyboard.isValid(), "too few spare keys for the characters");
    for (const auto &[wayName, signalNumber] : ways) {
        DesktopApp app;
        const WId window = startTyping(app, place);
        QVERIFY2(window, (QByteArray(wayName) + '\n' + app.describe()).constData());
        FileWrites writes(app.notesPath());
        QVERIFY(writes.isValid());
        const auto describe = [&] {
            return QStringLiteral("%1: stored \"%2\"\n%3")
                .arg(QLatin1String(wayName),
                     storedText(app.note(NoteId), place.todoIndex),
                     QString::fromUtf8(app.describe()))
                .toUtf8();
        };
        QVERIFY2(typeInto(window, place, keyboard, first), describe().constData());
        const qint64 shownAt = nowMs();
        if (signalNumber == SIGTERM) {
            // Without Enter and without waiting for the pause: once the app shows the text,
            // the quit has to store it.
            QVERIFY2(app.quit(SIGTERM), describe().constData());
            QCOMPARE(app.process().problemLines(), QStringList());
        } else {
            QVERIFY2(waitFor([&] { return storedText(app.note(NoteId), place.todoIndex) == stored; }),
                     describe().constData());
            const QList<qint64> times = writes.times();
            QVERIFY(!times.isEmpty());
            qInfo("stored %lld ms after the typed text showed", static_cast<long long>(times.last() - shownAt));
            QVERIFY(app.process().sendSignal(SIGKILL));
            QVERIFY(app.process().waitForExit());
            // The next app's window must not meet this one in the window manager.
            QVERIFY(waitFor([window] { return !X11Probe::clientWindows().contains(window); }));
        }
        QVERIFY2(storedText(app.note(NoteId), place.todoIndex) == stored, describe().constData());
        // The other fields are as they were.
        const QJsonObject note = app.note(NoteId);
        QCOMPARE(todoTexts(note).size(), 2);
        QCOMPARE(storedText(note, 0), place.todoIndex == 0 ? stored : QStringLiteral("Water"));
        QCOMPARE(storedText(note, -1), place.todoIndex < 0 ? stored : QStringLiteral("Plants"));
    }
}

void NoteEditingTest::typingGoesOnAcrossTheAutosave_data()
{
    addTypingRows(QStringLiteral(" in the morning sun"), QStringLiteral(" twice a week"));
}

void NoteEditingTest::typingGoesOnAcrossTheAutosave()
{
    QFETCH(TypingPlace, place);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, stored);

    const DesktopInput::Keyboard keyboard({first, second});
    QVERIFY2(keyboard.isValid(), "too few spare keys for the characters");
    DesktopApp app;
    const WId window = startTyping(app, place);
    QVERIFY2(window, app.describe().constData());
    const auto describe = [&] {
        return QStringLiteral("stored \"%1\"\n%2")
            .arg(storedText(app.note(NoteId), place.todoIndex), QString::fromUtf8(app.describe()))
            .toUtf8();
    };
    QVERIFY2(typeInto(window, place, keyboard, first), describe().constData());
    // The pause stores what was typed so far (a todo as typed, a title trimmed)...
    const QString storedFirst = stored.left(stored.size() - second.size());
    QVERIFY2(waitFor([&] { return storedText(app.note(NoteId), place.todoIndex).trimmed() == storedFirst.trimmed(); }),
             describe().constData());
    // ... and the typing goes on where it was, in the same field, nothing selected.
    QVERIFY(keyboard.type(second));
    DesktopInput::pressKey(XK_Return);
    QVERIFY2(waitFor([&] { return storedText(app.note(NoteId), place.todoIndex) == stored; }), describe().constData());
    endApp(app);
    QCOMPARE(storedText(app.note(NoteId), place.todoIndex), stored);
}

Drag NoteEditingTest::dragHeader(WId window, const QPoint &grabPoint, const QPoint &offset)
{
    const QRect start = X11Probe::rootGeometry(window);
    const QPoint grab = start.topLeft() + grabPoint;
    DesktopInput::pressButton(grab);
    // The window manager takes the move over only once the app has handled the press; until
    // then motions only move the pointer. Nudge it until the window follows.
    Drag drag;
    const bool following = waitFor([&] {
        DesktopInput::movePointer(grab + QPoint(++drag.nudge, 0));
        return waitFor([&] { return X11Probe::rootGeometry(window).topLeft() != start.topLeft(); }, 100);
    });
    constexpr int Steps = 8;
    constexpr unsigned long StepMs = 25;
    QList<QPoint> path;
    for (int step = 1; following && step <= Steps; ++step)
        path.append(grab + offset * step / Steps);
    const qint64 sentAt = nowMs();
    DesktopInput::moveThroughAndRelease(path, StepMs);
    if (following)
        drag.lastMoveFrom = sentAt + Steps * qint64(StepMs);
    return drag;
}

void NoteEditingTest::movedWindowIsStoredOnce_data()
{
    QTest::addColumn<std::optional<QPoint>>("grab");

    QTest::newRow("window manager request (as xdotool windowmove)") << std::optional<QPoint>();
    QTest::newRow("drag by the header") << std::optional(headerGrabPoint(NoteGeometry));
    QTest::newRow("drag by the title") << std::optional(titleGrabPoint());
}

void NoteEditingTest::movedWindowIsStoredOnce()
{
    QFETCH(std::optional<QPoint>, grab);

    DesktopApp app;
    QVERIFY(app.isValid());
    QVERIFY(app.seedNotes({noteWithTodos(todos({QStringLiteral("Water the plants"), QStringLiteral("Call 妈妈")}))}));
    QVERIFY2(app.start({QStringLiteral("--autostart")}), app.describe().constData());
    const WId window = app.waitForOnlyWindow();
    QVERIFY2(window, app.describe().constData());
    QCOMPARE(X11Probe::rootGeometry(window), NoteGeometry);
    FileWrites writes(app.notesPath());
    QVERIFY(writes.isValid());
    // Whatever the opening wrote is done well within twice the save delay.
    QVERIFY(writes.waitForQuiet(2 * GeometrySaveDelayMs + 300));
    const qsizetype writesBefore = writes.times().size();

    const QPoint offset(310, 170);
    const QPoint target = NoteGeometry.topLeft() + offset;
    Drag drag {nowMs(), 0};
    if (grab)
        drag = dragHeader(window, *grab, offset);
    else
        DesktopInput::moveWindow(window, target);
    const qint64 movedBy = nowMs();
    QVERIFY2(drag.lastMoveFrom, "the window never followed the pointer");
    // The window lands where the pointer went, less what it moved before the move began.
    const auto landed = [&] {
        const QPoint position = X11Probe::rootGeometry(window).topLeft();
        return position.y() == target.y() && position.x() <= target.x() && position.x() >= target.x() - drag.nudge;
    };
    QTRY_VERIFY_WITH_TIMEOUT(landed(), X11Probe::WaitMs);

    QVERIFY2(waitFor([&] { return writes.times().size() > writesBefore; }), app.describe().constData());
    const qint64 writtenAt = writes.times().at(writesBefore);
    QVERIFY2(writtenAt - drag.lastMoveFrom >= GeometrySaveDelayMs - EarlyToleranceMs,
             qPrintable(QString::number(writtenAt - drag.lastMoveFrom)));
    QVERIFY2(writtenAt - movedBy <= GeometrySaveDelayMs + LateToleranceMs,
             qPrintable(QString::number(writtenAt - movedBy)));
    // A second write would follow a later change within the save delay; there is none.
    QVERIFY(writes.waitForQuiet(3 * GeometrySaveDelayMs));
    QCOMPARE(writes.times().size(), writesBefore + 1);
    const QRect moved = X11Probe::rootGeometry(window);
    QCOMPARE(moved.size(), NoteGeometry.size());
    QCOMPARE(storedGeometry(app.note(NoteId)), moved);
    endApp(app);
}

bool NoteEditingTest::dragRow(WId window, int row, int dy)
{
    const QPoint origin = X11Probe::rootGeometry(window).topLeft();
    const QRect handle = dragHandleArea(row);
    DesktopInput::movePointer(origin + inputRowArea(row).center());
    if (!waitFor([&] { return showsContent(window, handle); }))
        return false;
    const QPoint grab = origin + handle.center();
    DesktopInput::pressButton(grab);
    constexpr int StepPx = 5;
    const int steps = (qAbs(dy) + StepPx - 1) / StepPx;
    QList<QPoint> path;
    for (int step = 1; step <= steps; ++step)
        path.append(grab + QPoint(0, dy * step / steps));
    DesktopInput::moveThroughAndRelease(path, 20);
    return true;
}

// A row moves to the slot its centre lies in: a nudge of 6 px moves nothing, half a row either
// way moves one slot. A drop that wrongly moved would show in the order the next drops leave.
void NoteEditingTest::draggedRowTakesTheSlotOfItsCentre()
{
    DesktopApp app;
    QVERIFY(app.isValid());
    const QStringList rows {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    QVERIFY(app.seedNotes({noteWithTodos(todos(rows))}));
    QVERIFY2(app.start({QStringLiteral("--autostart")}), app.describe().constData());
    const WId window = app.waitForOnlyWindow();
    QVERIFY2(window, app.describe().constData());
    QVERIFY2(waitFor([&] { return showsContent(window, inputRowArea(3)); }), app.describe().constData());

    QVERIFY2(dragRow(window, 0, 6), "the handle of row A never showed");
    QVERIFY2(dragRow(window, 2, -20), "the handle of row C never showed");
    const QStringList upOne {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("D")};
    QTRY_COMPARE_WITH_TIMEOUT(todoTexts(app.note(NoteId)), upOne, EventTimeoutMs);
    QVERIFY2(dragRow(window, 0, 20), "the handle of row A never showed");
    const QStringList downOne {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")};
    QTRY_COMPARE_WITH_TIMEOUT(todoTexts(app.note(NoteId)), downOne, EventTimeoutMs);
    endApp(app);
}

QUILLET_TEST_MAIN(NoteEditingTest)
#include "tst_note_editing.moc"
