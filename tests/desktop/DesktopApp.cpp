/*
 * Drives one app process on an X display and reads back what it did from the window manager's
 * properties, the pixels on the screen and the stored notes.json. A DesktopApp is seeded before
 * start() and then watched by polling, as its window and note getters query X or the file afresh
 * on each call. Shutdown lists the windows while the process still lives, then waits for the
 * window manager to drop those ids. FileWrites turns directory events into write times on the
 * clock of nowMs().
 */
#include "DesktopApp.h"

#include "X11Probe.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <tuple>

#include <sys/inotify.h>
#include <unistd.h>

using namespace ProcessTest;

namespace DesktopTest {

namespace {

const QString NormalType = QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL");
const QString AboveState = QStringLiteral("_NET_WM_STATE_ABOVE");
const QString BelowState = QStringLiteral("_NET_WM_STATE_BELOW");

// A missing key, a value that is not a number and a number with a fraction all read as 0.
int intField(const QJsonObject &object, const QString &key)
{
    return object.value(key).toInt();
}

} // namespace

// The steady clock does not jump when the system time is set. Its zero point is arbitrary, so only
// differences between two values mean anything.
qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QJsonObject todoRecord(const QString &id, const QString &text)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("text"), text},
            {QStringLiteral("completed"), false},
            {QStringLiteral("priority"), QStringLiteral("gray")}};
}

QJsonObject noteRecord(const QString &id,
                       const QRect &geometry,
                       const QString &layer,
                       bool visible,
                       const QString &createdDate,
                       const QJsonArray &todos)
{
    // The title takes the last two characters of the id, so an id ending in "07" gives "Note 07".
    // Both dates start out equal.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), QStringLiteral("Note ") + id.right(2)},
            {QStringLiteral("todos"), todos},
            {QStringLiteral("position"),
             QJsonObject {{QStringLiteral("x"), geometry.x()}, {QStringLiteral("y"), geometry.y()}}},
            {QStringLiteral("size"),
             QJsonObject {{QStringLiteral("width"), geometry.width()}, {QStringLiteral("height"), geometry.height()}}},
            {QStringLiteral("visible"), visible},
            {QStringLiteral("windowLayer"), layer},
            {QStringLiteral("createdDate"), createdDate},
            {QStringLiteral("updatedDate"), createdDate}};
}

QRect storedGeometry(const QJsonObject &note)
{
    const QJsonObject position = note.value(QStringLiteral("position")).toObject();
    const QJsonObject size = note.value(QStringLiteral("size")).toObject();
    return QRect(intField(position, QStringLiteral("x")),
                 intField(position, QStringLiteral("y")),
                 intField(size, QStringLiteral("width")),
                 intField(size, QStringLiteral("height")));
}

QStringList todoTexts(const QJsonObject &note)
{
    QStringList texts;
    for (const QJsonValue &todo : note.value(QStringLiteral("todos")).toArray())
        texts.append(todo.toObject().value(QStringLiteral("text")).toString());
    return texts;
}

QString layerOnX(WId window)
{
    const QStringList types = X11Probe::atomNames(window, "_NET_WM_WINDOW_TYPE");
    const QStringList states = X11Probe::atomNames(window, "_NET_WM_STATE");
    const bool above = states.contains(AboveState);
    const bool below = states.contains(BelowState);
    // The type list must be exactly the normal type; a second type, or above and below together,
    // falls through to the description. That text equals none of the three names, so a failed
    // comparison prints what the window really has.
    if (types == QStringList {NormalType} && above && !below)
        return QStringLiteral("top");
    if (types == QStringList {NormalType} && !above && !below)
        return QStringLiteral("normal");
    if (types == QStringList {NormalType} && below && !above)
        return QStringLiteral("bottom");
    return QStringLiteral("type [%1], state [%2]").arg(types.join(QLatin1Char(' ')), states.join(QLatin1Char(' ')));
}

bool showsContent(WId window, const QRect &area)
{
    // The grab is of the whole screen, window 0, so the area has to be moved to root coordinates.
    // It also means that anything covering the window is what gets looked at.
    const QRect shown = area.translated(X11Probe::rootGeometry(window).topLeft());
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height())
                             .toImage();
    if (image.isNull())
        return false;
    // One pixel that differs from the first is enough. An area filled evenly with any single
    // colour counts as showing nothing.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

