#pragma once

#include <QPoint>
#include <QRect>

// Where note windows go when they have no stored position.
namespace WindowPlacement {

// Top-left corner of a note placed `rightMargin` from the right edge and `topMargin` below
// the top of `availableGeometry`; (100, 100) when there is no screen (a null rectangle).
QPoint defaultWindowPosition(const QRect &availableGeometry, int rightMargin, int topMargin);

// The same for the primary screen's work area.
QPoint defaultWindowPosition(int rightMargin, int topMargin);

} // namespace WindowPlacement
