#pragma once

#include "platform/WindowHints.h"

struct _XDisplay;

// Writes _NET_WM_STATE and _NET_WM_WINDOW_TYPE through a private Xlib connection of its own, so
// that it never waits on Qt's connection. The connection is opened on the first write and kept:
// a note window's layer is written several times as it opens, and opening a connection for
// each write made that about a millisecond each.
class X11WindowHints final : public WindowHints
{
public:
    X11WindowHints() = default;
    ~X11WindowHints() override;
    X11WindowHints(const X11WindowHints &) = delete;
    X11WindowHints &operator=(const X11WindowHints &) = delete;

    // Adds _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER to the states already set and
    // makes the window type NORMAL, whatever the layer. Does nothing without a display.
    void setLayerHints(QWindow *window, const QString &layer) override;

private:
    _XDisplay *m_display = nullptr;
};
