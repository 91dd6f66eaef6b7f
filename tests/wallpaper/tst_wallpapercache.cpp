// The screen-sized wallpaper copies: names, scaled decoding, centre crop, JPEG quality, reuse,
// pass-through of pictures that are not local files, failures, and the pruning of old copies.

#include "TestMain.h"
#include "WallpaperTestSupport.h"
#include "wallpaper/WallpaperCache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <array>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using TestSupport::readFile;
using WallpaperTestSupport::saveImage;
using WallpaperTestSupport::solidImage;

namespace {

// Most tests ask for this screen. Only its size matters to the cache, so the origin could be any
// point.
const QRect FullHd(0, 0, 1920, 1080);

// Red runs from 0 to 255 left to right, green from 0 to 255 top to bottom.
QImage gradient(const QSize &size)
{
    // Format_RGB32 stores one 32-bit value per pixel, which is what makes the cast of a scan line
    // to QRgb pointers valid. Both sides must be at least 2 pixels, because the ramps divide by
    // side minus 1.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // Dividing by height minus 1 makes the last row reach exactly 255: with 1000 rows, row 500
        // gives 127.6, rounded to 128, and row 999 gives 255. The red ramp below works the same
        // way.
        const int green = qRound(y * 255.0 / (size.height() - 1));
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(qRound(x * 255.0 / (size.width() - 1)), green, 64);
    }
    return image;
}

struct JpegHeader
{
    // Stays empty when no 8-bit table with id 0 is found, so a comparison with a 64-entry table
    // then fails.
    QList<int> luminanceTable; // in zig-zag order, as stored
    int components = 0;
    QSize size;
};

// Walks the marker segments from the front and collects what the quality test needs. It stops at
// the image data, at a byte that does not start a marker, or when fewer than four bytes remain.
// The segments are expected to lie completely within the bytes.
JpegHeader readJpegHeader(const QByteArray &bytes)
{
    JpegHeader header;
    // Plain char may be signed, and 0xFF would then read as -1 and match no marker, so bytes are
    // widened as unsigned.
    const auto byte = [&bytes](qsizetype at) { return static_cast<unsigned char>(bytes.at(at)); };
    // The first two bytes are the start-of-image marker, which has no length field.
    qsizetype at = 2;
    while (at + 4 <= bytes.size() && byte(at) == 0xFF) {
        const int marker = byte(at + 1);
        // Lengths are big-endian and count their own two bytes but not the marker. The bytes 00 43
        // give 67: 2 for the length, 1 for the table id and 64 values.
        const int length = byte(at + 2) << 8 | byte(at + 3);
        const qsizetype payload = at + 4;
        if (marker == 0xDB) {
            // One segment may hold several tables of 1 + 64 bytes each. With a length of 132 the
            // end lies 130 bytes after the payload start, so tables are read at offsets 0 and 65.
            for (qsizetype table = payload; table < at + 2 + length; table += 65) {
                // The low half of the byte is the table id and the high half the precision, 0
                // meaning one byte per value. The step of 65 fits only that precision.
                if ((byte(table) & 0x0F) == 0 && (byte(table) >> 4) == 0) {
                    for (int i = 0; i < 64; ++i)
                        header.luminanceTable.append(byte(table + 1 + i));
                }
            }
        } else if (marker == 0xC0 || marker == 0xC2) {
            // The frame header starts with the sample precision, followed by the height and then
            // the width, so the two are swapped into QSize order here.
            header.size = QSize(byte(payload + 3) << 8 | byte(payload + 4), byte(payload + 1) << 8 | byte(payload + 2));
            header.components = byte(payload + 5);
        } else if (marker == 0xDA) {
            // Compressed data follows the scan header without segment lengths, so the walk cannot
            // go on past it.
            break;
        }
        at += 2 + length;
    }
    return header;
}