bool activateAndKeep(WId window)
{
    return ProcessTest::waitFor(
        [window] {
            // Asked only while another window is active, so a window that already has the focus is
            // left alone. A pass succeeds only if the window is active after the 300 ms pause;
            // otherwise the next pass asks again.
            if (X11Probe::activeWindow() != window)
                X11Probe::requestActivate(window);
            QTest::qWait(300);
            return X11Probe::activeWindow() == window;
        },
        X11Probe::WaitMs);
}

bool typeInto(WId window, const TypingPlace &place, const DesktopInput::Keyboard &keyboard, const QString &text)
{
    // Keys that reach the app before it has taken in its activation are lost, and a window
    // manager may still move the focus around a window that has just shown: click once the
    // window has the focus and keeps it. Should a click still meet a focus change (a window
    // that goes inactive ends its edit), nothing shows and the click is made again.
    constexpr int Attempts = 3;
    constexpr int ShownWithinMs = 5000;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (!activateAndKeep(window))
            return false;
        // The position is read anew for each attempt, as the window may have moved since the last
        // one.
        DesktopInput::click(X11Probe::rootGeometry(window).topLeft() + place.click);
        if (!keyboard.type(text))
            return false;
        // Tells only that something is drawn in typedArea, not which letters, and so depends on
        // that area being blank beforehand.
        if (ProcessTest::waitFor([&] { return showsContent(window, place.typedArea); }, ShownWithinMs))
            return true;
    }
    return false;
}

QList<QRect> sorted(QList<QRect> rectangles)
{
    // QRect has no ordering of its own. Comparing all four values leaves ties only between equal
    // rectangles, so two lists with the same rectangles always sort to equal lists; duplicates are
    // kept.
    std::sort(rectangles.begin(), rectangles.end(), [](const QRect &a, const QRect &b) {
        return std::tuple(a.x(), a.y(), a.width(), a.height()) < std::tuple(b.x(), b.y(), b.width(), b.height());
    });
    return rectangles;
}

FileWrites::FileWrites(const QString &path)
    : m_name(QFile::encodeName(QFileInfo(path).fileName()))
    , m_watchStart(nowMs())
{
    // Non-blocking, because readEvents() reads until nothing is left and would otherwise hang on
    // the last read.
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The folder is watched rather than the file: a rename puts a new inode under the name, which
    // a watch on the old file would miss, and the file need not exist yet. The folder must.
    // IN_MOVED_TO reports the rename, IN_CLOSE_WRITE a write in place.
    if (m_fd >= 0
        && inotify_add_watch(
               m_fd, QFile::encodeName(QFileInfo(path).absolutePath()).constData(), IN_MOVED_TO | IN_CLOSE_WRITE)
            < 0) {
        ::close(m_fd);
        // Makes isValid() false and keeps the destructor from closing the descriptor a second
        // time.
        m_fd = -1;
    }
}

FileWrites::~FileWrites()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QList<qint64> FileWrites::times()
{
    // Writes are stamped when their events are read, not when they happened, so the times are only
    // as fine as the calls are frequent.
    readEvents();
    return m_times;
}

bool FileWrites::waitForQuiet(int quietMs)
{
    return waitFor([&] {
        readEvents();
        // With no write yet, the quiet time counts from construction. Started at 1000 with quietMs
        // 500, the wait ends at 1500; a write seen at 1200 moves that to 1700.
        const qint64 lastActivity = m_times.isEmpty() ? m_watchStart : std::max(m_watchStart, m_times.constLast());
        return nowMs() - lastActivity >= quietMs;
    });
}

