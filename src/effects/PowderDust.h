#pragma once

#include <QList>
#include <QPointF>
#include <QRgb>
#include <QVariantList>

class EffectRaster;

// The powder effect's grains as the overlay draws them: each waits for its delay, then drifts
// by (dx, dy) along an eased path with a sway, shrinks and fades over its duration.
class PowderDust final
{
public:
    // Takes the particle maps handed to the overlay; a missing or null value takes its fallback.
    void setParticles(const QVariantList &particles);

    // Where grain `index` is `timeMs` after the start, its side and its opacity; false while it
    // waits for its delay and once it has faded.
    struct Grain
    {
        QPointF centre;
        qreal side = 0;
        qreal opacity = 0;
        QRgb colour = 0;
    };
    bool grainAt(int index, qreal timeMs, Grain &grain) const;

    int size() const { return int(m_particles.size()); }
    void paint(EffectRaster &raster, qreal timeMs) const;

private:
    struct Particle
    {
        QPointF start;
        QPointF drift;
        qreal size = 0;
        QRgb colour = 0;
        qreal delayMs = 0;
        qreal durationMs = 0;
    };
    QList<Particle> m_particles;
};