// The baseline luminance table of the IJG encoder for a quality, in zig-zag order.
QList<int> luminanceTableForQuality(int quality)
{
    // This table is in natural order, row by row; the loop below brings it into stored order.
    static constexpr std::array<int, 64> base
        = {16, 11,  10,  16, 24, 40, 51, 61, 12,  12,  14,  19,  26, 58, 60, 55,  14,  13,  16,  24, 40, 57,
           69, 56,  14,  17, 22, 29, 51, 87, 80,  62,  18,  22,  37, 56, 68, 109, 103, 77,  24,  35, 55, 64,
           81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98,  112, 100, 103, 99};
    // Maps a stored position to its natural index. The third entry is 8, so the third stored value
    // comes from base[8], the 12 that begins the second row.
    static constexpr std::array<int, 64> zigzag
        = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
           41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
           30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    // The scale is a percentage: quality 88 gives 200 - 176 = 24 and quality 25 gives 5000 / 25 =
    // 200. Quality has to be from 1 to 100, as 0 would divide by zero.
    const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
    QList<int> table;
    // Adding 50 rounds to the nearest integer: 16 at scale 24 is (384 + 50) / 100 = 4. The clamp
    // keeps values within one byte and above zero, since they are used as divisors.
    for (int natural : zigzag)
        table.append(std::clamp((base.at(natural) * scale + 50) / 100, 1, 255));
    return table;
}

// Encodes in memory at the default quality, so that a test can splice bytes into the stream before
// it reaches the disk.
QByteArray jpegOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpg");
    return bytes;
}

// Adds an Exif block whose orientation (6) asks viewers to turn the picture a quarter clockwise.
QByteArray withQuarterTurn(const QByteArray &jpeg)
{
    // Offsets count from the first byte of this block, not of the JPEG. In big-endian order the
    // short value 6 fills the first two bytes of its four-byte field, and the last two are
    // padding.
    const QByteArray tiff = QByteArray::fromHex("4d4d002a00000008" // big-endian header, first directory at 8
                                                "0001" // one entry
                                                "011200030000000100060000" // orientation, short, 1 value: 6
                                                "00000000"); // no next directory
    // The explicit length 6 keeps both zero bytes after "Exif"; taken as a C string, the literal
    // would end before them.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // The extra 2 is the length field itself: 26 bytes of directory data and the 6-byte signature
    // make 32, so 34 is stored.
    const int length = static_cast<int>(payload.size()) + 2;
    QByteArray segment = QByteArray::fromHex("ffe1");
    segment.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xff)).append(payload);
    // The segment goes right behind the two-byte start marker, ahead of those the encoder wrote.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// A folder that does not exist gives an empty list, and hidden files are left out.
QStringList cacheFiles(const WallpaperCache &cache)
{
    return QDir(cache.folder()).entryList(QDir::Files, QDir::Name);
}

// Builds the name independently of WallpaperCache, so a changed key format shows up as a failure.
// The hashed text looks like "/p/a.png|1700000000000|1234|1920x1080". Time and size are read at
// the moment of the call, so call it while the picture is still in the state the copy was made
// from.
QString expectedName(const QString &path, const QSize &target)
{
    const QFileInfo info(path);
    const QByteArray key = QStringLiteral("%1|%2|%3|%4x%5")
                               .arg(path)
                               .arg(info.lastModified().toMSecsSinceEpoch())
                               .arg(info.size())
                               .arg(target.width())
                               .arg(target.height())
                               .toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()) + u".jpg"_s;
}

// The file has to be open for its time to be set, and ReadWrite opens it without truncating the
// content. A failing QVERIFY leaves just this helper: the test is marked as failed, but its
// remaining lines still run.
void setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

} // namespace