void FileWrites::readEvents()
{
    if (m_fd < 0)
        return;
    // Events are read in place through a cast, so the buffer needs their alignment. One read can
    // return several whole events.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        // An emptied queue ends up here too, as a non-blocking read then returns -1.
        if (length <= 0)
            return;
        const qint64 seen = nowMs();
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            // The name is padded with null bytes that len includes, so the comparison stops at the
            // first null while the step below uses len. For "notes.json" the name takes 16 bytes
            // and the event 32. A temporary file closed before its rename has another name and is
            // not counted.
            if (event->len > 0 && QByteArray(event->name) == m_name)
                m_times.append(seen);
            offset += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

// The environment is built from both folders, so m_home and m_runtime must stay declared before
// m_app. They also outlive it on destruction.
DesktopApp::DesktopApp()
    : m_app(appEnvironment(m_home.path(), m_runtime.path()))
{ }

bool DesktopApp::seedNotes(const QJsonArray &notes) const
{
    return QDir().mkpath(m_home.storageFolder()) && writeFile(notesPath(), QJsonDocument(notes).toJson());
}

bool DesktopApp::start(const QStringList &arguments)
{
    // A running process is not enough: its socket must exist in the private runtime folder as
    // well.
    return m_app.start(arguments) && m_app.waitUntilStarted() && isSocket(m_runtime.socketPath());
}

DesktopApp::~DesktopApp()
{
    if (!m_app.isRunning())
        return;
    // Taken before the signal, because windows are looked up by process and can no longer be found
    // that way once it has ended.
    const QList<WId> shown = windows();
    m_app.sendSignal(SIGKILL);
    m_app.waitForExit();
    waitUntilReleased(shown);
}

bool DesktopApp::quit(int signalNumber)
{
    const QList<WId> shown = windows();
    // The steps stop at the first failure, so an unclean exit returns false without waiting for
    // the windows.
    return m_app.sendSignal(signalNumber) && m_app.waitForExit() && m_app.exitedCleanly() && waitUntilReleased(shown);
}

bool DesktopApp::waitUntilReleased(const QList<WId> &windows)
{
    return waitFor([&] {
        const QList<WId> managed = X11Probe::clientWindows();
        // An empty list passes at once, which covers an app that showed no window.
        return std::none_of(windows.cbegin(), windows.cend(), [&](WId window) { return managed.contains(window); });
    });
}

QJsonArray DesktopApp::notes() const
{
    // Text that does not parse, or whose top level is not an array, gives an empty array, the same
    // as a store without notes.
    return QJsonDocument::fromJson(readFile(notesPath())).array();
}

QJsonObject DesktopApp::note(const QString &id) const
{
    for (const QJsonValue &value : notes()) {
        if (value.toObject().value(QStringLiteral("id")).toString() == id)
            return value.toObject();
    }
    return {};
}

QList<WId> DesktopApp::windows() const
{
    return X11Probe::clientWindowsOfProcess(m_app.processId());
}

WId DesktopApp::mainWindow() const
{
    const QList<WId> shown = windows();
    const auto found = std::find_if(shown.cbegin(), shown.cend(), [](WId window) {
        return X11Probe::windowTitle(window) == QStringLiteral("Quillet待办");
    });
    return found == shown.cend() ? 0 : *found;
}

QList<QRect> DesktopApp::noteWindowGeometries() const
{
    // Without a main window this is 0, which matches no window, so all of the app's windows are
    // then counted.
    const WId main = mainWindow();
    QList<QRect> geometries;
    for (const WId window : windows()) {
        if (window != main)
            geometries.append(X11Probe::rootGeometry(window));
    }
    return sorted(geometries);
}

QList<QRect> DesktopApp::windowGeometries() const
{
    QList<QRect> geometries;
    for (const WId window : windows())
        geometries.append(X11Probe::rootGeometry(window));
    return sorted(geometries);
}

bool DesktopApp::waitForWindowsAt(const QList<QRect> &geometries) const
{
    const QList<QRect> expected = sorted(geometries);
    // The end of the process also ends the wait, to save the full timeout. The second comparison
    // keeps that from passing as success.
    return waitFor([&] { return windowGeometries() == expected || !m_app.isRunning(); })
        && windowGeometries() == expected;
}

WId DesktopApp::windowAt(const QRect &geometry) const
{
    for (const WId window : windows()) {
        if (X11Probe::rootGeometry(window) == geometry)
            return window;
    }
    return 0;
}

WId DesktopApp::waitForOnlyWindow() const
{
    if (!waitFor([&] { return windows().size() == 1 || !m_app.isRunning(); }))
        return 0;
    // Read again, since the wait may also have ended because the app did.
    const QList<WId> shown = windows();
    return shown.size() == 1 ? shown.constFirst() : 0;
}

QByteArray DesktopApp::describe() const
{
    return (m_app.describe() + QStringLiteral("\nnotes.json:\n") + QString::fromUtf8(readFile(notesPath()))).toUtf8();
}

} // namespace DesktopTest
