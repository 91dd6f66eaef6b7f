/*
 * Drives NoteWindows through its calls against a NotesStore on disk, then reads back the
 * QQuickView it made, the stored record and the signals sent. A test starts with notes "a" and
 * "b", which carry no "visible" key, so opening one counts as a first showing and writes its
 * record once; the signal spies are placed before or after that opening accordingly. Geometry
 * reaches the store after a delay, which is why some checks poll and others wait 500 ms to show
 * that no further write follows. Size and position limits are checked on WindowPlacement directly
 * with made-up screens, independent of the machine's display.
 */
#include "TestSupport.h"
#include "editing/TypingDrafts.h"
#include "platform/WindowHints.h"
#include "store/NotesStore.h"
#include "store/SettingsStore.h"
#include "summary/Summaries.h"
#include "telemetry/UsageEvents.h"
#include "windows/NoteController.h"
#include "windows/NoteWindows.h"
#include "windows/WindowPlacement.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickView>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

using namespace Qt::Literals::StringLiterals;
using namespace TestSupport;

namespace {

// What the note scene reads from and hears of "app".
class SceneSettings final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString noteTheme MEMBER m_noteTheme CONSTANT)
    Q_PROPERTY(int opacity MEMBER m_opacity CONSTANT)
    Q_PROPERTY(QString priorityStyle MEMBER m_priorityStyle CONSTANT)
    Q_PROPERTY(bool todosWrapEnabled MEMBER m_wrap CONSTANT)

Q_SIGNALS:
    // The properties above are CONSTANT and have no change signal, so a binding in the scene does
    // not follow a later change; other values must be set before a window is built.
    void storeMessage(const QString &text);

public:
    QString m_noteTheme = u"light"_s;
    int m_opacity = 60;
    QString m_priorityStyle = u"colorful"_s;
    bool m_wrap = true;
};

// Records the layers written instead of talking to a window manager.
class RecordingHints final : public WindowHints
{
public:
    // The window is ignored: the list shows which layers were sent and in what order, but not to
    // which note.
    void setLayerHints(QWindow *, const QString &layer) override { layers.append(layer); }
    QStringList layers;
};

QJsonObject note(const QString &id, const QString &layer = u"normal"_s, const QString &title = u"t"_s)
{
    // The date lies far in the past, so a fresh stamp cannot equal it. The test of what opening
    // writes compares against this same literal; change both together.
    return {{u"id"_s, id},
            {u"title"_s, title},
            {u"todos"_s, QJsonArray {QJsonObject {{u"id"_s, u"1"_s}, {u"text"_s, u"milk"_s}}}},
            {u"position"_s, QJsonObject {{u"x"_s, 40}, {u"y"_s, 50}}},
            {u"size"_s, QJsonObject {{u"width"_s, 300}, {u"height"_s, 420}}},
            {u"windowLayer"_s, layer},
            {u"updatedDate"_s, u"2020-01-01T00:00:00"_s}};
}

} // namespace

// The note windows unit on its own: a notes store in a temporary folder, a stand-in for the
// scene's "app" and recorded window-manager hints.
class TestNoteWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs init before and cleanup after each test function, and again for each row of a
    // data-driven one, so no state carries over between rows. A slot ending in _data fills the
    // table for the slot named without that ending.
    void init();
    void cleanup();
    void createdNoteOpensWithItsController();
    void openingTwiceRaisesTheSameWindow();
    void hidingAFreshEmptyNoteDeletesIt();
    void hidingAFilledNoteKeepsItInvisible();
    void deleteClosesTheWindowAndReports();
    void layersCycleWithoutStampingTheNote();
    void geometryIsWrittenOnceAfterTheMovesSettle();
    void storeChangesReachTheControllers();
    void pendingGeometryIsWrittenOnRequest();
    void sizesAreLimitedToTheScreen_data();
    void sizesAreLimitedToTheScreen();
    void aHugeStoredSizeOpensAtTheScreenSizeAndIsSavedBack();
    void placesOffEveryScreenAreNotUsed_data();
    void placesOffEveryScreenAreNotUsed();
    void aNoteStoredOffScreenOpensWhereANewNoteWouldAndKeepsItsPlace();
    void autostartShowsTheFirstNoteBeforeBuildingTheRest();
    void openingChangesTheRecordOnlyWhenItWasHidden_data();
    void openingChangesTheRecordOnlyWhenItWasHidden();
    void windowTitleIsTheFullTitle_data();
    void windowTitleIsTheFullTitle();
    void anImportLeavesExactlyTheImportedVisibleNotesOpen();