// Tests that need a picture write it into m_dir and pass its URL to a WallpaperCache rooted at
// m_dir/cache, or its path to decodeWallpaperCovering directly. The returned URL is compared with
// expectedName, and the results on disk are checked through cacheFiles or by decoding the copy.
class WallpaperCacheTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void fileNameIsTheHashOfPathTimeSizeAndTarget();
    void decodesAtCoverSize_data();
    void decodesAtCoverSize();
    void decodesUprightPicturesAtCoverSize();
    void cropsTheMiddle();
    void writesRgbJpegAtQuality88();
    void reusesTheCopyWithoutReading();
    void touchedPictureGetsANewCopy();
    void otherScreenSizeGetsASecondCopy();
    void emptyGeometryUsesThePrimaryScreen();
    void passesThrough_data();
    void passesThrough();
    void specialFileIsNotShown_data();
    void specialFileIsNotShown();
    void unreadablePictureIsUsedUncached();
    void unwritableCacheUsesThePicture();
    void keepsTheMostRecentlyUsedCopies();
    void reuseCountsAsRecentUse();

private:
    // Shared by the tests for the lifetime of this object; init() empties it, so that no test sees
    // another's copies.
    QTemporaryDir m_dir;
};

void WallpaperCacheTest::init()
{
    // The pattern is dropped after a test function, so it has to be set again here. A warning that
    // a test expects must be announced with ignoreMessage, or it counts as a failure.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    QVERIFY(m_dir.isValid());
    // This removes the folder itself as well as its content, hence the mkpath that follows.
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
}

void WallpaperCacheTest::fileNameIsTheHashOfPathTimeSizeAndTarget()
{
    // The space and the non-ASCII characters show that the path enters the hash as UTF-8.
    const QString path = m_dir.filePath(u"壁纸 1.png"_s);
    QVERIFY(saveImage(solidImage({40, 30}, Qt::red), path));
    const QString name = WallpaperCache::cacheFileName(QFileInfo(path), {1920, 1080});
    QCOMPARE(name, expectedName(path, {1920, 1080}));
    // SHA-1 has 20 bytes, which makes 40 hex digits. The pruning test relies on this form to tell
    // copies from foreign files.
    QVERIFY(QRegularExpression(u"^[0-9a-f]{40}\\.jpg$"_s).match(name).hasMatch());
    QVERIFY(name != WallpaperCache::cacheFileName(QFileInfo(path), {1080, 1920}));
}

void WallpaperCacheTest::decodesAtCoverSize_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QSize>("decoded");
    // Cover size means scaling by the larger of the two side ratios, so that no edge of the screen
    // stays bare. For 4000 × 1000 on 1920 × 1080 the ratios are 0.48 and 1.08, giving 4320 × 1080.
    // JPEG and PNG go through different decoders, so both are tried.
    for (const QByteArray &format : {"jpg"_ba, "png"_ba}) {
        QTest::addRow("%s wide picture", format.constData())
            << format << QSize(4000, 1000) << QSize(1920, 1080) << QSize(4320, 1080);
        QTest::addRow("%s 8K picture", format.constData())
            << format << QSize(7680, 4320) << QSize(1920, 1080) << QSize(1920, 1080);
        QTest::addRow("%s square picture", format.constData())
            << format << QSize(1000, 1000) << QSize(1920, 1080) << QSize(1920, 1920);
        // Small pictures are enlarged too: the ratios are 1.6 and 1.7067, and 800 × 1.7067 =
        // 1365.3 is rounded to 1365.
        QTest::addRow("%s small picture", format.constData())
            << format << QSize(800, 600) << QSize(1280, 1024) << QSize(1365, 1024);
    }
}

void WallpaperCacheTest::decodesAtCoverSize()
{
    QFETCH(QByteArray, format);
    QFETCH(QSize, picture);
    QFETCH(QSize, target);
    QFETCH(QSize, decoded);
    const QString path = m_dir.filePath(u"picture."_s + QString::fromLatin1(format));
    QVERIFY(saveImage(solidImage(picture, Qt::darkGreen, QImage::Format_RGB32), path, format.constData()));
    QString error;
    // A failed decode gives a null image of size 0 × 0, so this comparison also catches failures.
    QCOMPARE(decodeWallpaperCovering(path, target, &error).size(), decoded);
    QCOMPARE(error, QString());
}

