/*
 * Draws squares, segments and discs straight into 32-bit premultiplied pixels. A frame starts with
 * beginFrame, which picks the image and sets the pixel pointer, stride and bounds that the drawing
 * methods rely on. Each of those scales its shape to pixels, clips it to the image, records the
 * touched box and then writes pixels by coverage. The recorded boxes add up to what the caller
 * shows and to what is wiped when the same image comes round again, so a write outside them would
 * leave stale pixels behind.
 */
#include "EffectRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Each channel of premultiplied `pixel` times `factor` / 255.
quint32 scaled(quint32 pixel, quint32 factor)
{
    // Two channels are handled in one word, each with 8 spare bits above it for the product.
    // Adding the high byte and 128 before the shift divides by 255 with rounding: 200 * 128 =
    // 25600, plus 100 and 128 is 25828, and shifting by 8 gives 100.
    quint32 redBlue = (pixel & 0xff00ffu) * factor;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    quint32 alphaGreen = ((pixel >> 8) & 0xff00ffu) * factor;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return alphaGreen | redBlue;
}

// Each channel of the two summed, at most 255.
quint32 addedUp(quint32 a, quint32 b)
{
    const auto saturate = [](quint32 pair) {
        // A carry in bit 8 marks an overflowing channel. 200 + 100 = 300 has it, so 0x100 - 1 =
        // 0xff is merged in and the channel becomes 255; without a carry only bit 8 is set, which
        // the mask drops.
        pair |= 0x1000100u - ((pair >> 8) & 0x10001u);
        return pair & 0xff00ffu;
    };
    const quint32 redBlue = saturate((a & 0xff00ffu) + (b & 0xff00ffu));
    const quint32 alphaGreen = saturate(((a >> 8) & 0xff00ffu) + ((b >> 8) & 0xff00ffu));
    return (alphaGreen << 8) | redBlue;
}

quint32 over(quint32 source, quint32 destination)
{
    // The sum cannot overflow, since no channel of a premultiplied source exceeds its alpha and
    // the destination is scaled by what that alpha leaves.
    return source + scaled(destination, 255 - qAlpha(source));
}

quint32 factorOf(qreal coverage)
{
    return quint32(std::clamp(coverage, 0.0, 1.0) * 255 + 0.5);
}

} // namespace

void EffectRaster::beginFrame(QSize size, qreal scale)
{
    const QSize pixels = (QSizeF(size) * scale).toSize();
    m_scale = scale;
    m_current = 1 - m_current;
    QImage &image = m_images[m_current];
    QRect &drawn = m_drawn[m_current];
    if (image.size() != pixels) {
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    } else if (!drawn.isEmpty()) {
        // Only the box drawn two frames ago is zeroed, which costs far less than clearing an
        // overlay the size of a screen.
        for (int y = drawn.top(); y <= drawn.bottom(); ++y)
            std::memset(image.scanLine(y) + drawn.left() * 4, 0, size_t(drawn.width()) * 4);
    }
    drawn = {};
    // The pointer is fetched anew each frame because bits() moves the image to its own copy of the
    // pixels when a texture still shares them.
    m_bits = image.bits();
    m_stride = image.bytesPerLine();
    m_bounds = image.rect();
}

void EffectRaster::drawOn(const QRect &box)
{
    m_drawn[m_current] |= box;
}

QRect EffectRaster::pixelsCovering(qreal x0, qreal y0, qreal x1, qreal y1) const
{
    // The corners of a QRect are inclusive, hence the - 1: from 2.3 to 5.0 covers the pixels 2, 3
    // and 4.
    const QRect box(QPoint(int(std::floor(x0)), int(std::floor(y0))),
                    QPoint(int(std::ceil(x1)) - 1, int(std::ceil(y1)) - 1));
    return box.intersected(m_bounds);
}