private:
    // Opens the note without asking for a layer and returns its window, which is null when none is
    // registered for the id.
    QQuickView *open(const QString &id);

    // Members are destroyed in reverse order, so m_windows, which is constructed from the objects
    // above it, goes first. Keep it last.
    std::unique_ptr<TemporaryStore> m_folder;
    std::unique_ptr<NotesStore> m_notes;
    std::unique_ptr<TypingDrafts> m_drafts;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<UsageEventHook> m_usage;
    std::unique_ptr<Summaries> m_summaries;
    std::unique_ptr<SceneSettings> m_app;
    // Shared, because NoteWindows receives the hints too while the tests keep reading the recorded
    // list.
    std::shared_ptr<RecordingHints> m_hints;
    std::unique_ptr<NoteWindows> m_windows;
};

void TestNoteWindows::init()
{
    m_folder = std::make_unique<TemporaryStore>();
    QVERIFY(m_folder->makeStorageFolder());
    // The file has to exist before load() below reads it; "a" and "b" come from here, not from
    // append().
    QVERIFY(writeFile(m_folder->storageFile(u"notes.json"_s),
                      QJsonDocument(QJsonArray {note(u"a"_s), note(u"b"_s)}).toJson()));
    m_notes = std::make_unique<NotesStore>(m_folder->storageFolder());
    m_notes->load();
    m_drafts = std::make_unique<TypingDrafts>(*m_notes);
    m_settings = std::make_unique<SettingsStore>(m_folder->storageFolder());
    m_usage = std::make_unique<UsageEventHook>();
    m_summaries = std::make_unique<Summaries>(*m_notes, *m_settings, *m_usage);
    m_app = std::make_unique<SceneSettings>();
    m_hints = std::make_shared<RecordingHints>();
    // Built last, since it takes the stores, drafts, summaries and usage hook by reference. m_app
    // is passed as a plain pointer and stays owned by this fixture.
    m_windows = std::make_unique<NoteWindows>(*m_notes, *m_drafts, *m_summaries, *m_usage, m_app.get(), m_hints);
}

void TestNoteWindows::cleanup()
{
    // The windows go before the next init() replaces the stores one by one; otherwise they would
    // still be there while the objects they refer to are destroyed.
    m_windows.reset();
}

QQuickView *TestNoteWindows::open(const QString &id)
{
    m_windows->openNoteWindow(id, QString());
    return m_windows->noteWindow(id);
}

void TestNoteWindows::createdNoteOpensWithItsController()
{
    // The spy comes before the creation, so the count of one below covers everything that
    // createNote() reports.
    QSignalSpy usage(m_usage.get(), &UsageEventHook::reported);
    const QString id = m_windows->createNote(true);
    QVERIFY(!id.isEmpty());
    const QJsonObject record = m_notes->noteById(id);
    // The true passed to createNote() ends up in the record as this flag, which later lets
    // hideNote() drop the note if it is still empty.
    QCOMPARE(record.value(u"discardIfEmptyOnHide"_s), QJsonValue(true));
    QCOMPARE(record.value(u"size"_s).toObject(), (QJsonObject {{u"width"_s, 280}, {u"height"_s, 400}}));
    QQuickView *view = m_windows->noteWindow(id);
    QVERIFY(view);
    QVERIFY(m_windows->isNoteWindowVisible(id));
    // The window takes its size from the new record, 280x400, not from the 300x420 of the fixture
    // notes.
    QCOMPARE(view->size(), QSize(280, 400));
    auto *controller = view->findChild<NoteController *>();
    QVERIFY(controller);
    QCOMPARE(controller->noteId(), id);
    QCOMPARE(usage.size(), 1);
    QCOMPARE(usage.first().at(0).toString(), u"note_created"_s);
}

