// The wallpaper's brightness and the automatic window tint that follows it.

#include "TestMain.h"
#include "WallpaperTestSupport.h"
#include "wallpaper/WallpaperOpacity.h"

#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using WallpaperTestSupport::saveImage;
using WallpaperTestSupport::solidImage;

namespace {

// Left half transparent black, right half opaque white.
QImage halfTransparent()
{
    // The left 100 columns keep their alpha of 0, so half of the pixels are invisible. Were they
    // counted as black, the picture would measure 0.5 instead of the 1.0 its row expects.
    QImage image = solidImage({200, 100}, Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(100, 0, 100, 100, Qt::white);
    return image;
}

} // namespace

// Follows the calculation in its own order: a picture gives a brightness, the brightness an
// opacity, and the opacity goes into the settings if they allow it. Each `_data` slot fills the
// table that the slot of the same name reads, one row per run. All rows share `m_dir`, so a row
// may overwrite the picture of the one before.
class WallpaperOpacityTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void brightness_data();
    void brightness();
    void unmeasurablePictures_data();
    void unmeasurablePictures();
    void brokenPictureWarns();

    void opacityForBrightness_data();
    void opacityForBrightness();
    void autoOpacityEnabled_data();
    void autoOpacityEnabled();
    void applyAutoOpacity_data();
    void applyAutoOpacity();

private:
    QTemporaryDir m_dir;
};

void WallpaperOpacityTest::init()
{
    // Set here and not once for the class, because Qt Test drops these patterns when a test
    // function ends. The pattern matches any text, so a case that merely returns -1.0 must also do
    // it without a warning.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    QVERIFY(m_dir.isValid());
}

void WallpaperOpacityTest::brightness_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<double>("brightness");
    QTest::newRow("white") << solidImage({300, 200}, Qt::white) << "png"_ba << 1.0;
    QTest::newRow("black") << solidImage({300, 200}, Qt::black) << "png"_ba << 0.0;
    // 153 / 255 = 0.6: the channel value is used as it is, without gamma correction.
    QTest::newRow("grey 153 is 0.6") << solidImage({300, 200}, QColor(153, 153, 153)) << "png"_ba << 0.6;
    // The three pure colours show the weight of each channel by itself. The weights add up to 1,
    // which is why white gives 1.0.
    QTest::newRow("red") << solidImage({50, 50}, QColor(255, 0, 0)) << "png"_ba << 0.2126;
    QTest::newRow("green") << solidImage({50, 50}, QColor(0, 255, 0)) << "png"_ba << 0.7152;
    QTest::newRow("blue") << solidImage({50, 50}, QColor(0, 0, 255)) << "png"_ba << 0.0722;
    QTest::newRow("transparent pixels do not count") << halfTransparent() << "png"_ba << 1.0;
    // Alpha 15 is ignored and alpha 16 counts. With no pixel left to count the answer is -1.0, not
    // 0.0, which would mean black. A pixel that counts does so with its full colour: white at
    // alpha 16 gives 1.0, not 16 / 255.
    QTest::newRow("faint pixels do not count") << solidImage({64, 64}, QColor(255, 255, 255, 15)) << "png"_ba << -1.0;
    QTest::newRow("barely visible pixels count") << solidImage({64, 64}, QColor(255, 255, 255, 16)) << "png"_ba << 1.0;
    QTest::newRow("fully transparent") << solidImage({64, 64}, Qt::transparent) << "png"_ba << -1.0;
    QTest::newRow("large jpeg") << solidImage({4000, 3000}, QColor(153, 153, 153), QImage::Format_RGB32) << "jpg"_ba
                                << 0.6;
    // Shrinking this picture in proportion would leave less than one pixel of width, and it must
    // still be measured.
    QTest::newRow("one pixel wide") << solidImage({1, 1000}, Qt::white) << "png"_ba << 1.0;
}

void WallpaperOpacityTest::brightness()
{
    QFETCH(QImage, image);
    QFETCH(QByteArray, format);
    QFETCH(double, brightness);
    const QString path = m_dir.filePath(u"picture."_s + QString::fromLatin1(format));
    // Checked because rows of one format share a file name: after a failed save, the picture of an
    // earlier row would be measured.
    QVERIFY(saveImage(image, path, format.constData(), 100));
    const double measured = WallpaperOpacity::analyzeWallpaperBrightness(QUrl::fromLocalFile(path));
    // The margin leaves room for rounding and JPEG loss: for an expected 0.6, a grey of 151
    // (0.592) passes and one of 150 (0.588) does not. An absolute difference also works for the
    // expected 0.0, where a relative one would not.
    QVERIFY2(qAbs(measured - brightness) < 0.01, qPrintable(QString::number(measured)));
}