void EffectRaster::fillSquare(QPointF centre, qreal side, QRgb colour, qreal opacity)
{
    const qreal half = side * m_scale / 2;
    const qreal cx = centre.x() * m_scale;
    const qreal cy = centre.y() * m_scale;
    const qreal x0 = cx - half, x1 = cx + half, y0 = cy - half, y1 = cy + half;
    const QRect box = pixelsCovering(x0, y0, x1, y1);
    if (box.isEmpty())
        return;
    drawOn(box);
    const quint32 source = qPremultiply(colour);
    const auto overlap = [](qreal from, qreal to, int pixel) {
        // The length of the pixel that lies inside the span: for 2.25 to 4.5, pixel 2 gets 0.75,
        // pixel 3 gets 1 and pixel 4 gets 0.5. Row and column shares are multiplied to give the
        // area.
        return std::max(0.0, std::min(to, pixel + 1.0) - std::max(from, qreal(pixel)));
    };
    for (int y = box.top(); y <= box.bottom(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(m_bits + y * m_stride);
        const qreal rowCoverage = overlap(y0, y1, y) * opacity;
        for (int x = box.left(); x <= box.right(); ++x)
            line[x] = over(scaled(source, factorOf(rowCoverage * overlap(x0, x1, x))), line[x]);
    }
}

void EffectRaster::addSegment(QPointF from, QPointF to, qreal width, QRgb colour, qreal opacity)
{
    // This runs for every pixel near every trail segment of every spark, tens of thousands of
    // segments a frame: single precision, and the coverage of a stretch of a row computed in one
    // branch-free pass the compiler vectorises before the pixels are touched.
    const float radius = float(width * m_scale / 2);
    // A stroke thinner than a pixel is dimmed instead of narrowed: 0.5 pixels wide gives radius
    // 0.25 and a peak of half the opacity. A peak that would round to 0 of 255 is not drawn at
    // all.
    const float peak = std::min(1.0f, 2 * radius) * float(opacity);
    if (peak * 255 < 0.5f)
        return;
    const float ax = float(from.x() * m_scale), ay = float(from.y() * m_scale);
    const float dx = float(to.x() * m_scale) - ax, dy = float(to.y() * m_scale) - ay;
    const float lengthSquared = dx * dx + dy * dy;
    // A segment of no length gets 0 here, so each pixel measures its distance to the start point
    // and the result is a disc.
    const float inverseLength = lengthSquared > 0 ? 1 / lengthSquared : 0;
    const float reach = radius + 1;
    const QRect box = pixelsCovering(std::min(ax, ax + dx) - reach,
                                     std::min(ay, ay + dy) - reach,
                                     std::max(ax, ax + dx) + reach,
                                     std::max(ay, ay + dy) + reach);
    if (box.isEmpty())
        return;
    drawOn(box);
    const float edge = radius + 0.5f;
    const float strength = float(opacity);
    const quint32 source = qPremultiply(colour);
    const float top = std::min(0.0f, dy);
    const float bottom = std::max(0.0f, dy);
    // A nearly horizontal segment would divide by a dy close to zero below, so its whole
    // horizontal extent is taken for every row.
    const bool level = std::abs(dy) < 1e-3f;
    constexpr int Stretch = 64;
    std::array<float, Stretch> coverage {};
    for (int y = box.top(); y <= box.bottom(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(m_bits + y * m_stride);
        const float py = float(y) + 0.5f - ay;
        // Only the stretch of the segment within reach of this row can cover its pixels.
        const float near = std::max(py - edge, top);
        const float far = std::min(py + edge, bottom);
        const float nearX = level ? std::min(0.0f, dx) : near * dx / dy;
        const float farX = level ? std::max(0.0f, dx) : far * dx / dy;
        const int left = std::max(box.left(), int(std::floor(ax + std::min(nearX, farX) - edge)));
        const int right = std::min(box.right(), int(std::ceil(ax + std::max(nearX, farX) + edge)));
        // Long rows go through the buffer in parts: 150 pixels are done as 64, 64 and 22.
        for (int start = left; start <= right; start += Stretch) {
            const int count = std::min(Stretch, right - start + 1);
            for (int i = 0; i < count; ++i) {
                const float px = float(start + i) + 0.5f - ax;
                // Plain comparisons, which the compiler turns into vector min and max.
                float along = (px * dx + py * dy) * inverseLength;
                along = along < 0.0f ? 0.0f : along;
                along = along > 1.0f ? 1.0f : along;
                const float ox = px - along * dx, oy = py - along * dy;
                // Coverage falls by one per pixel of distance and reaches zero half a pixel
                // outside the radius. With radius 1.5 and full opacity, a pixel 1.25 from the line
                // gets 2 - 1.25 = 0.75, and one on the line is capped at the peak of 1.
                const float reached = (edge - std::sqrt(ox * ox + oy * oy)) * strength;
                coverage[i] = reached < peak ? reached : peak;
            }
            for (int i = 0; i < count; ++i) {
                // Coverage is negative beyond the edge and must not reach the conversion to
                // unsigned.
                if (coverage[i] > 0)
                    line[start + i] = addedUp(line[start + i], scaled(source, quint32(coverage[i] * 255 + 0.5f)));
            }
        }
    }
}

void EffectRaster::addDisc(QPointF centre, qreal radius, QRgb colour, qreal opacity)
{
    addSegment(centre, centre, 2 * radius, colour, opacity);
}