void TestNoteWindows::openingTwiceRaisesTheSameWindow()
{
    // Counts across both openings: the second one makes no new window but is still announced,
    // hence two signals.
    QSignalSpy changed(m_windows.get(), &NoteWindows::windowsChanged);
    QQuickView *first = open(u"a"_s);
    QVERIFY(first);
    QCOMPARE(first->position(), QPoint(40, 50));
    QCOMPARE(first->size(), QSize(300, 420));
    // The same pointer must come back; a second view for one note would mean two windows editing
    // one record.
    QCOMPARE(open(u"a"_s), first);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(m_notes->noteById(u"a"_s).value(u"visible"_s), QJsonValue(true));
}

void TestNoteWindows::hidingAFreshEmptyNoteDeletesIt()
{
    const QString id = m_windows->createNote(true);
    // QPointer turns null when the view is destroyed. The record must be gone as soon as
    // hideNote() returns, while the view may take a few turns of the event loop, so that check
    // polls.
    QPointer<QQuickView> view = m_windows->noteWindow(id);
    m_windows->hideNote(id);
    QVERIFY(m_notes->noteById(id).isEmpty());
    QTRY_VERIFY(!view);
    QVERIFY(!m_windows->noteWindow(id));
}

void TestNoteWindows::hidingAFilledNoteKeepsItInvisible()
{
    QPointer<QQuickView> view = open(u"a"_s);
    m_windows->hideNote(u"a"_s);
    QCOMPARE(m_notes->noteById(u"a"_s).value(u"visible"_s), QJsonValue(false));
    QTRY_VERIFY(!view);
    QVERIFY(!m_windows->isNoteWindowVisible(u"a"_s));
}

void TestNoteWindows::deleteClosesTheWindowAndReports()
{
    QPointer<QQuickView> view = open(u"b"_s);
    // Placed after the opening, so the count of one belongs to the deletion alone.
    QSignalSpy usage(m_usage.get(), &UsageEventHook::reported);
    m_windows->deleteNote(u"b"_s);
    QCOMPARE(m_notes->notes().size(), 1);
    QTRY_VERIFY(!view);
    QCOMPARE(usage.size(), 1);
    QCOMPARE(usage.first().at(0).toString(), u"note_deleted"_s);
    // The reported count is taken after the removal: two notes less "b" leaves 1.
    QCOMPARE(usage.first().at(3).toJsonObject().value(u"noteCount"_s).toInt(), 1);
}

void TestNoteWindows::layersCycleWithoutStampingTheNote()
{
    QVERIFY(open(u"a"_s));
    // Read after the opening, because showing a note that was not marked visible renews
    // updatedDate. Taken earlier, the stamp would differ for a reason unrelated to layers.
    const QString stamp = m_notes->noteById(u"a"_s).value(u"updatedDate"_s).toString();
    QStringList layers;
    for (int i = 0; i < 3; ++i)
        layers << m_windows->cycleNoteWindowLayer(u"a"_s);
    // Starting from the stored "normal", three steps go to "bottom", "top" and back to "normal".
    QCOMPARE(layers, (QStringList {u"bottom"_s, u"top"_s, u"normal"_s}));
    QCOMPARE(m_notes->noteById(u"a"_s).value(u"updatedDate"_s).toString(), stamp);
    QVERIFY(m_hints->layers.contains(u"bottom"_s));
    // An unknown id is answered with "normal" instead of an empty string.
    QCOMPARE(m_windows->cycleNoteWindowLayer(u"missing"_s), u"normal"_s);
}