void WallpaperOpacityTest::unmeasurablePictures_data()
{
    QTest::addColumn<QUrl>("url");
    // A `qrc:` address is not a local file for QUrl, so the built-in picture has no brightness of
    // its own and falls under the rule for unmeasured pictures.
    QTest::newRow("built-in picture") << QUrl(u"qrc:/assets/default-main-wallpaper.jpg"_s);
    QTest::newRow("web address") << QUrl(u"https://example.org/w.jpg"_s);
    QTest::newRow("missing file") << QUrl::fromLocalFile(u"/no/such/picture.png"_s);
    QTest::newRow("empty") << QUrl();
}

void WallpaperOpacityTest::unmeasurablePictures()
{
    QFETCH(QUrl, url);
    // -1.0 lies outside the range 0 to 1, so callers can tell "not measured" from black. These
    // addresses must also stay silent, as `init()` turns any warning into a failure.
    QCOMPARE(WallpaperOpacity::analyzeWallpaperBrightness(url), -1.0);
}

void WallpaperOpacityTest::brokenPictureWarns()
{
    const QString path = m_dir.filePath(u"broken.png"_s);
    QVERIFY(TestSupport::writeFile(path, "not a picture"));
    // Has to come before the call it covers. It exempts this one warning from the rule in `init()`
    // and also demands it: the test fails if the message never appears. The reason after the path
    // is left open.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"^Failed to analyze wallpaper brightness: \".*broken\\.png\" "_s));
    QCOMPARE(WallpaperOpacity::analyzeWallpaperBrightness(QUrl::fromLocalFile(path)), -1.0);
}

void WallpaperOpacityTest::opacityForBrightness_data()
{
    QTest::addColumn<double>("brightness");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<double>("opacity");
    // Only without a measurement does the theme decide: 0.7 for dark, 0.3 for light. The measured
    // rows ignore it, so 0.9 gives 0.7 in a dark theme just as 1.0 does in a light one.
    QTest::newRow("unmeasured, dark") << -1.0 << true << 0.7;
    QTest::newRow("unmeasured, light") << -1.0 << false << 0.3;
    // The limit belongs to the bright side: 0.55 gives 0.7, while 0.5499 gives 0.4.
    QTest::newRow("bright from 0.55") << 0.55 << false << 0.7;
    QTest::newRow("bright, dark theme") << 0.9 << true << 0.7;
    QTest::newRow("white") << 1.0 << false << 0.7;
    QTest::newRow("just below bright") << 0.5499 << true << 0.4;
    QTest::newRow("black") << 0.0 << false << 0.4;
}

void WallpaperOpacityTest::opacityForBrightness()
{
    QFETCH(double, brightness);
    QFETCH(bool, dark);
    QFETCH(double, opacity);
    QCOMPARE(WallpaperOpacity::wallpaperWindowOpacity(brightness, dark), opacity);
}

void WallpaperOpacityTest::autoOpacityEnabled_data()
{
    QTest::addColumn<QJsonValue>("mode");
    QTest::addColumn<QJsonValue>("overridden");
    QTest::addColumn<bool>("enabled");
    // The tint is automatic only in the modes "system" and "custom", and only while the override
    // is not a real boolean true. A missing override or the text "true" therefore leaves it on,
    // while a missing, unknown or non-text mode turns it off.
    QTest::newRow("system") << QJsonValue(u"system"_s) << QJsonValue(false) << true;
    QTest::newRow("custom") << QJsonValue(u"custom"_s) << QJsonValue(false) << true;
    QTest::newRow("override missing") << QJsonValue(u"system"_s) << QJsonValue(QJsonValue::Undefined) << true;
    QTest::newRow("override as text") << QJsonValue(u"system"_s) << QJsonValue(u"true"_s) << true;
    QTest::newRow("overridden") << QJsonValue(u"custom"_s) << QJsonValue(true) << false;
    QTest::newRow("default") << QJsonValue(u"default"_s) << QJsonValue(false) << false;
    QTest::newRow("other mode") << QJsonValue(u"slideshow"_s) << QJsonValue(false) << false;
    QTest::newRow("mode missing") << QJsonValue(QJsonValue::Undefined) << QJsonValue(false) << false;
    QTest::newRow("mode not text") << QJsonValue(3) << QJsonValue(false) << false;
}

