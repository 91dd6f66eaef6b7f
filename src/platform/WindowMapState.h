#pragma once

#include <QWindow>

#include <optional>

// Whether the X server shows `window` (map state IsViewable), asked on a private connection to
// the default display; nullopt when no display connection can be opened. A window the server
// does not know counts as not viewable.
std::optional<bool> isWindowViewable(WId window);