void TestNoteWindows::geometryIsWrittenOnceAfterTheMovesSettle()
{
    QQuickView *view = open(u"a"_s);
    // Placed after open(), which writes the "visible" flag; that write would otherwise be counted
    // as a geometry save.
    QSignalSpy changed(m_notes.get(), &NotesStore::notesChanged);
    // Twenty moves, x from 41 to 60, without returning to the event loop. They must end in a
    // single write that holds the last place, 60,70.
    for (int x = 41; x <= 60; ++x)
        view->setPosition(x, 70);
    QCOMPARE(changed.size(), 0);
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(m_notes->noteById(u"a"_s).value(u"position"_s).toObject(), (QJsonObject {{u"x"_s, 60}, {u"y"_s, 70}}));
    // Leaves time for a second, unwanted write. The wait has to stay longer than the save delay in
    // NoteWindows, or the check proves nothing.
    QTest::qWait(500);
    QCOMPARE(changed.size(), 1);
}

void TestNoteWindows::storeChangesReachTheControllers()
{
    QQuickView *view = open(u"a"_s);
    auto *controller = view->findChild<NoteController *>();
    QSignalSpy refreshed(controller, &NoteController::noteChanged);
    // A change to "b" must not refresh the controller of "a". Both counts are read straight after
    // patch(), so the hand-over from store to controller has to be synchronous.
    m_notes->patch(u"b"_s, {{u"title"_s, u"other"_s}});
    QCOMPARE(refreshed.size(), 0);
    m_notes->patch(u"a"_s, {{u"title"_s, u"mine"_s}});
    QCOMPARE(refreshed.size(), 1);
    QCOMPARE(controller->title(), u"mine"_s);
}

void TestNoteWindows::pendingGeometryIsWrittenOnRequest()
{
    QQuickView *view = open(u"a"_s);
    QSignalSpy changed(m_notes.get(), &NotesStore::notesChanged);
    view->setPosition(90, 95);
    // Waits until the view reports the new place and then runs the queued events, so that the move
    // is known and pending. The zero count next shows that the save delay is still running.
    QTRY_COMPARE(view->position(), QPoint(90, 95));
    QCoreApplication::processEvents();
    QCOMPARE(changed.size(), 0);
    // What an orderly quit does before the timer fires.
    m_windows->savePendingGeometry();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_notes->noteById(u"a"_s).value(u"position"_s).toObject(), (QJsonObject {{u"x"_s, 90}, {u"y"_s, 95}}));
    // The delayed save must not write the same geometry again after the request has done so.
    QTest::qWait(500);
    QCOMPARE(changed.size(), 1);
}

void TestNoteWindows::sizesAreLimitedToTheScreen_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("expected");
    const QRect screen(0, 0, 1920, 1040);
    QTest::newRow("fits") << QSize(280, 400) << screen << QSize(280, 400);
    QTest::newRow("the whole work area") << QSize(1920, 1040) << screen << QSize(1920, 1040);
    QTest::newRow("too wide") << QSize(5000, 400) << screen << QSize(1920, 400);
    QTest::newRow("too tall") << QSize(280, 2000) << screen << QSize(280, 1040);
    QTest::newRow("32768 both ways") << QSize(32768, 32768) << screen << QSize(1920, 1040);
    QTest::newRow("int max") << QSize(INT_MAX, INT_MAX) << screen << QSize(1920, 1040);
    // Each side is limited on its own: the width 32768 becomes 1280, while the height 900 fits
    // into 984 and stays. The offset of the work area, 1920,40, plays no part.
    QTest::newRow("second screen's work area") << QSize(32768, 900) << QRect(1920, 40, 1280, 984) << QSize(1280, 900);
    QTest::newRow("below the minimum") << QSize(10, -5) << screen << QSize(240, 200);
    // The minimum wins over the screen: 800x600 is cut to 200x150 and then raised to 240x200, so
    // the window may be larger than the work area.
    QTest::newRow("screen below the minimum") << QSize(800, 600) << QRect(0, 0, 200, 150) << QSize(240, 200);
    // An empty work area means that the screen is unknown, and then no upper limit applies.
    QTest::newRow("no screen") << QSize(32768, 32768) << QRect() << QSize(32768, 32768);
}

