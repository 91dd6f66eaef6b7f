// The powder effect's particles: one per sampled, visible pixel of the window's snapshot, placed
// where that pixel shows, with its colour and random motion in the ranges the scene expects.

#include "TestMain.h"
#include "effects/PowderParticles.h"

#include <QImage>
#include <QTest>

namespace {

using namespace Qt::Literals::StringLiterals;

// Test snapshots hold plain, not premultiplied, ARGB, so a translucent colour is stored exactly as
// given.
QImage filled(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    // A QImage made from a size and a format starts with uninitialised pixels, so the fill must
    // come before any read.
    image.fill(color);
    return image;
}

// Opaque on the left half, fully transparent on the right.
QImage leftHalfOpaque(QSize size)
{
    // Starts fully transparent, so the loop has to touch just the columns left of width / 2: for a
    // width of 960 these are 0 to 479.
    QImage image = filled(size, Qt::transparent);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixelColor(x, y, Qt::darkCyan);
    }
    return image;
}

} // namespace

// Data-driven tests of two static functions: gridStep, which picks the sampling distance, and
// build, which turns a snapshot and the window's geometry into a list of maps. Expected counts and
// positions are worked out by hand from the grid.
class PowderParticlesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gridStepFollowsThePixelCount_data()
    {
        // The rows agree with the square root of pixels / 7600, rounded down and held between 5
        // and 12. For 960 x 680 that is 652800 / 7600 = 85.9, whose root 9.3 gives 9.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("step");
        QTest::newRow("960 x 680") << QSize(960, 680) << 9;
        QTest::newRow("960 x 680 at scale 2") << QSize(1920, 1360) << 12;
        QTest::newRow("small window: at least 5") << QSize(120, 80) << 5;
        QTest::newRow("no pixels: at least 5") << QSize(0, 0) << 5;
        QTest::newRow("huge window: at most 12") << QSize(5000, 4000) << 12;
        // Two neighbours pin the rounding: 700 x 694 = 485800 pixels give a root of 7.995, cut to
        // 7, while 760 x 640 = 486400 give exactly 64, so 8.
        QTest::newRow("just below 8") << QSize(700, 694) << 7;
        QTest::newRow("exactly 8") << QSize(760, 640) << 8;
    }
    void gridStepFollowsThePixelCount()
    {
        QFETCH(QSize, size);
        QFETCH(int, step);
        QCOMPARE(PowderParticles::gridStep(size), step);
    }

    void samplesTheGrid_data()
    {
        QTest::addColumn<QImage>("snapshot");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<int>("count");
        // The expected size is the step in screen pixels times 0.82, held between 2 and 6. Step 9
        // would give 7.38 and is cut to 6; step 12 at half a screen pixel each gives 4.92.
        QTest::addColumn<double>("size");
        QTest::addColumn<QPointF>("first");
        // The last particle shows the scan order, row by row from the top. In the capped case, 56
        // full rows of 160 make 8960 samples, so the 9000th is column 39 of row 56, at (237, 339)
        // on the screen.
        QTest::addColumn<QPointF>("last");

        // Step 9 from (4, 4): 76 rows of 107 columns.
        QTest::newRow("opaque, no display scaling")
            << filled({960, 680}, Qt::white) << QRect(100, 50, 960, 680) << 76 * 107 << 6.0 << QPointF(104, 54)
            << QPointF(100 + 958, 50 + 679);
        // Step 12 from (6, 6) in snapshot pixels, half a pixel each on the screen; the cap ends
        // the scan after 9000 samples: 56 rows of 160 and 40 more.
        QTest::newRow("opaque at scale 2: capped in the upper rows")
            << filled({1920, 1360}, Qt::white) << QRect(0, 0, 960, 680) << 9000 << 4.92 << QPointF(3, 3)
            << QPointF(0.5 * (6 + 39 * 12), 0.5 * (6 + 56 * 12));
        // Step 5 from (2, 2): the size 5 x 0.82.
        QTest::newRow("small window") << filled({100, 40}, Qt::red) << QRect(-300, 20, 100, 40) << 8 * 20 << 4.1
                                      << QPointF(-298, 22) << QPointF(-300 + 97, 20 + 37);
        // A size below 2 is raised to 2: step 5 over a snapshot four times as wide as the window.
        QTest::newRow("size at least 2") << filled({400, 40}, Qt::red) << QRect(0, 0, 100, 40) << 8 * 80 << 2.0
                                         << QPointF(0.5, 2) << QPointF(397 * 0.25, 37);
        // The opaque columns end at 479, so the last sample in a row is 4 + 52 * 9 = 472; the
        // next, 481, is transparent. That leaves 53 of the 107 columns.
        QTest::newRow("only the opaque half") << leftHalfOpaque({960, 680}) << QRect(0, 0, 960, 680) << 76 * 53 << 6.0
                                              << QPointF(4, 4) << QPointF(4 + 52 * 9, 679);
    }
    void samplesTheGrid()
    {
        QFETCH(QImage, snapshot);
        QFETCH(QRect, geometry);
        QFETCH(int, count);
        QFETCH(double, size);
        QFETCH(QPointF, first);
        QFETCH(QPointF, last);

        const QVariantList particles = PowderParticles::build(snapshot, geometry);
        // Checked first: a failed QCOMPARE leaves the function, so constFirst and constLast below
        // are not reached with an empty list.
        QCOMPARE(particles.size(), count);
        const QVariantMap head = particles.constFirst().toMap();
        const QVariantMap tail = particles.constLast().toMap();
        // Positions are in screen coordinates, with the window's top left corner added. The
        // comparison of points is fuzzy, so the scaled fractions need not match to the last bit.
        QCOMPARE(QPointF(head.value(u"x"_s).toDouble(), head.value(u"y"_s).toDouble()), first);
        QCOMPARE(QPointF(tail.value(u"x"_s).toDouble(), tail.value(u"y"_s).toDouble()), last);
        for (const QVariant &particle : particles)
            QCOMPARE(particle.toMap().value(u"size"_s).toDouble(), size);
    }

    void givesNoParticles_data()
    {
        QTest::addColumn<QImage>("snapshot");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("fully transparent") << filled({960, 680}, Qt::transparent) << QRect(0, 0, 960, 680);
        // One below the faintest alpha that gives a particle; carriesThePixelColourAsArgb holds
        // the other side of the limit with 24.
        QTest::newRow("alpha 23 is too faint")
            << filled({960, 680}, QColor(255, 255, 255, 23)) << QRect(0, 0, 960, 680);
        QTest::newRow("empty snapshot") << QImage() << QRect(0, 0, 960, 680);
        // An empty geometry must give no particles even though every pixel of the snapshot is
        // opaque.
        QTest::newRow("no width") << filled({960, 680}, Qt::white) << QRect(0, 0, 0, 680);
        QTest::newRow("no height") << filled({960, 680}, Qt::white) << QRect(0, 0, 960, 0);
    }
    void givesNoParticles()
    {
        QFETCH(QImage, snapshot);
        QFETCH(QRect, geometry);
        QCOMPARE(PowderParticles::build(snapshot, geometry), QVariantList());
    }

    // The text is #AARRGGBB in lower case: alpha 200, red 10, green 20 and blue 30 become c8, 0a,
    // 14 and 1e.
    void carriesThePixelColourAsArgb_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("alpha 24 is enough")
            << int(QImage::Format_ARGB32) << QColor(255, 255, 255, 24) << u"#18ffffff"_s;
        QTest::newRow("translucent, not premultiplied")
            << int(QImage::Format_ARGB32) << QColor(10, 20, 30, 200) << u"#c80a141e"_s;
        // Premultiplied storage holds red as 255 * 128 / 255 = 128, so the expected ff shows that
        // the colour is divided by its alpha again.
        QTest::newRow("from a premultiplied snapshot")
            << int(QImage::Format_ARGB32_Premultiplied) << QColor(255, 0, 0, 128) << u"#80ff0000"_s;
        QTest::newRow("opaque snapshot without alpha")
            << int(QImage::Format_RGB32) << QColor(1, 2, 3) << u"#ff010203"_s;
    }
    void carriesThePixelColourAsArgb()
    {
        QFETCH(int, format);
        QFETCH(QColor, color);
        QFETCH(QString, text);
        QImage snapshot(100, 40, QImage::Format(format));
        snapshot.fill(color);
        const QVariantList particles = PowderParticles::build(snapshot, {0, 0, 100, 40});
        QVERIFY(!particles.isEmpty());
        // One particle is enough here, since the whole snapshot has a single colour.
        QCOMPARE(particles.constFirst().toMap().value(u"color"_s).toString(), text);
    }

    // Both bounds are inclusive: delay, for example, takes 620 values, from 0 to 619.
    void drawsMotionInItsRanges_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        QTest::newRow("delay") << u"delay"_s << 0 << 619;
        QTest::newRow("duration") << u"duration"_s << 1450 << 2449;
        QTest::newRow("dx") << u"dx"_s << 230 << 789;
        QTest::newRow("dy") << u"dy"_s << -260 << 19;
        QTest::newRow("spin") << u"spin"_s << -220 << 219;
    }
    void drawsMotionInItsRanges()
    {
        QFETCH(QString, key);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        const QVariantList particles = PowderParticles::build(filled({960, 680}, Qt::white), {0, 0, 960, 680});
        // The extremes start swapped, so the first value in range replaces both. Without any
        // particle they stay swapped, and the last check of this test fails.
        int smallest = highest;
        int largest = lowest;
        for (const QVariant &particle : particles) {
            const QVariant value = particle.toMap().value(key);
            // Also catches a missing key: its invalid QVariant would convert to 0, which lies
            // inside the ranges of delay, dy and spin.
            QCOMPARE(value.typeId(), QMetaType::Int);
            smallest = std::min(smallest, value.toInt());
            largest = std::max(largest, value.toInt());
        }
        QVERIFY2(smallest >= lowest && largest <= highest, qPrintable(u"%1..%2"_s.arg(smallest).arg(largest)));
        // Eight thousand draws reach both ends of the range within a tenth of it.
        const int margin = (highest - lowest) / 10;
        // For dy the margin is 279 / 10 = 27, so the draws must reach below -233 and above -8.
        QVERIFY2(smallest < lowest + margin && largest > highest - margin,
                 qPrintable(u"%1..%2"_s.arg(smallest).arg(largest)));
    }
};

// The moc include below is needed because the class with Q_OBJECT is defined in this source file.
QUILLET_TEST_GUILESS_MAIN(PowderParticlesTest)
#include "tst_powderparticles.moc"
