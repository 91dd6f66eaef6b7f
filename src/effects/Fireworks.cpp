/*
 * Simulates and draws rockets that burst into sparks. launch adds a rocket, step moves it along
 * its path and calls burst once its time is up, and paint turns the stored trails into raster
 * segments. These methods share the rocket and spark lists, while m_lastTick gives step the time
 * since the previous frame. A palette has to be set before launch, which does nothing without one.
 */
#include "Fireworks.h"

#include "EffectRaster.h"

#include <QColor>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int MaxRocketsInFlight = 8;
constexpr qreal MinStepMs = 8;
// The upper bound keeps sparks from jumping after a stall, and the lower one keeps them moving
// when two steps fall on the same millisecond.
constexpr qreal MaxStepMs = 42;
constexpr int GlitterSparks = 34;
constexpr QRgb GlitterColour = 0xffffd04a;

qreal uniform()
{
    // The result is at least 0 and below 1, so int(uniform() * n) is a valid index into a list of
    // n entries.
    return QRandomGenerator::global()->generateDouble();
}

} // namespace

template<int N> void Fireworks::Trail<N>::push(QPointF point)
{
    // A full trail drops its oldest point by shifting the others down one place, so the newest is
    // at size - 1 in both cases.
    if (size == N)
        std::move(points.begin() + 1, points.end(), points.begin());
    else
        ++size;
    points[size - 1] = point;
}

Fireworks::ColourSet Fireworks::colourSet(const QVariantList &names)
{
    ColourSet colours {};
    // value(i) returns an invalid QVariant past the end, so a list of fewer than three names does
    // not fail. Names after the third are ignored.
    for (int i = 0; i < int(colours.size()); ++i)
        colours[i] = QColor(names.value(i).toString()).rgba();
    return colours;
}

void Fireworks::setPalette(const QVariantList &palette)
{
    m_palette.clear();
    for (const QVariant &entry : palette)
        m_palette.append(colourSet(entry.toList()));
}

bool Fireworks::launch(QSizeF sky, qint64 nowMs)
{
    if (m_palette.isEmpty())
        return false;
    const qreal w = sky.width();
    const qreal h = sky.height();
    Rocket rocket;
    // The target keeps clear of the edges: in a sky of 1920 x 1080, x lies between 80 and 1840 and
    // y between 45 and about 671. The max calls keep the ranges positive in a tiny sky.
    rocket.to = QPointF(80 + uniform() * std::max(1.0, w - 160), 45 + uniform() * std::max(1.0, 0.58 * h));
    // The start is at most 90 pixels to either side of the target and 34 below the bottom edge.
    // The inner max keeps clamp's upper bound from falling below its lower one when the sky is
    // narrower than 40.
    rocket.from = QPointF(std::clamp(rocket.to.x() + (uniform() - 0.5) * 180, 20.0, std::max(20.0, w - 20)), h + 34);
    rocket.colours = m_palette.at(int(uniform() * m_palette.size()));
    rocket.durationMs = 620 + uniform() * 360;
    rocket.startMs = nowMs;
    m_rockets.append(rocket);
    // About 42% of launches ask for a follow-up, but not once eight rockets are in flight,
    // counting this one. The limit does not stop launch itself from adding a rocket.
    return uniform() > 0.58 && m_rockets.size() < MaxRocketsInFlight;
}

void Fireworks::addSpark(Spark spark)
{
    // The birth position opens the trail, so the first step already gives paint a segment to draw.
    spark.trail.push(spark.position);
    m_sparks.append(spark);
}

void Fireworks::burst(qreal x, qreal y, const ColourSet &colours)
{
    // One draw picks the style: up to 0.24 a willow, above 0.55 up to 0.72 a ring, above 0.72 a
    // dense burst of 190 sparks, and otherwise a plain one of 132.
    const qreal style = uniform();
    const int count = style > 0.72 ? 190 : 132;
    const bool ring = style > 0.55 && style <= 0.72;
    const bool willow = style <= 0.24;
    const auto life = [willow] { return willow ? 1850 + uniform() * 600 : 1100 + uniform() * 650; };
    for (int i = 0; i < count; ++i) {
        const qreal angle = ring ? qreal(i) / count * 2 * std::numbers::pi : uniform() * 2 * std::numbers::pi;
        // The small exponent pushes sparks towards the outer edge: a draw of 0.5 gives a spread of
        // about 0.80. A ring uses the full spread at evenly spaced angles.
        const qreal spread = ring ? 1 : std::pow(uniform(), 0.32);
        const qreal speed = willow ? 155 + spread * 130 : 235 + spread * 210;
        Spark spark;
        spark.position = QPointF(x, y);
        // The palette is checked here because burst is public and can run before setPalette.
        spark.colour = uniform() < 0.22 && !m_palette.isEmpty() ? m_palette.at(int(uniform() * m_palette.size()))[0]
                                                                : colours[i % 3];
        const qreal vx = std::cos(angle) * speed * (0.72 + uniform() * 0.36);
        const qreal vy = std::sin(angle) * speed * (0.72 + uniform() * 0.36);
        spark.velocity = QPointF(vx, vy);
        spark.life = life();
        spark.maxLife = life();
        spark.width = willow ? 1.6 + uniform() * 1.1 : 1.1 + uniform() * 1.6;
        spark.gravity = willow ? 120 + uniform() * 90 : 70 + uniform() * 80;
        spark.drag = willow ? 0.988 : 0.982;
        addSpark(spark);
    }
    for (int i = 0; i < GlitterSparks; ++i) {
        const qreal angle = uniform() * 2 * std::numbers::pi;
        const qreal speed = 45 + uniform() * 155;
        Spark spark;
        spark.position = QPointF(x, y);
        spark.velocity = QPointF(std::cos(angle) * speed, std::sin(angle) * speed);
        spark.life = 520 + uniform() * 420;
        spark.maxLife = 680;
        spark.colour = GlitterColour;
        spark.width = 0.9;
        spark.gravity = 115;
        spark.drag = 0.97;
        addSpark(spark);
    }
}