void TestNoteWindows::sizesAreLimitedToTheScreen()
{
    QFETCH(QSize, stored);
    QFETCH(QRect, available);
    QFETCH(QSize, expected);
    QCOMPARE(WindowPlacement::clampedWindowSize(stored, QSize(240, 200), available), expected);
}

void TestNoteWindows::aHugeStoredSizeOpensAtTheScreenSizeAndIsSavedBack()
{
    const QJsonObject huge {{u"width"_s, 32768}, {u"height"_s, 40000}};
    m_notes->patch(u"a"_s, {{u"size"_s, huge}});
    QQuickView *view = open(u"a"_s);
    QVERIFY(view);
    // The limit depends on the screen the test runs on, so the window is compared with that
    // screen's work area and not with fixed numbers.
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    QVERIFY2(view->width() <= available.width() && view->height() <= available.height(),
             qPrintable(u"%1x%2"_s.arg(view->width()).arg(view->height())));
    // The size is corrected in the record too, after the save delay. A stored place off the
    // screens is treated differently and stays as it was.
    QTRY_COMPARE(m_notes->noteById(u"a"_s).value(u"size"_s).toObject(),
                 (QJsonObject {{u"width"_s, view->width()}, {u"height"_s, view->height()}}));
}

void TestNoteWindows::placesOffEveryScreenAreNotUsed_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QPoint>("expected");
    const QRect screen(0, 0, 1920, 1040);
    const QList<QRect> one {screen};
    // Must equal the point that placesOffEveryScreenAreNotUsed() passes as the fallback.
    const QPoint fallback(1519, 100);
    const QSize size(300, 440);
    QTest::newRow("on the screen") << QRect(QPoint(40, 50), size) << one << QPoint(40, 50);
    QTest::newRow("below the screen") << QRect(QPoint(40, 2000), size) << one << fallback;
    QTest::newRow("right of the screen") << QRect(QPoint(2500, 50), size) << one << fallback;
    // The work area covers rows 0 to 1039, so a window at y 1040 has no header row on it, and one
    // at 1039 has exactly one.
    QTest::newRow("header just below the work area") << QRect(QPoint(40, 1040), size) << one << fallback;
    QTest::newRow("header's top row in the work area") << QRect(QPoint(40, 1039), size) << one << QPoint(40, 1039);
    // These two rows fix the header at 46 px: at y -46 it covers rows -46 to -1 and is out of
    // reach, at y -45 its last row is row 0.
    QTest::newRow("header just above the work area") << QRect(QPoint(40, -46), size) << one << fallback;
    QTest::newRow("header's bottom row in the work area") << QRect(QPoint(40, -45), size) << one << QPoint(40, -45);
    // A 300 px wide window at x -253 ends 47 px into the screen, at -252 it ends 48 px in. 48 px
    // is the least width that counts as reachable; the right edge mirrors this with 1920 - 1873 =
    // 47 and 1920 - 1872 = 48.
    QTest::newRow("47 px showing at the left edge") << QRect(QPoint(-253, 50), size) << one << fallback;
    QTest::newRow("48 px showing at the left edge") << QRect(QPoint(-252, 50), size) << one << QPoint(-252, 50);
    QTest::newRow("47 px showing at the right edge") << QRect(QPoint(1873, 50), size) << one << fallback;
    QTest::newRow("48 px showing at the right edge") << QRect(QPoint(1872, 50), size) << one << QPoint(1872, 50);
    const QList<QRect> two {screen, QRect(1920, 0, 1280, 1024)};
    QTest::newRow("on the second screen") << QRect(QPoint(2500, 300), size) << two << QPoint(2500, 300);
    QTest::newRow("second screen unplugged") << QRect(QPoint(2500, 300), size) << one << fallback;
    // What shows on each screen counts on its own: 47 px on one and nothing on the other.
    QTest::newRow("47 px on one screen, below the other") << QRect(QPoint(1873, 1030), size) << two << fallback;
    const QList<QRect> leftOfPrimary {QRect(-1280, 0, 1280, 1024), screen};
    QTest::newRow("negative coordinates on a screen")
        << QRect(QPoint(-1000, 100), size) << leftOfPrimary << QPoint(-1000, 100);
    QTest::newRow("negative coordinates off every screen")
        << QRect(QPoint(-3000, -500), size) << leftOfPrimary << fallback;
    // The work area starts at row 60, while the header covers rows 0 to 45 and would lie under the
    // panel, although the rest of the window shows.
    QTest::newRow("work area below a panel")
        << QRect(QPoint(40, 0), size) << QList<QRect> {QRect(0, 60, 1920, 1020)} << fallback;
    // With no screen to judge by, the place is returned unchanged, even 5000,5000.
    QTest::newRow("no screens") << QRect(QPoint(5000, 5000), size) << QList<QRect>() << QPoint(5000, 5000);
}

