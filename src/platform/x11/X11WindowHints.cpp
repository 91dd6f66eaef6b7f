#include "X11WindowHints.h"

#include <QList>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Passed as the length argument of XGetWindowProperty, which counts in 32-bit units, so one unit
// is one atom.
constexpr long MaxStates = 1024;

// The window's current states without duplicates; empty when the property is missing or malformed.
QList<Atom> currentStates(Display *display, Window window, Atom netWmState)
{
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long bytesAfter = 0;
    unsigned char *data = nullptr;
    QList<Atom> states;
    const int status = XGetWindowProperty(display,
                                          window,
                                          netWmState,
                                          0,
                                          MaxStates,
                                          False,
                                          XA_ATOM,
                                          &actualType,
                                          &actualFormat,
                                          &count,
                                          &bytesAfter,
                                          &data);
    // A missing property also returns Success, but with actualType None, so the type and format
    // must be checked before data is read as atoms.
    if (status == Success && actualType == XA_ATOM && actualFormat == 32) {
        // Xlib hands 32-bit properties back as an array of long.
        const auto *atoms = reinterpret_cast<const Atom *>(data);
        for (unsigned long i = 0; i < count; ++i) {
            if (!states.contains(atoms[i]))
                states.append(atoms[i]);
        }
    }
    // Xlib can allocate the buffer even for a property of zero length, so it is freed whatever the
    // checks above decided.
    if (data)
        XFree(data);
    return states;
}

} // namespace

void X11WindowHints::setLayerHints(QWindow *window, const QString &)
{
    if (!window)
        return;
    const auto windowId = static_cast<Window>(window->winId());
    if (windowId == 0)
        return;
    if (!m_display)
        m_display = XOpenDisplay(nullptr);
    Display *display = m_display;
    if (!display)
        return;

    const Atom netWmState = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom skipStates[] = {XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                               XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)};
    const Atom windowTypeProperty = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    // Every layer is an ordinary window; a "bottom" one carries the stay-below state that Qt
    // writes for Qt::WindowStaysOnBottomHint. A DOCK window with that state is put back among
    // ordinary windows and raised by a click (openbox, KWin), and neither a DOCK nor a DESKTOP
    // window can be moved by the user; a NORMAL one below stays below when clicked, typed into
    // or dragged.
    const Atom windowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False);

    // The window manager rewrites the states too, e.g. when Qt asks it to keep the window below;
    // holding the server makes the read and the replacement one step, so neither loses the other's.
    XGrabServer(display);
    QList<Atom> states = currentStates(display, windowId, netWmState);
    for (const Atom state : skipStates) {
        if (!states.contains(state))
            states.append(state);
    }
    XChangeProperty(display,
                    windowId,
                    netWmState,
                    XA_ATOM,
                    32,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char *>(states.constData()),
                    static_cast<int>(states.size()));
    XChangeProperty(display,
                    windowId,
                    windowTypeProperty,
                    XA_ATOM,
                    32,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&windowType),
                    1);
    XUngrabServer(display);
    XFlush(display);
}

X11WindowHints::~X11WindowHints()
{
    if (m_display)
        XCloseDisplay(m_display);
}
