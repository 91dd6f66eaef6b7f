/*
 * Opens a short-lived Xlib connection for a query or request, talks to the X server over it and
 * converts the result to Qt types. Lists of atoms, windows and numbers are read through
 * longProperty(), which turns a missing or mistyped property into an empty list, while requests to
 * the window manager leave through sendRootMessage(). ErrorTrap covers reads of windows that may
 * vanish; it has to be created after the connection and destroyed before it closes. The functions
 * at the end combine these reads with Qt's own view of a window and process Qt events while they
 * wait.
 */
#include "X11Probe.h"

#include <QByteArray>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace X11Probe {

void DisplayCloser::operator()(Display *display) const
{
    // unique_ptr does not call its deleter for a null pointer, so a connection that failed to open
    // does not reach this call.
    XCloseDisplay(display);
}

DisplayPtr openDisplay()
{
    return DisplayPtr(XOpenDisplay(nullptr));
}

namespace {

// Turns X errors into a flag for the requests made while it lives: a window may be destroyed
// between listing it and reading it, and Xlib's default handler would end the test.
class ErrorTrap
{
public:
    explicit ErrorTrap(Display *display)
        : m_display(display)
    {
        // X errors arrive asynchronously. Waiting for the earlier requests first leaves their
        // errors to the previous handler, so they are not counted against this trap.
        XSync(m_display, False);
        s_failed = false;
        m_previous = XSetErrorHandler(&record);
    }
    ~ErrorTrap()
    {
        // Collects the errors of the last requests while record() is still installed. Restoring
        // the handler first would hand a late BadWindow to the previous one.
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    ErrorTrap(const ErrorTrap &) = delete;
    ErrorTrap &operator=(const ErrorTrap &) = delete;

    // True when a request made so far failed.
    bool failed() const
    {
        // Requests are buffered and answered later, so without this round trip the flag could
        // still be false for a request that is about to fail.
        XSync(m_display, False);
        return s_failed;
    }

private:
    // Xlib's handler is a plain function pointer without user data, hence the static flag. Handler
    // and flag are shared by the whole process, so traps must not overlap: a second one would
    // clear the flag of the first. Xlib ignores the returned value.
    static int record(Display *, XErrorEvent *)
    {
        s_failed = true;
        return 0;
    }

    static inline bool s_failed = false;
    Display *m_display;
    XErrorHandler m_previous = nullptr;
};

// The 32-bit values of a property of type `type`; empty when missing.
QList<unsigned long> longProperty(Display *display, Window window, const char *property, Atom type)
{
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long bytesAfter = 0;
    unsigned char *data = nullptr;
    QList<unsigned long> values;
    // The length is counted in 32-bit units, so up to 4096 values are read. If the property has
    // another type, the server reports that type and returns no values; if it is missing, the type
    // comes back as None. Both cases fail the comparison below and leave the list empty.
    if (XGetWindowProperty(display,
                           window,
                           XInternAtom(display, property, False),
                           0,
                           4096,
                           False,
                           type,
                           &actualType,
                           &actualFormat,
                           &count,
                           &bytesAfter,
                           &data)
            == Success
        && actualType == type && actualFormat == 32) {
        // Xlib delivers format 32 data as an array of C long, even where long has 64 bits. Reading
        // it as 32-bit integers would split each value in two there.
        const auto *items = reinterpret_cast<const unsigned long *>(data);
        for (unsigned long i = 0; i < count; ++i)
            values.append(items[i]);
    }
    // The buffer can be allocated even when the type or format did not match, so it is freed
    // outside the branch above.
    if (data)
        XFree(data);
    return values;
}

} // namespace

QStringList atomNames(WId window, const char *property)
{
    const DisplayPtr display = openDisplay();
    if (!display)
        return {};
    QStringList names;
    for (const unsigned long atom : longProperty(display.get(), window, property, XA_ATOM)) {
        // Each name costs a round trip and is allocated by Xlib, so it is copied into a QString
        // before it is freed.
        char *name = XGetAtomName(display.get(), atom);
        names.append(QString::fromLatin1(name));
        XFree(name);
    }
    return names;
}

void setStates(WId window, const QStringList &states)
{
    const DisplayPtr display = openDisplay();
    if (!display)
        return;
    QList<Atom> atoms;
    for (const QString &state : states)
        atoms.append(XInternAtom(display.get(), state.toLatin1().constData(), False));
    // Writes the property directly instead of asking the window manager with a message, which
    // suits a window that is not mapped. The list is stored as given, duplicates included. Format
    // 32 expects an array of longs, which is what Atom values are.
    XChangeProperty(display.get(),
                    window,
                    XInternAtom(display.get(), "_NET_WM_STATE", False),
                    XA_ATOM,
                    32,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char *>(atoms.constData()),
                    static_cast<int>(atoms.size()));
    // Returns once the server has processed the change, so a read over another connection right
    // afterwards sees the new states.
    XSync(display.get(), False);
}

QList<WId> stackingOrder()
{
    const DisplayPtr display = openDisplay();
    if (!display)
        return {};
    QList<WId> windows;
    for (const unsigned long window :
         longProperty(display.get(), DefaultRootWindow(display.get()), "_NET_CLIENT_LIST_STACKING", XA_WINDOW))
        windows.append(window);
    return windows;
}

QList<WId> clientWindows()
{
    const DisplayPtr display = openDisplay();
    if (!display)
        return {};
    QList<WId> windows;
    for (const unsigned long window :
         longProperty(display.get(), DefaultRootWindow(display.get()), "_NET_CLIENT_LIST", XA_WINDOW))
        windows.append(window);
    return windows;
}

QList<WId> clientWindowsOfProcess(qint64 pid)
{
    const DisplayPtr display = openDisplay();
    if (!display)
        return {};
    QList<WId> windows;
    // Declared after the connection so that it is destroyed first, since its destructor still
    // needs the connection. A window that vanishes during the loop yields an empty owner list and
    // is skipped, and the remaining windows are still examined.
    const ErrorTrap trap(display.get());
    for (const unsigned long window :
         longProperty(display.get(), DefaultRootWindow(display.get()), "_NET_CLIENT_LIST", XA_WINDOW)) {
        const QList<unsigned long> owner = longProperty(display.get(), window, "_NET_WM_PID", XA_CARDINAL);
        if (owner.size() == 1 && qint64(owner.constFirst()) == pid)
            windows.append(window);
    }
    return windows;
}

QStringList windowClass(WId window)
{
    const DisplayPtr display = openDisplay();
    if (!display)
        return {};
    const ErrorTrap trap(display.get());
    XClassHint hint = {};
    // Returns zero when WM_CLASS is missing or the window is gone. On success both strings belong
    // to the caller and are freed one by one.
    if (!XGetClassHint(display.get(), window, &hint))
        return {};
    const QStringList names {QString::fromLatin1(hint.res_name), QString::fromLatin1(hint.res_class)};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return names;
}

QString windowTitle(WId window)
{
    const DisplayPtr display = openDisplay();
    if (!display)
        return {};
    const ErrorTrap trap(display.get());
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long bytesAfter = 0;
    unsigned char *data = nullptr;
    // The length of 1024 is in 32-bit units, so up to 4096 bytes of UTF-8 are read. For format 8
    // the returned count is in bytes, which is the length fromUtf8() needs.
    const int status = XGetWindowProperty(display.get(),
                                          window,
                                          XInternAtom(display.get(), "_NET_WM_NAME", False),
                                          0,
                                          1024,
                                          False,
                                          XInternAtom(display.get(), "UTF8_STRING", False),
                                          &actualType,
                                          &actualFormat,
                                          &count,
                                          &bytesAfter,
                                          &data);
    QString title;
    if (status == Success && data && actualFormat == 8)
        title = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(count));
    if (data)
        XFree(data);
    return title;
}