void TestNoteWindows::placesOffEveryScreenAreNotUsed()
{
    QFETCH(QRect, window);
    QFETCH(QList<QRect>, screens);
    QFETCH(QPoint, expected);
    QCOMPARE(WindowPlacement::reachablePosition(window, screens, QPoint(1519, 100)), expected);
}

void TestNoteWindows::aNoteStoredOffScreenOpensWhereANewNoteWouldAndKeepsItsPlace()
{
    const QJsonObject away {{u"x"_s, 40000}, {u"y"_s, -30000}};
    m_notes->patch(u"a"_s, {{u"position"_s, away}});
    // Placed before the opening on purpose: the one write expected below is the "visible" flag.
    QSignalSpy changed(m_notes.get(), &NotesStore::notesChanged);
    QQuickView *view = open(u"a"_s);
    QVERIFY(view);
    QCOMPARE(view->position(), WindowPlacement::defaultWindowPosition(120, 100));
    QCOMPARE(view->size(), QSize(300, 420));
    // Only the "visible" flag is written: the stored place waits for a move or a save.
    QTest::qWait(500);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_notes->noteById(u"a"_s).value(u"position"_s).toObject(), away);
    view->setPosition(200, 210);
    QTRY_COMPARE(m_notes->noteById(u"a"_s).value(u"position"_s).toObject(),
                 (QJsonObject {{u"x"_s, 200}, {u"y"_s, 210}}));
}

void TestNoteWindows::autostartShowsTheFirstNoteBeforeBuildingTheRest()
{
    const QStringList ids {u"c"_s, u"d"_s, u"e"_s};
    // These are marked visible and so are due at startup. "a" and "b" have no such flag and must
    // stay closed, which the last check covers.
    for (const QString &id : ids) {
        QJsonObject record = note(id);
        record.insert(u"visible"_s, true);
        m_notes->append(record);
    }
    QElapsedTimer clock;
    // -1 stands for "not yet". A first frame at 16 ms with the others opened at 20 ms passes, no
    // frame with the others at 510 ms passes, a frame at 30 ms with the others at 20 ms fails.
    qint64 restOpenedMs = -1;
    QStringList opened;
    connect(m_windows.get(), &NoteWindows::windowsChanged, this, [&] {
        for (const QString &id : ids) {
            if (m_windows->noteWindow(id) && !opened.contains(id))
                opened << id;
        }
        if (opened.size() > 1 && restOpenedMs < 0)
            restOpenedMs = clock.elapsed();
    });
    // Started before the restore and used for both times, so that they can be compared.
    clock.start();
    m_windows->restoreAutostartNotes();
    // Read before the event loop runs again: restoreAutostartNotes() itself opens just the first
    // note and leaves the rest for later.
    QCOMPARE(opened, QStringList {u"c"_s});
    QVERIFY(m_windows->isNoteWindowVisible(u"c"_s));
    // Where the render loop has a thread of its own the frame is swapped there: the time is
    // taken at once, before the queued hand-over to the app runs.
    std::atomic<qint64> firstFrameMs = -1;
    connect(
        m_windows->noteWindow(u"c"_s),
        &QQuickWindow::frameSwapped,
        this,
        [&] {
            // Keeps the time of the first frame: the exchange succeeds while the value is -1 and
            // fails for later frames. A failed exchange overwrites "unset", so it is a fresh local
            // in each call.
            qint64 unset = -1;
            firstFrameMs.compare_exchange_strong(unset, clock.elapsed());
        },
        Qt::DirectConnection);
    QTRY_COMPARE(opened, ids);
    // The others wait for the first note's first frame, or for half a second when it is slow
    // to come (as under the sanitizers).
    QVERIFY2(
        (firstFrameMs >= 0 && firstFrameMs <= restOpenedMs) || restOpenedMs >= 500,
        qPrintable(u"first frame at %1 ms, the others opened at %2 ms"_s.arg(firstFrameMs.load()).arg(restOpenedMs)));
    for (const QString &id : ids)
        QVERIFY(m_windows->isNoteWindowVisible(id));
    QVERIFY(!m_windows->noteWindow(u"a"_s));
}

