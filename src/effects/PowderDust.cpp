/*
 * Turns particle maps into grains and draws them for a given time. setParticles parses the maps
 * once, and paint then asks grainAt for each grain and skips those not visible. Nothing is
 * advanced between frames: a grain depends only on its index and the time, so frames can be
 * dropped or repeated freely.
 */
#include "PowderDust.h"

#include "EffectRaster.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

qreal valueOr(const QVariantMap &particle, const QString &key, qreal fallback)
{
    // A missing key gives an invalid QVariant, which also counts as null. A stored 0 is kept and
    // does not take the fallback.
    const QVariant value = particle.value(key);
    return value.isNull() ? fallback : value.toReal();
}

} // namespace

void PowderDust::setParticles(const QVariantList &particles)
{
    m_particles.clear();
    m_particles.reserve(particles.size());
    for (const QVariant &entry : particles) {
        const QVariantMap map = entry.toMap();
        const QVariant colour = map.value(QStringLiteral("color"));
        m_particles.append({QPointF(valueOr(map, QStringLiteral("x"), 0), valueOr(map, QStringLiteral("y"), 0)),
                            QPointF(valueOr(map, QStringLiteral("dx"), 300), valueOr(map, QStringLiteral("dy"), -120)),
                            valueOr(map, QStringLiteral("size"), 3),
                            QColor(colour.isNull() ? QStringLiteral("#ffffff") : colour.toString()).rgba(),
                            valueOr(map, QStringLiteral("delay"), 0),
                            valueOr(map, QStringLiteral("duration"), 1900)});
    }
}

bool PowderDust::grainAt(int index, qreal timeMs, Grain &grain) const
{
    const Particle &particle = m_particles.at(index);
    // With a delay of 200 and a duration of 2000, time 1200 gives local 0.5: half faded, but
    // already 0.875 of the way along the drift.
    const qreal local = std::clamp((timeMs - particle.delayMs) / particle.durationMs, 0.0, 1.0);
    const qreal fade = 1 - local;
    // On false, grain is left as it was, so the caller must not use it.
    if (local <= 0 || fade <= 0.01)
        return false;
    const qreal eased = 1 - std::pow(1 - local, 3);
    // Neighbours sway out of phase.
    const qreal sway = 26 * std::sin(7 * eased + 0.31 * index);
    grain.centre = particle.start + particle.drift * eased + QPointF(0, sway);
    grain.side = std::max(1.2, particle.size * (1 - 0.48 * local));
    grain.opacity = fade;
    grain.colour = particle.colour;
    return true;
}

void PowderDust::paint(EffectRaster &raster, qreal timeMs) const
{
    Grain grain;
    for (int i = 0; i < size(); ++i) {
        if (grainAt(i, timeMs, grain))
            raster.fillSquare(grain.centre, grain.side, grain.colour, grain.opacity);
    }
}
