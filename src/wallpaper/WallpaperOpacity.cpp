/*
 * Measures how bright a picture is and turns that into a window opacity stored in the settings.
 * The picture is decoded at a small size and averaged, a threshold maps the mean to an opacity,
 * and the settings object is changed only when automatic opacity applies and the value differs. A
 * brightness of −1 stands for "not measured" and selects a value by theme instead.
 */
#include "WallpaperOpacity.h"

#include "WallpaperFiles.h"
#include "store/SettingsTable.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cmath>

namespace WallpaperOpacity {

namespace {

constexpr int SampleSide = 64;
// Pixels with an alpha of 0 to 15 are left out of the mean; 16 already counts.
constexpr int VisibleAlpha = 15;
constexpr double BrightFrom = 0.55;
// Differences below this count as equal, so 0.7003 against 0.7 causes no change.
constexpr double SameOpacity = 0.0005;

} // namespace

double analyzeWallpaperBrightness(const QUrl &url)
{
    // A missing file is sorted out first and gives −1 without a warning; a file that is there but
    // cannot be opened is logged.
    if (!url.isLocalFile() || !QFileInfo::exists(url.toLocalFile()))
        return -1.0;
    const QString path = url.toLocalFile();
    QFile file(path);
    QString errorText;
    if (!WallpaperFiles::openRegularFile(file, WallpaperFiles::MaxPictureBytes, &errorText)) {
        qWarning() << "Failed to analyze wallpaper brightness:" << path << errorText;
        return -1.0;
    }
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    // When the format cannot tell its size in advance, no scaling is set and the picture is
    // measured in full.
    if (stored.isValid()) {
        const QSize sample = stored.scaled(SampleSide, SampleSide, Qt::KeepAspectRatio);
        // A 1920 × 1080 picture is read as 64 × 36. A very flat one, 10000 × 50, would scale to a
        // height of 0, so each side is kept at 1 or more.
        reader.setScaledSize(sample.expandedTo(QSize(1, 1)));
    }
    // Converting a null image gives a null image, so the test below also covers a failed read. The
    // format makes every pixel one QRgb, which the cast of the scan line relies on.
    const QImage picture = reader.read().convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull()) {
        qWarning() << "Failed to analyze wallpaper brightness:" << path << reader.errorString();
        return -1.0;
    }
    double sum = 0.0;
    qint64 count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = line[x];
            if (qAlpha(pixel) <= VisibleAlpha)
                continue;
            // The weights add up to 1, so white gives 1.0 and pure green about 0.715.
            sum += (0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel)) / 255.0;
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<double>(count) : -1.0;
}

double wallpaperWindowOpacity(double brightness, bool darkTheme)
{
    if (brightness < 0.0)
        return darkTheme ? 0.7 : 0.3;
    return brightness >= BrightFrom ? 0.7 : 0.4;
}

double wallpaperWindowOpacity(const QUrl &url, bool darkTheme)
{
    return wallpaperWindowOpacity(analyzeWallpaperBrightness(url), darkTheme);
}

bool autoWindowOpacityEnabled(const QJsonObject &settings)
{
    const QString mode = SettingsTable::text(settings, QStringLiteral("mainWallpaperMode"));
    return (mode == QLatin1String("system") || mode == QLatin1String("custom"))
        && !SettingsTable::boolean(settings, QStringLiteral("mainWindowOpacityUserOverridden"));
}

bool applyAutoWindowOpacity(QJsonObject &settings, const QUrl &url, bool darkTheme)
{
    // Tested first, since measuring means decoding the picture.
    if (!autoWindowOpacityEnabled(settings))
        return false;
    const double target = wallpaperWindowOpacity(url, darkTheme);
    const double current = SettingsTable::unit(settings, QStringLiteral("mainWindowOpacity"));
    if (std::abs(target - current) < SameOpacity)
        return false;
    settings.insert(QStringLiteral("mainWindowOpacity"), target);
    // Only the object passed in has changed; saving it is up to the caller.
    return true;
}

} // namespace WallpaperOpacity
