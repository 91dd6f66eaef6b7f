#pragma once

// The real app on the display of the test session: a private home with a seeded store, the
// app's windows as the window manager sees them, and the writes of its notes file.

#include "AppProcess.h"
#include "DesktopInput.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWindow>

namespace DesktopTest {

// Milliseconds on the monotonic clock, to time the app's reactions against the input.
qint64 nowMs();

// True when `condition` holds throughout `periodMs`. Only for showing that something does not
// happen, which no event announces.
template<typename Condition> bool holdsFor(Condition condition, int periodMs)
{
    const qint64 end = nowMs() + periodMs;
    return ProcessTest::waitFor([&] { return !condition() || nowMs() >= end; }, periodMs + ProcessTest::EventTimeoutMs)
        && condition();
}

QJsonObject todoRecord(const QString &id, const QString &text);

// A note record as notes.json keeps it, its window at `geometry`.
QJsonObject noteRecord(const QString &id,
                       const QRect &geometry,
                       const QString &layer,
                       bool visible,
                       const QString &createdDate,
                       const QJsonArray &todos = {});

// The stored window rectangle of a note record.
QRect storedGeometry(const QJsonObject &note);

// The texts of a note's todos in stored order.
QStringList todoTexts(const QJsonObject &note);

// The layer a window shows to the window manager: "top", "normal" or "bottom" when its window
// type and its stay-above and stay-below states agree with one of them, otherwise a
// description of what it has.
QString layerOnX(WId window);

// True when the screen shows more than one colour in `area` of the window (in window
// coordinates): something is drawn there, such as a button or the placeholder of a row.
bool showsContent(WId window, const QRect &area);

// Where a typing test types in a note window: a todo row (its display index) or the title
// (-1), clicked at `click` in the window, behind the text the field holds. `typedArea` lies
// where the typed text is drawn once the app has it, and is empty before.
struct TypingPlace
{
    int todoIndex = -1;
    QPoint click;
    QRect typedArea;
};

// Asks for `window` to be active until it keeps the focus for a moment: the app or the window
// manager may still finish moving the focus around a window that has just shown.
bool activateAndKeep(WId window);

// Clicks into the field and types `text` there; true once the window shows it.
bool typeInto(WId window, const TypingPlace &place, const DesktopInput::Keyboard &keyboard, const QString &text);

// Rectangles in a fixed order, for comparing sets of window rectangles.
QList<QRect> sorted(QList<QRect> rectangles);

// Every write of one file, as the time it was seen: the app writes a whole file each time,
// renaming a finished copy over it or writing it in place. Watches from construction on.
class FileWrites
{
public:
    explicit FileWrites(const QString &path);
    ~FileWrites();
    FileWrites(const FileWrites &) = delete;
    FileWrites &operator=(const FileWrites &) = delete;

    bool isValid() const { return m_fd >= 0; }
    // When each write so far was seen (nowMs()).
    QList<qint64> times();
    // Waits until the file has gone `quietMs` without a write.
    bool waitForQuiet(int quietMs);

private:
    void readEvents();

    int m_fd = -1;
    QByteArray m_name;
    QList<qint64> m_times;
    qint64 m_watchStart = 0;
};

// One app process with a home and a runtime folder of its own.
class DesktopApp
{
public:
    DesktopApp();
    // Ends the app if it still runs.
    ~DesktopApp();
    DesktopApp(const DesktopApp &) = delete;
    DesktopApp &operator=(const DesktopApp &) = delete;

    bool isValid() const { return m_home.isValid() && m_runtime.isValid(); }
    // Stores `notes` as notes.json for the app to find at its start.
    bool seedNotes(const QJsonArray &notes) const;
    // Starts the app with `arguments` and waits until it has finished starting.
    bool start(const QStringList &arguments = {});
    // Ends the app with `signalNumber`; true when it quit cleanly and the window manager has
    // let go of its windows.
    bool quit(int signalNumber = SIGTERM);

    QString notesPath() const { return m_home.storageFile(QStringLiteral("notes.json")); }
    QJsonArray notes() const;
    // The first note with `id`; empty when there is none.
    QJsonObject note(const QString &id) const;

    // The app's windows that the window manager manages, in mapping order.
    QList<WId> windows() const;
    // Their rectangles, sorted.
    QList<QRect> windowGeometries() const;
    // Waits until the app shows windows at exactly `geometries`.
    bool waitForWindowsAt(const QList<QRect> &geometries) const;
    // The app's window at `geometry`; 0 when there is none.
    WId windowAt(const QRect &geometry) const;
    // The main window (titled "Quillet待办") among the app's windows; 0 when it shows none.
    WId mainWindow() const;
    // The rectangles of the app's other windows, sorted.
    QList<QRect> noteWindowGeometries() const;
    // Waits until the app shows exactly one window and returns it; 0 when it does not.
    WId waitForOnlyWindow() const;

    ProcessTest::AppProcess &process() { return m_app; }
    const ProcessTest::AppProcess &process() const { return m_app; }
    const ProcessTest::PrivateHome &home() const { return m_home; }
    const ProcessTest::PrivateRuntime &runtime() const { return m_runtime; }
    // The app's log and the store, for failure messages.
    QByteArray describe() const;

private:
    // Waits until the window manager has let go of `windows` of an ended app. X hands out the
    // ids of destroyed windows again, and a window manager still holding an id takes the next
    // app's new window for the old one (openbox then gives it the old window's geometry).
    static bool waitUntilReleased(const QList<WId> &windows);

    ProcessTest::PrivateHome m_home;
    ProcessTest::PrivateRuntime m_runtime;
    ProcessTest::AppProcess m_app;
};

// Ends the app; it must quit cleanly and without warnings.
inline void endApp(DesktopApp &app)
{
    QVERIFY2(app.quit(), app.describe().constData());
    QCOMPARE(app.process().problemLines(), QStringList());
}

} // namespace DesktopTest

Q_DECLARE_METATYPE(DesktopTest::TypingPlace)