void WallpaperCacheTest::decodesUprightPicturesAtCoverSize()
{
    // Stored lying on its side with an orientation that turns it upright to 100 × 400.
    const QString path = m_dir.filePath(u"turned.jpg"_s);
    QVERIFY(TestSupport::writeFile(path, withQuarterTurn(jpegOf(solidImage({400, 100}, Qt::gray)))));
    // Checks the fixture first: if Qt did not understand the handmade Exif block, the size below
    // would say nothing about orientation.
    QCOMPARE(QImageReader(path).transformation(), QImageIOHandler::TransformationRotate90);

    QString error;
    // Upright, the ratios are 192 / 100 = 1.92 and 108 / 400 = 0.27, so the result is 192 × 768.
    // Computed from the stored 400 × 100, the scale would be 1.08 and the turned picture 108 ×
    // 432, too narrow for the screen.
    QCOMPARE(decodeWallpaperCovering(path, {192, 108}, &error).size(), QSize(192, 768));
}

void WallpaperCacheTest::cropsTheMiddle()
{
    // 4000 × 1000 is decoded at 4320 × 1080; the copy is its middle 1920 columns, from 1200 on.
    const QString path = m_dir.filePath(u"wide.png"_s);
    QVERIFY(saveImage(gradient({4000, 1000}), path));
    const WallpaperCache cache(m_dir.filePath(u"cache"_s));
    const QUrl cached = cache.cachedWallpaperSource(QUrl::fromLocalFile(path), FullHd);
    QCOMPARE(cached, QUrl::fromLocalFile(cache.folder() + u'/' + expectedName(path, {1920, 1080})));

    const QImage copy(cached.toLocalFile());
    QCOMPARE(copy.size(), QSize(1920, 1080));
    // The samples span the whole width but avoid the outermost columns.
    for (const int column : {2, 480, 960, 1440, 1917}) {
        // Maps the centre of a copied pixel back to the original. Column 960 gives 2160.5 / 1.08 -
        // 0.5 = 1999.96, a red of about 127.5; a crop from the left edge would give about 57. The
        // tolerance of 3 absorbs scaling and JPEG loss.
        const double sourceX = (column + 1200 + 0.5) / 1.08 - 0.5;
        const int red = qRed(copy.pixel(column, 540));
        QVERIFY2(qAbs(red - sourceX * 255.0 / 3999.0) <= 3.0, qPrintable(u"column %1: red %2"_s.arg(column).arg(red)));
    }
    // The height is not cropped, so green still runs through its full range from top to bottom.
    QVERIFY(qGreen(copy.pixel(960, 1)) <= 3);
    QVERIFY(qGreen(copy.pixel(960, 1078)) >= 252);
}

void WallpaperCacheTest::writesRgbJpegAtQuality88()
{
    const QString path = m_dir.filePath(u"picture.png"_s);
    QVERIFY(saveImage(gradient({640, 400}), path));
    const WallpaperCache cache(m_dir.filePath(u"cache"_s));
    // Exactly half the picture's size, so no cropping is involved.
    const QUrl cached = cache.cachedWallpaperSource(QUrl::fromLocalFile(path), QRect(0, 0, 320, 200));
    const JpegHeader header = readJpegHeader(readFile(cached.toLocalFile()));
    QCOMPARE(header.size, QSize(320, 200));
    // Three components mean that colour was kept; a greyscale JPEG has one.
    QCOMPARE(header.components, 3);
    QCOMPARE(header.luminanceTable, luminanceTableForQuality(88));
    // Shows that the table can tell neighbouring qualities apart: the base value 10 becomes 2 at
    // scale 24 but 3 at scale 26.
    QVERIFY(header.luminanceTable != luminanceTableForQuality(87));
}

