#pragma once

#include <QImage>
#include <QRect>
#include <QVariantList>

// The powder effect's dust: a window snapshot sampled on a grid into coloured particles, each
// with a random delay, duration and drift, in the form the overlay scene reads them.
namespace PowderParticles {

// Never more particles than this, so that one frame of drawing stays cheap.
constexpr int MaxParticles = 9000;

// The grid step in snapshot pixels for a snapshot of `size`: about one sample per 7600 pixels
// of area, between 5 and 12.
int gridStep(QSize size);

// One map per sampled, not-too-transparent pixel of `snapshot`, placed where that pixel shows
// when the window covers `geometry`; the snapshot may have more pixels than the geometry when
// the display is scaled. Empty for an empty snapshot or an empty geometry.
QVariantList build(const QImage &snapshot, const QRect &geometry);

} // namespace PowderParticles
