#pragma once

#include "platform/WindowHints.h"

// Writes _NET_WM_STATE and _NET_WM_WINDOW_TYPE through a private Xlib connection, opened and
// closed for each call so that it never waits on Qt's own connection.
class X11WindowHints final : public WindowHints
{
public:
    // Adds _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER to the states already set and
    // makes the window type DOCK for "bottom", NORMAL otherwise. Does nothing without a display.
    void setLayerHints(QWindow *window, const QString &layer) override;
};