void WallpaperCacheTest::reusesTheCopyWithoutReading()
{
    const QString path = m_dir.filePath(u"picture.jpg"_s);
    QVERIFY(saveImage(gradient({800, 500}), path));
    const WallpaperCache cache(m_dir.filePath(u"cache"_s));
    const QUrl first = cache.cachedWallpaperSource(QUrl::fromLocalFile(path), FullHd);
    const QByteArray written = readFile(first.toLocalFile());

    // Same size and time, unreadable content: a second decode would fail and warn.
    const QDateTime modified = QFileInfo(path).lastModified();
    QVERIFY(TestSupport::writeFile(path, QByteArray(QFileInfo(path).size(), 'x')));
    // Writing has moved the modification time, which is part of the key, so it is put back.
    // Without this the cache would look for a different name and try to decode the unreadable
    // content.
    setModified(path, modified);
    QCOMPARE(cache.cachedWallpaperSource(QUrl::fromLocalFile(path), FullHd), first);
    QCOMPARE(cacheFiles(cache).size(), 1);
    QCOMPARE(readFile(first.toLocalFile()), written);
}

void WallpaperCacheTest::touchedPictureGetsANewCopy()
{
    const QString path = m_dir.filePath(u"picture.png"_s);
    QVERIFY(saveImage(solidImage({64, 64}, Qt::blue), path));
    const WallpaperCache cache(m_dir.filePath(u"cache"_s));
    const QUrl first = cache.cachedWallpaperSource(QUrl::fromLocalFile(path), FullHd);
    // Five seconds is a clear step even on file systems that store times coarsely. The content
    // stays the same, so the time alone has to change the name.
    setModified(path, QFileInfo(path).lastModified().addSecs(5));
    const QUrl second = cache.cachedWallpaperSource(QUrl::fromLocalFile(path), FullHd);
    QVERIFY(second != first);
    QCOMPARE(second.fileName(), expectedName(path, {1920, 1080}));
    // The outdated copy is not deleted at once; it stays until pruning.
    QCOMPARE(cacheFiles(cache).size(), 2);
}

void WallpaperCacheTest::otherScreenSizeGetsASecondCopy()
{
    const QString path = m_dir.filePath(u"picture.png"_s);
    QVERIFY(saveImage(solidImage({64, 64}, Qt::blue), path));
    const WallpaperCache cache(m_dir.filePath(u"cache"_s));
    const QUrl first = cache.cachedWallpaperSource(QUrl::fromLocalFile(path), FullHd);
    const QUrl second = cache.cachedWallpaperSource(QUrl::fromLocalFile(path), QRect(1920, 0, 1280, 1024));
    QVERIFY(second != first);
    QCOMPARE(QImage(second.toLocalFile()).size(), QSize(1280, 1024));
    QCOMPARE(cacheFiles(cache).size(), 2);
    // Only the size counts, not the place.
    QCOMPARE(cache.cachedWallpaperSource(QUrl::fromLocalFile(path), QRect(-1920, 40, 1920, 1080)), first);
}

void WallpaperCacheTest::emptyGeometryUsesThePrimaryScreen()
{
    const QString path = m_dir.filePath(u"picture.png"_s);
    QVERIFY(saveImage(solidImage({64, 64}, Qt::blue), path));
    // The actual size depends on the platform the test runs on, so it is queried instead of
    // written down.
    const QSize primary = QGuiApplication::primaryScreen()->geometry().size();
    const WallpaperCache cache(m_dir.filePath(u"cache"_s));
    // A null rectangle, a zero width and a negative height: QRect counts all three as empty.
    for (const QRect &geometry : {QRect(), QRect(0, 0, 0, 900), QRect(10, 10, 900, -5)}) {
        const QUrl cached = cache.cachedWallpaperSource(QUrl::fromLocalFile(path), geometry);
        QCOMPARE(cached.fileName(), expectedName(path, primary));
    }
}

