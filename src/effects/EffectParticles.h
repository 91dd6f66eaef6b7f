#pragma once

#include "EffectRaster.h"
#include "Fireworks.h"
#include "PowderDust.h"

#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The overlay's drawing surface: fireworks or powder, simulated and drawn in C++ into one
// picture that the scene graph shows as a single image, as cheap with the software renderer as
// with a GPU. The overlay scene drives it with its timers. Not final: QML derives from it.
class EffectParticles : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // "fireworks"; anything else draws powder.
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    // The fireworks' colour sets: lists of three colour names, the first the rocket's trail.
    Q_PROPERTY(QVariantList fireworkPalette READ fireworkPalette WRITE setFireworkPalette NOTIFY fireworkPaletteChanged)
    Q_PROPERTY(QVariantList powderParticles READ powderParticles WRITE setPowderParticles NOTIFY powderParticlesChanged)
    // The powder's clock: milliseconds since the effect started.
    Q_PROPERTY(qreal powderTime READ powderTime WRITE setPowderTime NOTIFY powderTimeChanged)
    // Time of the last fireworks step, in milliseconds since the epoch.
    Q_PROPERTY(double lastTick READ lastTick WRITE setLastTick NOTIFY skyChanged)
    Q_PROPERTY(QVariantList rockets READ rockets NOTIFY skyChanged)
    Q_PROPERTY(QVariantList sparks READ sparks NOTIFY skyChanged)
    // While true, `tick` comes every 16 ms, on time: the scene's coarse timers would let a
    // 16 ms step slip to every other frame.
    Q_PROPERTY(bool clockRunning READ clockRunning WRITE setClockRunning NOTIFY clockRunningChanged)

public:
    explicit EffectParticles(QQuickItem *parent = nullptr);

    QString mode() const { return m_mode; }
    void setMode(const QString &mode);
    QVariantList fireworkPalette() const { return m_palette; }
    void setFireworkPalette(const QVariantList &palette);
    QVariantList powderParticles() const { return m_powderParticles; }
    void setPowderParticles(const QVariantList &particles);
    qreal powderTime() const { return m_powderTime; }
    void setPowderTime(qreal timeMs);
    double lastTick() const { return double(m_fireworks.lastTick()); }
    void setLastTick(double nowMs);
    QVariantList rockets() const { return m_fireworks.rockets(); }
    QVariantList sparks() const { return m_fireworks.sparks(); }
    bool clockRunning() const { return m_clock.isActive(); }
    void setClockRunning(bool running);

    // Sends a rocket up; true when another should follow on the next turn of the event loop.
    Q_INVOKABLE bool launchRocket();
    // Bursts a rocket's sparks at (`x`, `y`) in the three colours of `colourSet`.
    Q_INVOKABLE void burst(qreal x, qreal y, const QVariantList &colourSet);
    // One fireworks step up to now, then a new frame.
    Q_INVOKABLE void advance();
    // No rockets, no sparks.
    Q_INVOKABLE void clearSky();

Q_SIGNALS:
    void modeChanged();
    void fireworkPaletteChanged();
    void powderParticlesChanged();
    void powderTimeChanged();
    void skyChanged();
    void clockRunningChanged();
    // Time for the next step of the effect.
    void tick();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    void skyMoved();

    QString m_mode;
    QVariantList m_palette;
    QVariantList m_powderParticles;
    qreal m_powderTime = 0;
    Fireworks m_fireworks;
    PowderDust m_powder;
    EffectRaster m_raster;
    QTimer m_clock;
};
