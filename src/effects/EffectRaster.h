#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRgb>

#include <array>

// The effects' own small painter: premultiplied pixels in an image the size of the overlay,
// written directly. Thousands of tiny strokes a frame cost a fraction of what a general painter
// spends on each call. Coordinates are logical; `scale` maps them to the image's pixels.
// Frames alternate between two images, so that the picture of the last frame can be shown
// without a copy while the next one is drawn.
class EffectRaster final
{
public:
    // Switches to the other image and clears what was drawn on it; a new `size` starts new
    // transparent images.
    void beginFrame(QSize size, qreal scale);

    // A square centred on `centre`, blended over what is there; edges are anti-aliased.
    void fillSquare(QPointF centre, qreal side, QRgb colour, qreal opacity);
    // A segment with round caps, added to what is there (light adds up).
    void addSegment(QPointF from, QPointF to, qreal width, QRgb colour, qreal opacity);
    // A disc, added to what is there.
    void addDisc(QPointF centre, qreal radius, QRgb colour, qreal opacity);

    const QImage &image() const { return m_images[m_current]; }
    // The pixels this frame drew on, within the image; empty when it drew nothing.
    QRect drawnRect() const { return m_drawn[m_current]; }

private:
    // The pixel rectangle covering [x0, x1) x [y0, y1) in image pixels, clipped to the image.
    QRect pixelsCovering(qreal x0, qreal y0, qreal x1, qreal y1) const;

    // Where the pixels of this frame go, with the image's layout.
    void drawOn(const QRect &box);

    std::array<QImage, 2> m_images;
    std::array<QRect, 2> m_drawn;
    int m_current = 0;
    uchar *m_bits = nullptr;
    qsizetype m_stride = 0;
    QRect m_bounds;
    qreal m_scale = 1;
};
