// Watching the app's windows appear on the X server: mapped by the window manager, then painted.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace ProcessBench {

class AppProcess;

// When each window of the app became visible and when its first frame reached the X server.
struct WindowTimes
{
    std::vector<double> mapped; // ms on the monotonic clock, in order
    std::vector<double> painted; // likewise: the first damage to the window's contents
};

// Sees the app's top-level windows through the window manager: a window counts as mapped once
// it is in _NET_CLIENT_LIST, carries the app's _NET_WM_PID and is viewable (the client window
// and its frame are both mapped). It counts as painted when the app first draws into it, seen
// through the DAMAGE extension: the first drawing reported is the X server filling the window's
// background as it is mapped, the second the app's first buffer swap or backing store flush.
class WindowWatcher final
{
public:
    // Connects to the display of $DISPLAY; isValid() tells whether it and DAMAGE are there.
    WindowWatcher();
    ~WindowWatcher();
    WindowWatcher(const WindowWatcher &) = delete;
    WindowWatcher &operator=(const WindowWatcher &) = delete;

    // Whether the display is open and has the DAMAGE extension.
    bool isValid() const { return m_display != nullptr; }

    // Waits until `count` windows of the app, other than those in `known`, are both mapped and
    // painted; empty times when the app ended or the time-out passed first.
    WindowTimes waitForWindows(AppProcess &app, size_t count, const std::vector<Window> &known = {});
    // The app's windows in the window manager's list.
    std::vector<Window> windowsOf(AppProcess &app);
    // Asks the window manager to activate `window`, as a pager does.
    void activate(Window window);
    // Waits up to `timeoutMs` until `window` is the active window; the time on the monotonic
    // clock it was seen active, or -1.
    double waitUntilActive(Window window, double timeoutMs);

private:
    std::vector<Window> clientList();
    // The windows a root window property of type WINDOW lists, at most `maxItems`.
    std::vector<Window> rootWindowList(Atom property, long maxItems);
    long windowPid(Window window);
    Window activeWindow();
    bool isViewable(Window window);
    void forget(const std::map<Window, Damage> &tracked);

    Display *m_display = nullptr;
    int m_damageEvent = 0;
    Window m_root = 0;
    Atom m_clientList = 0;
    Atom m_wmPid = 0;
    Atom m_activeWindow = 0;
};

} // namespace ProcessBench
