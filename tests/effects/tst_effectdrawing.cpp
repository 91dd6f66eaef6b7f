// The effects' simulation and drawing without a window: the small painter's coverage, blending
// and frame clearing, the fireworks' bursts, steps and clean-up, and the powder grains with
// their fallbacks, as the overlay draws them.

#include "TestMain.h"
#include "effects/EffectRaster.h"
#include "effects/Fireworks.h"
#include "effects/PowderDust.h"

#include <QTest>

#include <cmath>

namespace {

using namespace Qt::Literals::StringLiterals;

// The size in logical units. beginFrame() also takes a scale, and at scale 2 the image is 800 x
// 600 pixels.
constexpr QSize Sky(400, 300);
constexpr QRgb Red = 0xffff0000;

// A list of colour sets with three colours each. Fireworks takes the whole list as its palette,
// while burst() needs a single set, which the tests pass through colourSet().
QVariantList palette()
{
    return {QVariantList {u"#ffb000"_s, u"#ff6a00"_s, u"#ff2a00"_s},
            QVariantList {u"#168fff"_s, u"#2ff0ff"_s, u"#8b35ff"_s}};
}

// The premultiplied pixel at (x, y) of the frame just drawn.
QRgb pixel(const EffectRaster &raster, int x, int y)
{
    // Coordinates are image pixels, so at scale 2 the logical point (50, 50) is read at (100,
    // 100).
    return raster.image().pixel(x, y);
}

} // namespace

class EffectDrawingTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Alpha is coverage times opacity times 255. The first square spans 8 to 12 on both axes, so
    // pixel 9 lies inside and pixel 12, which starts at the edge, is outside.
    void squareCoversItsPixels_data()
    {
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<qreal>("side");
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<int>("alpha");
        // A 4 px square centred on a pixel corner covers 4 x 4 whole pixels.
        QTest::newRow("inside, opaque") << QPointF(10, 10) << 4.0 << 1.0 << QPoint(9, 9) << 255;
        // Half of 255 is 127.5; the check allows a difference of one for rounding.
        QTest::newRow("inside, faded") << QPointF(10, 10) << 4.0 << 0.5 << QPoint(11, 11) << 128;
        QTest::newRow("outside") << QPointF(10, 10) << 4.0 << 1.0 << QPoint(12, 10) << 0;
        // Centred on a pixel centre, its edges cover half of the outer pixels.
        QTest::newRow("half-covered edge") << QPointF(10.5, 10.5) << 4.0 << 1.0 << QPoint(8, 10) << 128;
        // The square now spans 8.5 to 12.5. Pixel (8, 8) is covered by half across and half down,
        // a quarter in all: 0.25 x 255 is about 64.
        QTest::newRow("quarter-covered corner") << QPointF(10.5, 10.5) << 4.0 << 1.0 << QPoint(8, 8) << 64;
    }
    void squareCoversItsPixels()
    {
        QFETCH(QPointF, centre);
        QFETCH(qreal, side);
        QFETCH(qreal, opacity);
        QFETCH(QPoint, probe);
        QFETCH(int, alpha);
        EffectRaster raster;
        raster.beginFrame(Sky, 1);
        raster.fillSquare(centre, side, Red, opacity);
        const QRgb drawn = pixel(raster, probe.x(), probe.y());
        QVERIFY2(std::abs(qAlpha(drawn) - alpha) <= 1, qPrintable(QString::number(qAlpha(drawn))));
        // With premultiplied colour, pure red has a red part equal to its alpha, however faint it
        // is. A plain, unmultiplied red would read 255 here and fail on the faded rows.
        QCOMPARE(qRed(drawn), qAlpha(drawn));
        QCOMPARE(qGreen(drawn), 0);
    }

    // Segments add to what is already there instead of covering it, and each channel stops at 255
    // instead of wrapping round.
    void lightAddsUpAndSaturates()
    {
        EffectRaster raster;
        raster.beginFrame(Sky, 1);
        const QPointF from(20, 20.5);
        const QPointF to(40, 20.5);
        // A 3 px stroke about y 20.5 covers 19 to 22, so row 20 is fully inside and 0.6 x 255
        // gives 153.
        raster.addSegment(from, to, 3, Red, 0.6);
        QVERIFY(std::abs(qRed(pixel(raster, 30, 20)) - 153) <= 1);
        // A second red stroke would make 306, which is held at 255. The blue one then adds its own
        // channel and leaves the red as it was.
        raster.addSegment(from, to, 3, Red, 0.6);
        raster.addSegment(from, to, 3, 0xff0000ff, 1);
        const QRgb sum = pixel(raster, 30, 20);
        QCOMPARE(qRed(sum), 255);
        QCOMPARE(qBlue(sum), 255);
        QCOMPARE(qAlpha(sum), 255);
        // Round caps reach half the width past the ends, no further.
        QVERIFY(qAlpha(pixel(raster, 41, 20)) > 0);
        QCOMPARE(qAlpha(pixel(raster, 43, 20)), 0);
        // The stroke ends at y 22, so row 23 stays empty.
        QCOMPARE(qAlpha(pixel(raster, 30, 23)), 0);
    }

    void aThinStrokeIsFaint()
    {
        EffectRaster raster;
        raster.beginFrame(Sky, 1);
        // Half a pixel wide, the stroke covers half of row 20 at full opacity, which gives an
        // alpha of about 128. Thin lines are drawn fainter, not widened to a whole pixel.
        raster.addSegment(QPointF(20, 20.5), QPointF(40, 20.5), 0.5, Red, 1);
        QVERIFY(std::abs(qAlpha(pixel(raster, 30, 20)) - 128) <= 1);
    }

    void framesStartClearAndReportWhatTheyDrew()
    {
        EffectRaster raster;
        raster.beginFrame(Sky, 2);
        QCOMPARE(raster.image().size(), Sky * 2);
        raster.addDisc(QPointF(50, 50), 2, Red, 1);
        // The rectangle is in image pixels: the centre lands on (100, 100), and pixels 95 to 104
        // reach equally far to both sides of it.
        QCOMPARE(raster.drawnRect(), QRect(95, 95, 10, 10));
        raster.beginFrame(Sky, 2);
        // Starting a frame forgets the area drawn in the last one, so the rectangle speaks for the
        // current frame only.
        QVERIFY(raster.drawnRect().isEmpty());
        // This square lies wholly outside the image and must not enlarge the drawn area.
        raster.fillSquare(QPointF(-20, -20), 4, Red, 1);
        QVERIFY(raster.drawnRect().isEmpty());
        // Two frames on, the first frame's image is clean again.
        raster.beginFrame(Sky, 2);
        // The probe is the middle of the first frame's disc, where anything left over would show
        // most strongly.
        QCOMPARE(qAlpha(pixel(raster, 100, 100)), 0);
    }

    void rocketsClimbAndBurst()
    {
        Fireworks fireworks;
        fireworks.setPalette(palette());
        // Steps measure time from the last tick, so it is set to 0 to make the first step 16 ms
        // long.
        fireworks.setLastTick(0);
        fireworks.launch(Sky, 0);
        QCOMPARE(fireworks.rockets().size(), 1);
        QVERIFY(fireworks.sparks().isEmpty());
        fireworks.step(Sky, 16);
        const QVariantMap rocket = fireworks.rockets().constFirst().toMap();
        // y grows downwards, so a rocket starts below the bottom edge and is still out of sight
        // after one frame.
        QVERIFY(rocket.value(u"y"_s).toReal() > Sky.height());
        // A rocket flies for at most 980 ms, then bursts into 132 or 190 sparks and 34 glitter.
        for (qint64 now = 32; now <= 1000; now += 16)
            fireworks.step(Sky, now);
        QVERIFY(fireworks.rockets().isEmpty());
        // The two possible totals are 132 + 34 = 166 and 190 + 34 = 224. They hold only if no
        // spark has died by 1000 ms.
        const qsizetype sparks = fireworks.sparks().size();
        QVERIFY2(sparks == 166 || sparks == 224, qPrintable(QString::number(sparks)));
        // Every spark is gone once its longest life is over.
        for (qint64 now = 1016; now <= 4000; now += 16)
            fireworks.step(Sky, now);
        QVERIFY(fireworks.sparks().isEmpty());
    }

    void aStalledFrameMovesAtMost42Ms()
    {
        Fireworks fireworks;
        fireworks.setPalette(palette());
        fireworks.setLastTick(0);
        fireworks.burst(200, 150, Fireworks::colourSet(palette().constFirst().toList()));
        // Five seconds pass in one step. The sparks move as if 42 ms had passed, but the clock
        // takes the full time, so the lost time is not made up in later frames.
        fireworks.step(Sky, 5000);
        QCOMPARE(fireworks.lastTick(), 5000);
        // The fastest spark flies 445 x 1.08 px/s; 42 ms of that is under 21 px.
        for (const QVariant &spark : fireworks.sparks()) {
            const QVariantMap map = spark.toMap();
            // 445 x 1.08 is 480.6 px/s, and 0.042 s of that is about 20.2 px, just under the
            // limit.
            QVERIFY(QLineF(QPointF(200, 150), QPointF(map.value(u"x"_s).toReal(), map.value(u"y"_s).toReal())).length()
                    < 21);
        }
    }

    void launchesStopChainingAtEightInFlight()
    {
        Fireworks fireworks;
        fireworks.setPalette(palette());
        for (int i = 0; i < 7; ++i)
            fireworks.launch(Sky, 0);
        // The eighth launch returns false and still adds its rocket, as the size of 8 shows. The
        // result therefore does not say whether this launch took place.
        QCOMPARE(fireworks.launch(Sky, 0), false);
        QCOMPARE(fireworks.rockets().size(), 8);
    }

    void fireworksDrawTrailsAndHeads()
    {
        Fireworks fireworks;
        fireworks.setPalette(palette());
        fireworks.setLastTick(0);
        fireworks.burst(200, 150, Fireworks::colourSet(palette().constFirst().toList()));
        // Ten frames of 16 ms give the sparks time to spread, so the drawn area can be checked for
        // its extent and not only for its place.
        for (qint64 now = 16; now <= 160; now += 16)
            fireworks.step(Sky, now);
        EffectRaster raster;
        raster.beginFrame(Sky, 1);
        fireworks.paint(raster);
        const QRect drawn = raster.drawnRect();
        QVERIFY(drawn.contains(200, 150));
        QVERIFY(drawn.width() > 60 && drawn.height() > 60);
    }

    void grainsFollowTheirTimeline_data()
    {
        QTest::addColumn<QVariantMap>("particle");
        QTest::addColumn<qreal>("timeMs");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<qreal>("side");
        QTest::addColumn<QRgb>("colour");
        const QVariantMap full {{u"x"_s, 100},
                                {u"y"_s, 400},
                                {u"size"_s, 5},
                                {u"color"_s, u"#80ff0000"_s},
                                {u"delay"_s, 600},
                                {u"duration"_s, 1500},
                                {u"dx"_s, 300},
                                {u"dy"_s, -120}};
        // Expected centre for a progress `local` from 0 to 1. Progress is eased so that the grain
        // starts fast and slows down: 0.5 becomes 1 - 0.125 = 0.875. The sway is added to y alone
        // and shifted by the grain's index.
        const auto at = [](QPointF start, QPointF drift, qreal local, int index) {
            const qreal eased = 1 - std::pow(1 - local, 3);
            return start + drift * eased + QPointF(0, 26 * std::sin(7 * eased + 0.31 * index));
        };
        // At 600 ms the delay has only just run out, so progress is 0 and nothing is shown yet.
        QTest::newRow("waiting for its delay") << full << 600.0 << false << QPointF() << 0.0 << QRgb(0);
        // (1350 - 600) / 1500 is 0.5. The x is 100 + 300 x 0.875 = 362.5, the side has shrunk to
        // 3.8, and the alpha of 128 comes from the 80 that leads the colour text.
        QTest::newRow("half-way") << full << 1350.0 << true << at({100, 400}, {300, -120}, 0.5, 0) << 5 * 0.76
                                  << qRgba(255, 0, 0, 128);
        // The grain's time ends at 2100 ms, but at 2090 it already counts as not shown.
        QTest::newRow("all but faded") << full << 2090.0 << false << QPointF() << 0.0 << QRgb(0);
        // Missing and null values fall back: delay 0, duration 1900, size 3, x 0, dx 300, y 0,
        // dy -120, white; a side never drops under 1.2.
        QTest::newRow("fallbacks") << QVariantMap {{u"y"_s, QVariant::fromValue(nullptr)}} << 950.0 << true
                                   << at({0, 0}, {300, -120}, 0.5, 0) << 3 * 0.76 << qRgb(255, 255, 255);
        QTest::newRow("smallest side") << QVariantMap {{u"size"_s, 1}} << 1800.0 << true
                                       << at({0, 0}, {300, -120}, 1800.0 / 1900, 0) << 1.2 << qRgb(255, 255, 255);
    }
    void grainsFollowTheirTimeline()
    {
        QFETCH(QVariantMap, particle);
        QFETCH(qreal, timeMs);
        QFETCH(bool, shown);
        QFETCH(QPointF, centre);
        QFETCH(qreal, side);
        QFETCH(QRgb, colour);
        PowderDust dust;
        dust.setParticles({particle});
        PowderDust::Grain grain;
        // The result is checked first because a grain that is not shown need not be filled in;
        // those rows carry placeholders for centre, side and colour.
        QCOMPARE(dust.grainAt(0, timeMs, grain), shown);
        if (!shown)
            return;
        QVERIFY(QLineF(grain.centre, centre).length() < 1e-6);
        QVERIFY(qFuzzyCompare(grain.side, side));
        QCOMPARE(grain.colour, colour);
    }

    void neighboursSwayOutOfPhase()
    {
        PowderDust dust;
        // Two empty maps take the same fallbacks, which leaves the index as the only difference
        // between the grains.
        dust.setParticles({QVariantMap {}, QVariantMap {}});
        PowderDust::Grain first;
        PowderDust::Grain second;
        QVERIFY(dust.grainAt(0, 950, first));
        QVERIFY(dust.grainAt(1, 950, second));
        QCOMPARE(first.centre.x(), second.centre.x());
        // At 950 ms the eased progress is 0.875, so the sines are those of 6.125 and 6.435, about
        // -0.16 and 0.15. Times 26, that puts the grains some 8 px apart.
        QVERIFY(std::abs(first.centre.y() - second.centre.y()) > 1);
    }
};

QUILLET_TEST_GUILESS_MAIN(EffectDrawingTest)
#include "tst_effectdrawing.moc"