QList<unsigned long> frameExtents(WId window)
{
    const DisplayPtr display = openDisplay();
    if (!display)
        return {};
    const ErrorTrap trap(display.get());
    return longProperty(display.get(), window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
}

namespace {

// A request from a pager (source 2) to the window manager about `window`.
void sendRootMessage(WId window, const char *type, long first, long second, long third = 0)
{
    const DisplayPtr display = openDisplay();
    if (!display)
        return;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display.get(), type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    event.xclient.data.l[2] = third;
    // The event names the target window but is sent to the root window. With these masks the
    // server delivers it to the client that manages the root's children, the window manager.
    XSendEvent(display.get(),
               DefaultRootWindow(display.get()),
               False,
               SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XSync(display.get(), False);
}

} // namespace

void requestActivate(WId window)
{
    sendRootMessage(window, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
}

void requestClose(WId window)
{
    // This message carries the time first and the source second, the reverse of _NET_ACTIVE_WINDOW
    // above.
    sendRootMessage(window, "_NET_CLOSE_WINDOW", CurrentTime, 2);
}

// The first value packs gravity and flags: 1 for north-west, 256 and 512 for "x given" and "y
// given", 8192 for source 2, together 8961. The bits for width and height stay clear, so the size
// is left alone.
void requestMove(WId window, const QPoint &topLeft)
{
    // North-west gravity, x and y given, from a pager (source 2).
    sendRootMessage(
        window, "_NET_MOVERESIZE_WINDOW", NorthWestGravity | (1 << 8) | (1 << 9) | (2 << 12), topLeft.x(), topLeft.y());
}

QRect rootGeometry(WId window)
{
    const DisplayPtr display = openDisplay();
    if (!display)
        return {};
    const ErrorTrap trap(display.get());
    XWindowAttributes attributes = {};
    int x = 0;
    int y = 0;
    Window child = 0;
    // The position in the attributes is relative to the parent, which may be the window manager's
    // frame. The window's own origin (0, 0) is therefore translated to root coordinates.
    if (!XGetWindowAttributes(display.get(), window, &attributes)
        || !XTranslateCoordinates(display.get(), window, DefaultRootWindow(display.get()), 0, 0, &x, &y, &child)
        || trap.failed())
        return {};
    return QRect(x, y, attributes.width, attributes.height);
}

bool isViewable(WId window)
{
    const DisplayPtr display = openDisplay();
    if (!display)
        return false;
    const ErrorTrap trap(display.get());
    XWindowAttributes attributes = {};
    // A window that is mapped below an unmapped ancestor reports IsUnviewable and gives false
    // here.
    return XGetWindowAttributes(display.get(), window, &attributes) && !trap.failed()
        && attributes.map_state == IsViewable;
}

WId activeWindow()
{
    const DisplayPtr display = openDisplay();
    if (!display)
        return 0;
    const QList<unsigned long> active
        = longProperty(display.get(), DefaultRootWindow(display.get()), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.isEmpty() ? 0 : active.constFirst();
}

bool isStackedAbove(WId upper, WId lower)
{
    // Both positions come from one snapshot, so a restack between two reads cannot mix them up.
    // With the order {5, 9, 7}, window 7 at index 2 is above window 5 at index 0; a window that is
    // not listed gets -1 and makes the result false.
    const QList<WId> order = stackingOrder();
    const qsizetype upperIndex = order.indexOf(upper);
    const qsizetype lowerIndex = order.indexOf(lower);
    return upperIndex >= 0 && lowerIndex >= 0 && upperIndex > lowerIndex;
}

bool waitUntilActive(QWindow *window)
{
    // Qt hears of the focus before the window manager announces it on the root window.
    return QTest::qWaitFor([window] { return window->isActive() && activeWindow() == window->winId(); }, WaitMs);
}

bool bringToFront(QWindow *window)
{
    // Raising and activating are requests that the window manager handles later, so the result
    // comes from waiting and not from these calls.
    window->show();
    window->raise();
    window->requestActivate();
    return waitUntilActive(window);
}

} // namespace X11Probe