void WallpaperCacheTest::passesThrough_data()
{
    QTest::addColumn<QUrl>("source");
    QTest::newRow("built-in picture") << QUrl(u"qrc:/assets/default-main-wallpaper.jpg"_s);
    QTest::newRow("web address") << QUrl(u"https://example.org/w.jpg"_s);
    QTest::newRow("missing file") << QUrl::fromLocalFile(u"/no/such/picture.jpg"_s);
    QTest::newRow("folder") << QUrl::fromLocalFile(QDir::tempPath());
    QTest::newRow("empty") << QUrl();
}

void WallpaperCacheTest::passesThrough()
{
    QFETCH(QUrl, source);
    const WallpaperCache cache(m_dir.filePath(u"cache"_s));
    QCOMPARE(cache.cachedWallpaperSource(source, FullHd), source);
    // Passing through must not even create the folder.
    QVERIFY(!QFileInfo::exists(cache.folder()));
}

void WallpaperCacheTest::specialFileIsNotShown_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << u"fifo"_s;
    QTest::newRow("link to /dev/zero") << u"zero"_s;
}

void WallpaperCacheTest::specialFileIsNotShown()
{
    QFETCH(QString, kind);
    // Reading either would block the main window or fill the memory; the scene must not get it.
    const QString path = m_dir.filePath(u"wallpaper.jpg"_s);
    QFile::remove(path);
    if (kind == u"fifo"_s)
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(u"/dev/zero"_s, path));
    const WallpaperCache cache(m_dir.filePath(u"cache"_s));
    // An announced message that does not arrive fails the test, so this also demands the warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Wallpaper is no regular file of a picture's size"_s));
    // The result is an empty URL here, unlike for a broken regular file, whose own URL is
    // returned.
    QCOMPARE(cache.cachedWallpaperSource(QUrl::fromLocalFile(path), FullHd), QUrl());
    QString error;
    // The decoder has to refuse such a file by itself as well, without relying on the check in the
    // cache.
    QVERIFY(decodeWallpaperCovering(path, FullHd.size(), &error).isNull());
    QVERIFY(!error.isEmpty());
}

void WallpaperCacheTest::unreadablePictureIsUsedUncached()
{
    const QString path = m_dir.filePath(u"broken.jpg"_s);
    QVERIFY(TestSupport::writeFile(path, "not a picture"));
    const WallpaperCache cache(m_dir.filePath(u"cache"_s));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"^Failed to read wallpaper for cache: \".*broken\\.jpg\" "_s));
    QCOMPARE(cache.cachedWallpaperSource(QUrl::fromLocalFile(path), FullHd), QUrl::fromLocalFile(path));
    // A failed decode must not leave an empty or partial copy, which a later call could take for a
    // finished one.
    QCOMPARE(cacheFiles(cache), QStringList());
}

void WallpaperCacheTest::unwritableCacheUsesThePicture()
{
    const QString path = m_dir.filePath(u"picture.png"_s);
    QVERIFY(saveImage(solidImage({64, 64}, Qt::blue), path));
    // A file where the cache folder should be.
    QVERIFY(QDir().mkpath(m_dir.filePath(u"cache"_s)));
    // A plain file blocks the folder even when the tests run as root, which withdrawn permissions
    // would not.
    QVERIFY(TestSupport::writeFile(m_dir.filePath(u"cache/wallpapers"_s), "x"));
    const WallpaperCache cache(m_dir.filePath(u"cache"_s));
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(u"^Failed to write wallpaper cache: \".*/cache/wallpapers/[0-9a-f]{40}\\.jpg\""_s));
    QCOMPARE(cache.cachedWallpaperSource(QUrl::fromLocalFile(path), FullHd), QUrl::fromLocalFile(path));
}

