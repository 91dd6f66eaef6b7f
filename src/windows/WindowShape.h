#pragma once

#include <QRegion>
#include <QSize>

class QWindow;

// The rounded outline of a note window where no compositing manager blends its translucent
// corners with what lies below.
namespace WindowShape {

// The region of a `size` rectangle with corners rounded by `radius`.
QRegion roundedRegion(const QSize &size, int radius);

// Clips `window` to its rounded outline while no compositing manager runs, and lifts the clip
// while one does; follows the window's size and the compositor starting or stopping.
void clipToRoundedWhenOpaque(QWindow *window, int radius);

} // namespace WindowShape
