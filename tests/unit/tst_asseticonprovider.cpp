// The icon provider draws the app's SVG assets at the asked size and serves nothing else.
#include "TestMain.h"
#include "windows/AssetIconProvider.h"

#include <QImage>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Counts pixels with an alpha above 128, so the faint edges that smoothing leaves around a stroke
// do not count.
int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    }
    return count;
}

} // namespace

class TestAssetIconProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsAtTheAskedSize_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("drawn");

        QTest::newRow("header icon, as the note asks") << u"header-plus-dark"_s << QSize(16, 16) << QSize(16, 16);
        QTest::newRow("display scale 2") << u"header-plus-dark"_s << QSize(32, 32) << QSize(32, 32);
        // A zero height is filled in from the width: 28 by 0 is drawn as 28 by 28.
        QTest::newRow("width only") << u"trash-muted"_s << QSize(28, 0) << QSize(28, 28);
        // A default QSize is invalid, which stands for no wish at all.
        QTest::newRow("no size: the picture's own") << u"header-close-light"_s << QSize() << QSize(16, 16);
    }

    void drawsAtTheAskedSize()
    {
        QFETCH(QString, id);
        QFETCH(QSize, requested);
        QFETCH(QSize, drawn);

        AssetIconProvider provider;
        QSize reported;
        const QImage image = provider.requestImage(id, &reported, requested);
        QCOMPARE(image.size(), drawn);
        QCOMPARE(reported, drawn);
        // The strokes are there, and most of the square around them is clear.
        const int opaque = opaquePixels(image);
        // For a 16 by 16 icon the count must lie above 16 and below 128. An empty image fails the
        // first bound, a filled square the second.
        QVERIFY2(opaque > drawn.width() && opaque < drawn.width() * drawn.height() / 2,
                 qPrintable(QString::number(opaque)));
    }

    void servesOnlyItsAssets_data()
    {
        QTest::addColumn<QString>("id");

        QTest::newRow("missing") << u"header-missing-dark"_s;
        QTest::newRow("with its suffix") << u"header-plus-dark.svg"_s;
        QTest::newRow("out of the assets") << u"../NoteWindow"_s;
        QTest::newRow("absolute path") << u"/etc/passwd"_s;
        QTest::newRow("empty") << QString();
    }

    // Each id must give a null image and one warning, including those that try to leave the asset
    // folder.
    void servesOnlyItsAssets()
    {
        QFETCH(QString, id);

        AssetIconProvider provider;
        // A size that no picture can have, so the last check shows that a failed request leaves
        // the caller's value untouched.
        QSize reported(-1, -1);
        // Only the start of the message is matched, so the same pattern serves every id. The test
        // fails if no warning comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^No icon named"_s));
        QVERIFY(provider.requestImage(id, &reported, QSize(16, 16)).isNull());
        QCOMPARE(reported, QSize(-1, -1));
    }
};

QUILLET_TEST_MAIN(TestAssetIconProvider)
#include "tst_asseticonprovider.moc"
