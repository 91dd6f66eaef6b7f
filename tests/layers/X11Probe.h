#pragma once

// Reads and writes X11 window properties through a connection of its own, so that the tests
// see what the X server and the window manager see rather than Qt's view of the window.

#include <QList>
#include <QRect>
#include <QStringList>
#include <QWindow>

#include <memory>

struct _XDisplay;

namespace X11Probe {

struct DisplayCloser
{
    void operator()(_XDisplay *display) const;
};
// A connection of its own to the X server of $DISPLAY; null when it cannot be opened.
using DisplayPtr = std::unique_ptr<_XDisplay, DisplayCloser>;
DisplayPtr openDisplay();

// How long to wait for the X server and the window manager. Generous, since a loaded machine
// can keep the window manager from running for seconds; passing tests never wait that long.
constexpr int WaitMs = 20000;

// Names of the atoms in the window's atom-list property `property`, in stored order; empty
// when the property is missing.
QStringList atomNames(WId window, const char *property);

// Replaces the window's _NET_WM_STATE with the atoms `states`.
void setStates(WId window, const QStringList &states);

// The managed client windows from the bottom to the top (_NET_CLIENT_LIST_STACKING).
QList<WId> stackingOrder();

// The managed client windows in the order they were mapped (_NET_CLIENT_LIST).
QList<WId> clientWindows();

// The managed client windows that process `pid` owns (_NET_WM_PID), in mapping order.
QList<WId> clientWindowsOfProcess(qint64 pid);

// The instance and class names of the window's WM_CLASS; empty when missing or gone.
QStringList windowClass(WId window);

// The window's title (_NET_WM_NAME); empty when missing or gone.
QString windowTitle(WId window);

// The window manager's frame around the window (_NET_FRAME_EXTENTS: left, right, top,
// bottom); empty when missing.
QList<unsigned long> frameExtents(WId window);

// Asks the window manager to raise and activate the window, as a pager does.
void requestActivate(WId window);

// Asks the window manager to close the window, as its close button does (_NET_CLOSE_WINDOW).
void requestClose(WId window);

// The window's rectangle in root coordinates; a null rectangle once the window is gone.
QRect rootGeometry(WId window);
// Asks the window manager to move the window's top-left corner to `topLeft`, as a pager does.
void requestMove(WId window, const QPoint &topLeft);

// True while the window and all its ancestors are mapped; false once it is gone.
bool isViewable(WId window);

// The window the window manager reports as active (_NET_ACTIVE_WINDOW), or 0.
WId activeWindow();

// True when `upper` is stacked above `lower`; false when either is not managed.
bool isStackedAbove(WId upper, WId lower);

// Waits until both Qt and the window manager take `window` as the active window.
bool waitUntilActive(QWindow *window);

// Shows, raises and activates `window`; true once it is the active window.
bool bringToFront(QWindow *window);

} // namespace X11Probe
