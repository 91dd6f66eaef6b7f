/*
 * Follows an application's windows over one X connection, using window manager properties on the
 * root window and damage reports from the server. waitForWindows() repeats one cycle: list the
 * clients, track those with the right process id, test which are viewable, then sleep until the
 * connection has something to read and count drawings. Other X events serve just as wake-ups; the
 * state itself is queried anew. The methods share the connection and its event queue, and need
 * isValid() to be true before they are called.
 */
#include "bench_process_windows.h"

#include "bench_process_launch.h"
#include "bench_process_timing.h"

#include <algorithm>
#include <set>

#include <fcntl.h>
#include <poll.h>

#include <X11/Xatom.h>

namespace ProcessBench {

namespace {

// Time allowed for windows to appear: a cold start on a busy machine takes a few seconds.
constexpr double MapTimeoutMs = 30000;

// Windows can vanish between listing and querying them; such errors are expected.
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

WindowWatcher::WindowWatcher()
    : m_display(XOpenDisplay(nullptr))
{
    if (!m_display)
        return;
    // Xlib's default handler ends the process on a protocol error, so one vanished window would
    // stop the benchmark. The handler applies to the whole process, not just to this connection.
    XSetErrorHandler(ignoreXError);
    // Keeps the connection's descriptor from being inherited by programs this process executes.
    fcntl(ConnectionNumber(m_display), F_SETFD, FD_CLOEXEC);
    int damageError = 0;
    // Stores the number at which the extension's events start, needed later to recognise
    // XDamageNotify. Without the extension the display is closed and nulled, which makes isValid()
    // false and leaves the destructor nothing to close.
    if (!XDamageQueryExtension(m_display, &m_damageEvent, &damageError)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
        return;
    }
    m_root = DefaultRootWindow(m_display);
    m_clientList = XInternAtom(m_display, "_NET_CLIENT_LIST", False);
    m_wmPid = XInternAtom(m_display, "_NET_WM_PID", False);
    m_activeWindow = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
    // Client list changes and frame maps wake the wait; client maps are selected per window.
    XSelectInput(m_display, m_root, PropertyChangeMask | SubstructureNotifyMask);
    XSync(m_display, False);
}

WindowWatcher::~WindowWatcher()
{
    if (m_display)
        XCloseDisplay(m_display);
}

WindowTimes WindowWatcher::waitForWindows(AppProcess &app, size_t count, const std::vector<Window> &known)
{
    const double sinceMs = nowMs();
    // Holds the caller's known windows and those found to belong to other processes, so a window's
    // process id is queried once per wait rather than on every pass.
    std::set<Window> others(known.begin(), known.end());
    std::map<Window, Damage> tracked;
    std::map<Window, int> drawings;
    std::map<Window, double> mapped;
    std::map<Window, double> painted;
    double wokeMs = nowMs();
    WindowTimes times;
    while (true) {
        for (Window window : clientList()) {
            if (tracked.count(window) || others.count(window))
                continue;
            if (windowPid(window) == app.pid()) {
                // A later map of this window then sends an event that ends the poll early;
                // isViewable() does the actual test.
                XSelectInput(m_display, window, StructureNotifyMask);
                // The window manager lists a window before mapping it, so nothing can have
                // been drawn into it yet. Raw reports come one per drawing, never merged.
                tracked[window] = XDamageCreate(m_display, window, XDamageReportRawRectangles);
            } else {
                others.insert(window);
            }
        }
        for (const auto &entry : tracked) {
            // Uses the time the loop woke, not the time of the reply, so the queries made in this
            // pass do not add to the figure.
            if (!mapped.count(entry.first) && isViewable(entry.first))
                mapped[entry.first] = wokeMs;
        }
        // More windows than asked for may be ready by now, so the returned lists can be longer
        // than `count`.
        if (mapped.size() >= count && painted.size() >= count)
            break;
        // `times` is filled after the loop, so this exit returns empty lists even if some windows
        // were already seen.
        if (nowMs() - sinceMs > MapTimeoutMs || !app.isRunning()) {
            forget(tracked);
            return times;
        }
        // The queries above may already have read events into Xlib's queue. The socket would then
        // look quiet and poll() would sleep on top of waiting events. The 20 ms limit lets the
        // time-out and the process be checked again when nothing arrives.
        if (XEventsQueued(m_display, QueuedAlready) == 0) {
            pollfd connection = {ConnectionNumber(m_display), POLLIN, 0};
            poll(&connection, 1, 20);
        }
        // Taken before the queue is drained, so all events of one wake-up share a single time.
        wokeMs = nowMs();
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == m_damageEvent + XDamageNotify) {
                const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
                // Reports for windows of an earlier wait can still be queued, since forget() does
                // not discard events.
                if (!tracked.count(damage.drawable))
                    continue;
                // Tested before the count goes up. A background fill in two rectangles arrives
                // with `more` set, then clear: the count stays 0, then becomes 1. The next report
                // finds 1 and sets the paint time. Counting rectangles instead would take the
                // fill's second one for the app's drawing.
                if (drawings[damage.drawable] >= 1 && !painted.count(damage.drawable))
                    painted[damage.drawable] = wokeMs;
                // One drawing may damage several rectangles; the last one says no more.
                if (!damage.more)
                    ++drawings[damage.drawable];
            }
        }
    }
    forget(tracked);
    for (const auto &entry : mapped)
        times.mapped.push_back(entry.second);
    for (const auto &entry : painted)
        times.painted.push_back(entry.second);
    // The maps are ordered by window id, so the times need sorting. Afterwards equal positions in
    // the two lists need not mean the same window.
    std::sort(times.mapped.begin(), times.mapped.end());
    std::sort(times.painted.begin(), times.painted.end());
    return times;
}

