#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where note windows go when they have no stored position, and how large they may be.
namespace WindowPlacement {

// Top-left corner of a note placed `rightMargin` from the right edge and `topMargin` below
// the top of `availableGeometry`; (100, 100) when there is no screen (a null rectangle).
QPoint defaultWindowPosition(const QRect &availableGeometry, int rightMargin, int topMargin);

// The same for the primary screen's work area.
QPoint defaultWindowPosition(int rightMargin, int topMargin);

// `size` limited to the size of `availableGeometry`, each side at least `minimumSize`'s; a null
// rectangle (no screen) limits nothing.
QSize clampedWindowSize(const QSize &size, const QSize &minimumSize, const QRect &availableGeometry);

// The same for the work area of the screen that holds `position`, or of the primary screen.
QSize clampedWindowSize(const QSize &size, const QSize &minimumSize, const QPoint &position);

// Height of the strip at the top of a note window that the user grabs to move it.
constexpr int HeaderHeight = 46;
// How much of that strip's width one work area must show for the window to count as reachable.
constexpr int MinimumVisibleHeaderWidth = 48;

// True when one of `availableGeometries` shows at least MinimumVisibleHeaderWidth pixels of the
// width of `window`'s header (any visible height counts).
bool isHeaderReachable(const QRect &window, const QList<QRect> &availableGeometries);

// `window`'s top-left corner, or `fallback` when no work area shows enough of its header. With no
// work area at all there is nothing to judge against and the corner is kept.
QPoint reachablePosition(const QRect &window, const QList<QRect> &availableGeometries, const QPoint &fallback);

// The same for the work areas of the current screens.
QPoint reachablePosition(const QRect &window, const QPoint &fallback);

} // namespace WindowPlacement