void TestNoteWindows::openingChangesTheRecordOnlyWhenItWasHidden_data()
{
    QTest::addColumn<QJsonValue>("visible");
    QTest::addColumn<QString>("layer");
    QTest::addColumn<bool>("stamped");
    QTest::addColumn<int>("writes");
    // A hidden note gets its flag and its new stamp in one write, not two.
    QTest::newRow("hidden") << QJsonValue(false) << QString() << true << 1;
    QTest::newRow("never shown") << QJsonValue(QJsonValue::Undefined) << QString() << true << 1;
    // Opening at login must leave the record untouched, or each start would make old notes look
    // freshly edited.
    QTest::newRow("visible, as at login") << QJsonValue(true) << QString() << false << 0;
    QTest::newRow("visible, same layer asked") << QJsonValue(true) << u"normal"_s << false << 0;
    // The new layer is stored without a stamp; the visible flag was set already.
    QTest::newRow("visible, other layer asked") << QJsonValue(true) << u"top"_s << false << 1;
}

void TestNoteWindows::openingChangesTheRecordOnlyWhenItWasHidden()
{
    QFETCH(QJsonValue, visible);
    QFETCH(QString, layer);
    QFETCH(bool, stamped);
    QFETCH(int, writes);
    QJsonObject record = note(u"v"_s);
    // The undefined value stands for a missing key, so the record is left without "visible".
    if (!visible.isUndefined())
        record.insert(u"visible"_s, visible);
    m_notes->append(record);
    // Placed after append(), so that adding the note is not counted among the writes.
    QSignalSpy changes(m_notes.get(), &NotesStore::notesChanged);

    m_windows->openNoteWindow(u"v"_s, layer);
    QVERIFY(m_windows->isNoteWindowVisible(u"v"_s));
    const QJsonObject stored = m_notes->noteById(u"v"_s);
    QCOMPARE(stored.value(u"visible"_s), QJsonValue(true));
    QCOMPARE(stored.value(u"updatedDate"_s) != QJsonValue(u"2020-01-01T00:00:00"_s), stamped);
    QCOMPARE(changes.size(), writes);
}

void TestNoteWindows::windowTitleIsTheFullTitle_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short") << u"Groceries"_s << u"Groceries"_s;
    // The scene shortens this one in the header; the window keeps all of it.
    const QString longTitle = u"下周一之前要完成的所有工作和家里的杂事清单"_s;
    QTest::newRow("longer than the header shows") << longTitle << longTitle;
    // An empty title shows a placeholder in the window title, while the stored title stays empty.
    QTest::newRow("untitled") << QString() << u"便签标题"_s;
}

