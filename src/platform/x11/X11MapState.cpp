#include "platform/WindowMapState.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

std::optional<bool> isWindowViewable(WId window)
{
    // A connection of its own: Qt's connection may not be X11 at all, and a failed request here
    // must not end up in Qt's error handler.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                                  &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return std::nullopt;
    const xcb_get_window_attributes_cookie_t cookie
        = xcb_get_window_attributes(connection.get(), static_cast<xcb_window_t>(window));
    xcb_generic_error_t *error = nullptr;
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
        xcb_get_window_attributes_reply(connection.get(), cookie, &error), &std::free);
    std::free(error);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}
