/*
 * Draws one of two particle effects into a raster image and hands it to the Qt Quick scene graph
 * as a single textured node. The simulation moves only when the scene calls in: the clock merely
 * emits `tick`, and advance() performs the step. Changes to what is drawn end in update(), which
 * makes Qt call updatePaintNode() for the next frame.
 */
#include "EffectParticles.h"

#include <QDateTime>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <memory>

namespace {

constexpr int StepMs = 16;

// The picture of one frame, the part it drew on. The node keeps the frame's texture so that the
// image node never owns one it did not make.
class DustNode final : public QSGNode
{
public:
    explicit DustNode(QSGImageNode *image)
        : m_image(image)
    {
        appendChildNode(image);
    }

    // Shows the `source` part of `texture` on `rect`.
    void show(std::unique_ptr<QSGTexture> texture, const QRectF &source, const QRectF &rect)
    {
        // The image node gets the new texture before the old one is released by the assignment
        // below, so it never points at a deleted texture.
        m_image->setTexture(texture.get());
        m_image->setSourceRect(source);
        m_image->setRect(rect);
        m_texture = std::move(texture);
    }

private:
    QSGImageNode *const m_image;
    std::unique_ptr<QSGTexture> m_texture;
};

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

EffectParticles::EffectParticles(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag Qt never calls updatePaintNode().
    setFlag(ItemHasContents);
    m_clock.setTimerType(Qt::PreciseTimer);
    m_clock.setInterval(StepMs);
    connect(&m_clock, &QTimer::timeout, this, &EffectParticles::tick);
}

void EffectParticles::setMode(const QString &mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
    update();
}

void EffectParticles::setFireworkPalette(const QVariantList &palette)
{
    m_palette = palette;
    m_fireworks.setPalette(palette);
    Q_EMIT fireworkPaletteChanged();
}

void EffectParticles::setPowderParticles(const QVariantList &particles)
{
    m_powderParticles = particles;
    m_powder.setParticles(particles);
    Q_EMIT powderParticlesChanged();
    update();
}

void EffectParticles::setPowderTime(qreal timeMs)
{
    // Next to 0 qFuzzyCompare() holds only for exact equality, so the first step away from the
    // start time always gets through.
    if (qFuzzyCompare(m_powderTime, timeMs))
        return;
    m_powderTime = timeMs;
    Q_EMIT powderTimeChanged();
    update();
}

void EffectParticles::setLastTick(double nowMs)
{
    m_fireworks.setLastTick(qint64(nowMs));
    Q_EMIT skyChanged();
}

void EffectParticles::setClockRunning(bool running)
{
    if (running == m_clock.isActive())
        return;
    if (running)
        m_clock.start();
    else
        m_clock.stop();
    Q_EMIT clockRunningChanged();
}

bool EffectParticles::launchRocket()
{
    const bool another = m_fireworks.launch(size(), now());
    skyMoved();
    return another;
}

void EffectParticles::burst(qreal x, qreal y, const QVariantList &colourSet)
{
    m_fireworks.burst(x, y, Fireworks::colourSet(colourSet));
    skyMoved();
}

void EffectParticles::advance()
{
    m_fireworks.step(size(), now());
    skyMoved();
}

void EffectParticles::clearSky()
{
    m_fireworks.clear();
    skyMoved();
}

void EffectParticles::skyMoved()
{
    Q_EMIT skyChanged();
    update();
}

// With threaded rendering this runs on the render thread while the GUI thread is blocked, so the
// particle state can be read without a lock.
QSGNode *EffectParticles::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    m_raster.beginFrame(size().toSize(), window()->effectiveDevicePixelRatio());
    if (m_mode == QLatin1String("fireworks"))
        m_fireworks.paint(m_raster);
    else
        m_powder.paint(m_raster, m_powderTime);
    const QRect drawn = m_raster.drawnRect();
    // Nothing was drawn, so the node goes. It must be deleted here, as returning null doesn't free
    // it.
    if (drawn.isEmpty()) {
        delete oldNode;
        return nullptr;
    }
    auto *node = static_cast<DustNode *>(oldNode);
    if (!node)
        node = new DustNode(window()->createImageNode());
    // The texture shares the image's pixels; the raster draws the next frame on its other one.
    std::unique_ptr<QSGTexture> texture(window()->createTextureFromImage(m_raster.image()));
    const qreal scale = window()->effectiveDevicePixelRatio();
    // The source is in image pixels, the target in logical ones: at scale 2 a drawn area at (200,
    // 100) of 80 x 40 is shown at (100, 50) as 40 x 20.
    node->show(std::move(texture), drawn, QRectF(QPointF(drawn.topLeft()) / scale, QSizeF(drawn.size()) / scale));
    return node;
}