void TestNoteWindows::windowTitleIsTheFullTitle()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    m_notes->append(note(u"titled"_s, u"normal"_s, stored));
    QQuickView *view = open(u"titled"_s);
    QVERIFY(view);
    QCOMPARE(view->title(), expected);

    auto *controller = view->findChild<NoteController *>();
    QVERIFY(controller);
    // The surrounding spaces are trimmed, and the window title follows at once, without a turn of
    // the event loop.
    controller->setTitle(u"  Renamed in the header  "_s);
    QCOMPARE(view->title(), u"Renamed in the header"_s);
    // A change from elsewhere (the main window, an import) reaches the title too.
    m_notes->patch(u"titled"_s, {{u"title"_s, stored}});
    QCOMPARE(view->title(), expected);
}

void TestNoteWindows::anImportLeavesExactlyTheImportedVisibleNotesOpen()
{
    m_notes->append(note(u"c"_s));
    QPointer<QQuickView> a = open(u"a"_s);
    QPointer<QQuickView> b = open(u"b"_s);
    QPointer<QQuickView> c = open(u"c"_s);
    QVERIFY(a && b && c);

    // "a" stays with another place, size and layer; "b" is gone; "c" comes back hidden; "d" is
    // new and visible, "e" new and hidden.
    const auto shown = [](QJsonObject record, bool visible) {
        record.insert(u"visible"_s, visible);
        return record;
    };
    QJsonObject moved = shown(note(u"a"_s, u"bottom"_s, u"imported a"_s), true);
    moved.insert(u"position"_s, QJsonObject {{u"x"_s, 300}, {u"y"_s, 310}});
    moved.insert(u"size"_s, QJsonObject {{u"width"_s, 320}, {u"height"_s, 430}});
    const QJsonArray imported {moved,
                               shown(note(u"c"_s, u"normal"_s, u"imported c"_s), false),
                               shown(note(u"d"_s, u"top"_s, u"imported d"_s), true),
                               shown(note(u"e"_s), false)};
    // One call covers all the cases: NoteWindows has to compare its open windows with the new
    // records and close, keep, update or open accordingly.
    QVERIFY(m_notes->replaceAll(imported));

    // The windows of notes that are gone or hidden close at once, so no empty card is left.
    QVERIFY(!m_windows->noteWindow(u"b"_s));
    QVERIFY(!m_windows->noteWindow(u"c"_s));
    // The windows are out of the registry already; the view objects themselves may be destroyed a
    // little later.
    QTRY_VERIFY(!b && !c);
    QTRY_VERIFY(m_windows->isNoteWindowVisible(u"d"_s));
    // The note that stays must keep its window object and take on the imported values, not be
    // closed and opened again.
    QCOMPARE(m_windows->noteWindow(u"a"_s), a.data());
    QVERIFY(m_windows->isNoteWindowVisible(u"a"_s));
    QTRY_COMPARE(a->geometry(), QRect(300, 310, 320, 430));
    QCOMPARE(a->findChild<NoteController *>()->title(), u"imported a"_s);
    QCOMPARE(a->title(), u"imported a"_s);
    QCOMPARE(m_windows->noteWindow(u"d"_s)->title(), u"imported d"_s);
    // The bottom layer belongs to "a" and the top layer to "d", so both the kept and the new
    // window passed their imported layer on.
    QVERIFY(m_hints->layers.contains(u"bottom"_s));
    QVERIFY(m_hints->layers.contains(u"top"_s));
    QVERIFY(!m_windows->noteWindow(u"e"_s));
    QCOMPARE(m_windows->windowCount(), 2);

    // The old windows' geometry is not saved into the imported records, nor is anything else.
    QTest::qWait(500);
    // Compares whole records, stamps included. Opening "d" writes nothing because it is already
    // marked visible, and moving "a" to its imported place must not come back as a save.
    QCOMPARE(m_notes->notes(), imported);
    QCOMPARE(m_windows->windowCount(), 2);
}

// The moc output is included below because classes with Q_OBJECT are defined in this source file
// and not in a header.
QTEST_MAIN(TestNoteWindows)
#include "tst_notewindows.moc"
