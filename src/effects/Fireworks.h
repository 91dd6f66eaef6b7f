#pragma once

#include <QList>
#include <QPointF>
#include <QRgb>
#include <QSizeF>
#include <QVariantList>

#include <array>

class EffectRaster;

// The fireworks of the effect overlay: rockets that climb to a point of the sky and burst into
// sparks that fall, slow down and fade, leaving short trails. Times are in milliseconds,
// distances in the overlay's pixels, speeds per second.
class Fireworks final
{
public:
    // Three colours; the first is the rocket's trail.
    using ColourSet = std::array<QRgb, 3>;

    // The colour sets a rocket picks from; the scene gives them as lists of three colour names.
    void setPalette(const QVariantList &palette);

    // Sends a rocket up from below the sky of `sky` at `nowMs`. True when one more should follow
    // on the next turn of the event loop.
    bool launch(QSizeF sky, qint64 nowMs);
    // The sparks of a rocket that reached (`x`, `y`).
    void burst(qreal x, qreal y, const ColourSet &colours);
    // Moves everything on to `nowMs`; a stalled frame moves at most 42 ms.
    void step(QSizeF sky, qint64 nowMs);
    void clear();
    qint64 lastTick() const { return m_lastTick; }
    void setLastTick(qint64 nowMs) { m_lastTick = nowMs; }

    // Rockets and sparks as maps for the scene: where each is, and its colour.
    QVariantList rockets() const;
    QVariantList sparks() const;

    void paint(EffectRaster &raster) const;

    static ColourSet colourSet(const QVariantList &names);

private:
    // The last positions, oldest first, at most N.
    template<int N> struct Trail
    {
        void push(QPointF point);
        std::array<QPointF, N> points {};
        int size = 0;
    };

    struct Rocket
    {
        qint64 startMs = 0;
        qreal durationMs = 0;
        QPointF from;
        QPointF to;
        ColourSet colours {};
        Trail<12> trail;
    };

    struct Spark
    {
        QPointF position;
        QPointF velocity;
        qreal life = 0;
        qreal maxLife = 0;
        QRgb colour = 0;
        qreal width = 0;
        qreal gravity = 0;
        qreal drag = 0;
        Trail<14> trail;
    };

    void addSpark(Spark spark);

    QList<ColourSet> m_palette;
    QList<Rocket> m_rockets;
    QList<Spark> m_sparks;
    qint64 m_lastTick = 0;
};