void Fireworks::step(QSizeF sky, qint64 nowMs)
{
    // Only sparks use the clamped dt. Rockets follow nowMs itself, so a 500 ms stall takes a
    // rocket 500 ms further but a spark only 42 ms.
    const qreal dt = std::clamp(qreal(nowMs - m_lastTick), MinStepMs, MaxStepMs);
    m_lastTick = nowMs;

    QList<Rocket> flying;
    QList<Rocket> arrived;
    for (Rocket &rocket : m_rockets) {
        const qreal p = std::min(1.0, (nowMs - rocket.startMs) / rocket.durationMs);
        // The climb slows towards the top: halfway through its time a rocket has covered 0.875 of
        // the way.
        const qreal eased = 1 - std::pow(1 - p, 3);
        // The wobble is zero at p = 0 and p = 1, so the rocket ends exactly where burst places the
        // sparks.
        const qreal wobble = std::sin(5 * std::numbers::pi * p) * 8 * (1 - p);
        rocket.trail.push(rocket.from + (rocket.to - rocket.from) * eased + QPointF(wobble, 0));
        (p >= 1 ? arrived : flying).append(rocket);
    }
    m_rockets = flying;
    // Bursting before the spark pass below means that new sparks already move in this step.
    for (const Rocket &rocket : std::as_const(arrived))
        burst(rocket.to.x(), rocket.to.y(), rocket.colours);

    // The predicate also advances the spark. remove_if applies it once to each element, so a spark
    // moves once per step.
    const auto gone = [&](Spark &spark) {
        spark.life -= dt;
        if (spark.life <= 0)
            return true;
        // Drag is given per 16 ms, and the power makes it independent of the frame rate: 0.982
        // over 32 ms becomes about 0.964.
        const qreal drag = std::pow(spark.drag, dt / 16);
        spark.velocity = QPointF(spark.velocity.x() * drag, spark.velocity.y() * drag + spark.gravity * dt / 1000);
        spark.position += spark.velocity * dt / 1000;
        spark.trail.push(spark.position);
        const QPointF at = spark.position;
        return !(at.x() > -80 && at.x() < sky.width() + 80 && at.y() > -80 && at.y() < sky.height() + 100);
    };
    m_sparks.erase(std::remove_if(m_sparks.begin(), m_sparks.end(), gone), m_sparks.end());
}

void Fireworks::clear()
{
    // The palette and the last tick stay, so rockets can be launched again without another
    // setPalette.
    m_rockets.clear();
    m_sparks.clear();
}

QVariantList Fireworks::rockets() const
{
    QVariantList list;
    for (const Rocket &rocket : m_rockets) {
        // A rocket that no step has moved yet has an empty trail and is reported at its starting
        // point.
        const QPointF at = rocket.trail.size > 0 ? rocket.trail.points[rocket.trail.size - 1] : rocket.from;
        list.append(QVariantMap {{QStringLiteral("x"), at.x()},
                                 {QStringLiteral("y"), at.y()},
                                 {QStringLiteral("colour"), QColor(rocket.colours[0]).name()}});
    }
    return list;
}

QVariantList Fireworks::sparks() const
{
    QVariantList list;
    for (const Spark &spark : m_sparks) {
        list.append(QVariantMap {{QStringLiteral("x"), spark.position.x()},
                                 {QStringLiteral("y"), spark.position.y()},
                                 {QStringLiteral("life"), spark.life},
                                 {QStringLiteral("colour"), QColor(spark.colour).name()}});
    }
    return list;
}

void Fireworks::paint(EffectRaster &raster) const
{
    for (const Rocket &rocket : m_rockets) {
        const auto &trail = rocket.trail;
        for (int t = 1; t < trail.size; ++t)
            raster.addSegment(
                trail.points[t - 1], trail.points[t], 2.2, rocket.colours[0], qreal(t) / trail.size * 0.8);
    }
    for (const Spark &spark : m_sparks) {
        // life can start above maxLife, as burst draws them separately. A glitter spark with 900
        // of 680 ms gives 1.32, which the min calls below cap.
        const qreal fade = std::max(0.0, spark.life / spark.maxLife);
        if (fade <= 0)
            continue;
        const auto &trail = spark.trail;
        for (int t = 1; t < trail.size; ++t) {
            const qreal along = qreal(t) / trail.size;
            raster.addSegment(trail.points[t - 1],
                              trail.points[t],
                              spark.width * (0.45 + along),
                              spark.colour,
                              std::min(0.95, fade * along));
        }
        raster.addDisc(spark.position, std::max(0.8, 0.95 * spark.width), spark.colour, std::min(0.82, fade));
    }
}
