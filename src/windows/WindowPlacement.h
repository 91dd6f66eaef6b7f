#pragma once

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

} // namespace WindowPlacement