void WallpaperOpacityTest::autoOpacityEnabled()
{
    QFETCH(QJsonValue, mode);
    QFETCH(QJsonValue, overridden);
    QFETCH(bool, enabled);
    QJsonObject settings;
    // An undefined value stands for a key that is absent from the settings, so it is left out
    // rather than stored.
    if (!mode.isUndefined())
        settings.insert(u"mainWallpaperMode"_s, mode);
    if (!overridden.isUndefined())
        settings.insert(u"mainWindowOpacityUserOverridden"_s, overridden);
    QCOMPARE(WallpaperOpacity::autoWindowOpacityEnabled(settings), enabled);
}

void WallpaperOpacityTest::applyAutoOpacity_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("overridden");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QJsonValue>("current");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<double>("stored");
    QTest::newRow("bright picture") << u"system"_s << false << u"bright"_s << false << QJsonValue(0.3) << true << 0.7;
    QTest::newRow("dark picture") << u"custom"_s << false << u"dark"_s << false << QJsonValue(0.7) << true << 0.4;
    QTest::newRow("already there") << u"system"_s << false << u"bright"_s << false << QJsonValue(0.7) << false << 0.7;
    // 0.6996 is 0.0004 away from 0.7 and stays; 0.699 in the next row is 0.001 away and is
    // replaced. The tolerance lies between the two and keeps rounding noise from causing writes.
    QTest::newRow("close enough") << u"system"_s << false << u"bright"_s << false << QJsonValue(0.6996) << false
                                  << 0.6996;
    QTest::newRow("far enough") << u"system"_s << false << u"bright"_s << false << QJsonValue(0.699) << true << 0.7;
    // The text is read as a number for the comparison but not rewritten as one: the unchanged
    // settings must still hold the string.
    QTest::newRow("stored as text") << u"system"_s << false << u"dark"_s << false << QJsonValue(u"0.4"_s) << false
                                    << 0.4;
    // "none" keeps the built-in address, which measures -1.0, so the theme picks the value.
    QTest::newRow("unmeasurable, dark theme")
        << u"system"_s << false << u"none"_s << true << QJsonValue(0.3) << true << 0.7;
    QTest::newRow("unmeasurable, light theme")
        << u"system"_s << false << u"none"_s << false << QJsonValue(0.5) << true << 0.3;
    QTest::newRow("overridden") << u"system"_s << true << u"bright"_s << false << QJsonValue(0.2) << false << 0.2;
    QTest::newRow("default mode") << u"default"_s << false << u"bright"_s << false << QJsonValue(0.2) << false << 0.2;
}

void WallpaperOpacityTest::applyAutoOpacity()
{
    QFETCH(QString, mode);
    QFETCH(bool, overridden);
    QFETCH(QString, picture);
    QFETCH(bool, dark);
    QFETCH(QJsonValue, current);
    QFETCH(bool, changed);
    QFETCH(double, stored);

    QUrl url(u"qrc:/assets/default-main-wallpaper.jpg"_s);
    if (picture != u"none"_s) {
        const QString path = m_dir.filePath(picture + u".png"_s);
        // Grey 153 measures 0.6 and leads to 0.7. Grey 40 measures about 0.16 and leads to 0.4.
        const QColor colour = picture == u"bright"_s ? QColor(153, 153, 153) : QColor(40, 40, 40);
        QVERIFY(saveImage(solidImage({32, 32}, colour), path));
        url = QUrl::fromLocalFile(path);
    }
    QJsonObject settings {{u"mainWallpaperMode"_s, mode},
                          {u"mainWindowOpacityUserOverridden"_s, overridden},
                          {u"mainWindowOpacity"_s, current}};
    const QJsonObject before = settings;
    QCOMPARE(WallpaperOpacity::applyAutoWindowOpacity(settings, url, dark), changed);
    if (changed) {
        QCOMPARE(settings.value(u"mainWindowOpacity"_s).toDouble(), stored);
        // Putting the old value back lets one comparison of the whole object cover every other
        // key. In the rows without a change it covers the opacity as well.
        settings.insert(u"mainWindowOpacity"_s, current);
    }
    // Nothing else changes, the override flag least of all.
    QCOMPARE(settings, before);
}

QUILLET_TEST_MAIN(WallpaperOpacityTest)

#include "tst_wallpaperopacity.moc"
