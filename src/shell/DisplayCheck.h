#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

// Qt aborts (with a core dump) when its X11 platform finds no display; this finds that out first.
namespace DisplayCheck {

// The X display the platform will open, when the platform is an X11 one ("xcb" or "dxcb", from
// -platform or QT_QPA_PLATFORM): the -display argument, else DISPLAY (empty when unset).
// nullopt for any other platform. `arguments` are the raw process arguments.
std::optional<QByteArray> xDisplayName(const QStringList &arguments);

// True when a connection to X display `name` opens.
bool canConnect(const QByteArray &name);

// The line to print when `name` cannot be reached.
QString unreachableLine(const QByteArray &name);

} // namespace DisplayCheck