std::vector<Window> WindowWatcher::clientList()
{
    return rootWindowList(m_clientList, 4096);
}

std::vector<Window> WindowWatcher::rootWindowList(Atom property, long maxItems)
{
    std::vector<Window> windows;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long rest = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(
            m_display, m_root, property, 0, maxItems, False, XA_WINDOW, &type, &format, &items, &rest, &data)
            == Success
        && data) {
        // Xlib hands over 32-bit items as an array of longs, which is why the data can be read as
        // Window values even where a long has 64 bits. An absent property has format 0 and gives
        // an empty list.
        if (format == 32) {
            const auto *list = reinterpret_cast<const Window *>(data);
            windows.assign(list, list + items);
        }
        XFree(data);
    }
    return windows;
}

std::vector<Window> WindowWatcher::windowsOf(AppProcess &app)
{
    std::vector<Window> windows = clientList();
    windows.erase(
        std::remove_if(windows.begin(), windows.end(), [&](Window window) { return windowPid(window) != app.pid(); }),
        windows.end());
    return windows;
}

void WindowWatcher::activate(Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = m_activeWindow;
    event.xclient.format = 32;
    // In the _NET_ACTIVE_WINDOW message, 2 names a pager as the source of the request.
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    // The request goes to the root window with these masks so that the window manager receives it.
    // XSync() waits for the server alone; waitUntilActive() is what observes the outcome.
    XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(m_display, False);
}

double WindowWatcher::waitUntilActive(Window window, double timeoutMs)
{
    const double deadline = nowMs() + timeoutMs;
    while (nowMs() < deadline) {
        if (activeWindow() == window)
            return nowMs();
        pollfd connection = {ConnectionNumber(m_display), POLLIN, 0};
        // Waits at most 1 ms, which bounds the gap between two looks at the property. The events
        // are then thrown away, as the next activeWindow() call reads the current state.
        poll(&connection, 1, 1);
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }
    return -1;
}

Window WindowWatcher::activeWindow()
{
    const std::vector<Window> active = rootWindowList(m_activeWindow, 1);
    return active.empty() ? 0 : active.front();
}

long WindowWatcher::windowPid(Window window)
{
    // Stays -1 when the window is gone or carries no process id, which matches no running process.
    long pid = -1;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long rest = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(m_display, window, m_wmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &rest, &data)
            == Success
        && data) {
        if (format == 32 && items == 1)
            pid = *reinterpret_cast<const long *>(data);
        XFree(data);
    }
    return pid;
}

bool WindowWatcher::isViewable(Window window)
{
    XWindowAttributes attributes = {};
    // A failed query, as for a window just destroyed, counts as not viewable.
    return XGetWindowAttributes(m_display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

void WindowWatcher::forget(const std::map<Window, Damage> &tracked)
{
    // Destroying the damage of a vanished window raises an error, which ignoreXError() swallows;
    // XSync() makes such errors arrive here.
    for (const auto &entry : tracked)
        XDamageDestroy(m_display, entry.second);
    XSync(m_display, False);
}

} // namespace ProcessBench
