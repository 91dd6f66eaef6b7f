#pragma once

// Pictures for docs/screenshots: a window's own rendering laid over a desktop, written to the
// folder named by QUILLET_SCREENSHOT_DIR when it is set. Without it the tests only check pixels.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>

namespace TestSupport {

// A calm two-colour desktop of `size`.
inline QImage plainDesktop(const QSize &size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x4a, 0x7b, 0xa7));
    gradient.setColorAt(1, QColor(0xc9, 0x8f, 0x6f));
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

// `window` drawn at `offset` over `desktop`.
inline QImage composed(const QImage &desktop, const QImage &window, const QPoint &offset)
{
    QImage picture = desktop.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.drawImage(offset, window);
    return picture;
}

// The window 40 px in from the top-left corner of a plain desktop.
inline QImage onDesktop(const QImage &window)
{
    return composed(plainDesktop(window.size() + QSize(80, 80)), window, QPoint(40, 40));
}

// Pixels of `picture` that are not fully transparent, counted on every second row and column.
inline int paintedPixels(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int painted = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return painted;
}

// Writes `picture` as `name`.png into QUILLET_SCREENSHOT_DIR; true when written or not asked for.
inline bool saveScreenshot(const QImage &picture, const QString &name)
{
    const QString directory = qEnvironmentVariable("QUILLET_SCREENSHOT_DIR");
    if (directory.isEmpty())
        return true;
    return QDir().mkpath(directory) && picture.save(directory + u'/' + name + QStringLiteral(".png"));
}

} // namespace TestSupport