void WallpaperCacheTest::keepsTheMostRecentlyUsedCopies()
{
    const WallpaperCache cache(m_dir.filePath(u"cache"_s));
    QVERIFY(QDir().mkpath(cache.folder()));
    const QDateTime now = QDateTime::currentDateTime();
    QStringList older; // newest first
    // The copies are 1 to 20 hours old and carry names of the real form. Their content is no
    // picture, so pruning has to go by name and time.
    for (int i = 0; i < 20; ++i) {
        const QString name
            = QString::fromLatin1(QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha1).toHex())
            + u".jpg"_s;
        const QString file = cache.folder() + u'/' + name;
        QVERIFY(TestSupport::writeFile(file, "old copy"));
        setModified(file, now.addSecs(-3600 * (i + 1)));
        older << name;
    }
    // Neither name has 40 lower-case hex digits. At 30 days these are the oldest files in the
    // folder, yet they must survive.
    const QStringList others {u"notes.txt"_s, u"ABCDEF.jpg"_s};
    for (const QString &name : others) {
        QVERIFY(TestSupport::writeFile(cache.folder() + u'/' + name, "not ours"));
        setModified(cache.folder() + u'/' + name, now.addDays(-30));
    }
    // The oldest copy, at 20 hours, would be the first to go if it were not passed as the one in
    // use.
    const QUrl inUse = QUrl::fromLocalFile(cache.folder() + u'/' + older.last());

    const QString path = m_dir.filePath(u"picture.png"_s);
    QVERIFY(saveImage(solidImage({64, 64}, Qt::blue), path));
    const QUrl cached = cache.cachedWallpaperSource(QUrl::fromLocalFile(path), FullHd, inUse);

    // Of the 20 old copies the 15 newest stay beside the new one, and the copy in use stays in
    // addition; those aged 16 to 19 hours go. The 15 has to be adapted when KeptFiles changes.
    QStringList expected = older.mid(0, 15) + others;
    expected << cached.fileName() << older.last();
    // cacheFiles lists by name, so the expected names need the same order.
    expected.sort();
    QCOMPARE(cacheFiles(cache), expected);
}

void WallpaperCacheTest::reuseCountsAsRecentUse()
{
    const WallpaperCache cache(m_dir.filePath(u"cache"_s));
    const QString path = m_dir.filePath(u"picture.png"_s);
    QVERIFY(saveImage(solidImage({64, 64}, Qt::blue), path));
    const QUrl favourite = cache.cachedWallpaperSource(QUrl::fromLocalFile(path), FullHd);
    const QDateTime now = QDateTime::currentDateTime();
    // Two days make this copy older than the fillers below, which are minutes to hours old. It can
    // outlive them only if reuse renews its time.
    setModified(favourite.toLocalFile(), now.addDays(-2));
    for (int i = 0; i < WallpaperCache::KeptFiles; ++i) {
        const QString file = cache.folder() + u'/'
            + QString::fromLatin1(QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha1).toHex())
            + u".jpg"_s;
        QVERIFY(TestSupport::writeFile(file, "old copy"));
        setModified(file, now.addSecs(-60 * (i + 1)));
    }
    // A hit must return the same copy and mark it as just used.
    QCOMPARE(cache.cachedWallpaperSource(QUrl::fromLocalFile(path), FullHd), favourite);

    const QString other = m_dir.filePath(u"other.png"_s);
    QVERIFY(saveImage(solidImage({64, 64}, Qt::red), other));
    // Writing another copy triggers the pruning. The folder then holds KeptFiles fillers, the
    // favourite and this copy, two over the limit, so the two oldest fillers have to go.
    cache.cachedWallpaperSource(QUrl::fromLocalFile(other), FullHd);
    QVERIFY(QFileInfo::exists(favourite.toLocalFile()));
    QCOMPARE(cacheFiles(cache).size(), WallpaperCache::KeptFiles);
}

// The primary screen is asked for in one test, so a GUI application has to exist.
QUILLET_TEST_MAIN(WallpaperCacheTest)

#include "tst_wallpapercache.moc"
