/*
 * Samples a snapshot on a grid and emits one map per visible sample, with the keys that
 * PowderDust::setParticles reads. gridStep sets the spacing from the snapshot's area, and build
 * scales each sample to the window's geometry and adds random timing and drift.
 */
#include "PowderParticles.h"

#include <QColor>
#include <QRandomGenerator>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace PowderParticles {

namespace {

constexpr int ReservedParticles = 8000;
constexpr int MinimumAlpha = 24;

int randomBetween(int lowest, int highest)
{
    // bounded leaves out the upper limit, so a delay drawn from 0 to 620 is at most 619.
    return QRandomGenerator::global()->bounded(lowest, highest);
}

} // namespace

int gridStep(QSize size)
{
    // Multiplying as doubles avoids integer overflow for large sizes.
    const double pixels = std::max(1.0, double(size.width()) * double(size.height()));
    // A snapshot of 1000 x 760 gives sqrt(100), a step of 10. One of 1920 x 1080 would give 16 and
    // is held at 12.
    return std::clamp(int(std::sqrt(pixels / 7600.0)), 5, 12);
}

QVariantList build(const QImage &snapshot, const QRect &geometry)
{
    const QImage image = snapshot.convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull() || geometry.width() < 1 || geometry.height() < 1)
        return {};

    const int step = gridStep(image.size());
    const double scaleX = double(geometry.width()) / image.width();
    const double scaleY = double(geometry.height()) / image.height();
    // A step of 10 at half scale gives a side of 4.1, slightly less than the 5 pixels between
    // samples.
    const double size = std::clamp(step * std::min(scaleX, scaleY) * 0.82, 2.0, 6.0);

    QVariantList particles;
    particles.reserve(ReservedParticles);
    for (int y = step / 2; y < image.height(); y += step) {
        for (int x = step / 2; x < image.width(); x += step) {
            const QColor color = image.pixelColor(x, y);
            if (color.alpha() < MinimumAlpha)
                continue;
            // HexArgb keeps the pixel's alpha in the colour name, in a form QColor can parse
            // again.
            QVariantMap particle {
                {QStringLiteral("x"), geometry.x() + x * scaleX},
                {QStringLiteral("y"), geometry.y() + y * scaleY},
                {QStringLiteral("size"), size},
                {QStringLiteral("color"), color.name(QColor::HexArgb)},
            };
            // The random values are drawn in this order.
            particle.insert(QStringLiteral("delay"), randomBetween(0, 620));
            particle.insert(QStringLiteral("duration"), randomBetween(1450, 2450));
            particle.insert(QStringLiteral("dx"), randomBetween(230, 790));
            particle.insert(QStringLiteral("dy"), randomBetween(-260, 20));
            particle.insert(QStringLiteral("spin"), randomBetween(-220, 220));
            particles.append(particle);
            // Rows are scanned from the top, so when the cap is reached the particles kept are the
            // uppermost ones.
            if (particles.size() >= MaxParticles)
                return particles;
        }
    }
    return particles;
}

} // namespace PowderParticles
