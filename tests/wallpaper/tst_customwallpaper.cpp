// The picture the user uploads for the main window: the dialog, the refusals, the copy into the
// storage folder, and a failed copy that must keep the previous picture and settings.

#include "TestMain.h"
#include "WallpaperTestSupport.h"
#include "platform/FileChooser.h"
#include "wallpaper/CustomWallpaper.h"

#include <QBuffer>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;
using WallpaperTestSupport::saveImage;
using WallpaperTestSupport::solidImage;

namespace {

// Answers the file dialog as told and remembers how it was asked.
class FakeFileChooser final : public FileChooser
{
public:
    explicit FakeFileChooser(QString answer)
        : m_answer(std::move(answer))
    { }

    // The save dialog has no part in these tests, so it answers with a null string, the value
    // uploadRefusals() uses for a cancelled dialog.
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &title, const QString &startPath, const QString &filter) override
    {
        // Each call appends three entries, so after one dialog the list holds exactly title, start
        // path and filter. Comparing the whole list therefore also shows that the dialog opened
        // only once.
        asked << title << startPath << filter;
        return m_answer;
    }

    QStringList asked;

private:
    QString m_answer;
};

// Files written by this process may not grow past `bytes` while the object lives.
class FileSizeLimit final
{
public:
    // The default action of SIGXFSZ ends the process. With the signal ignored, a write past the
    // limit fails with an ordinary error that the code under test can handle. The initialiser runs
    // before the body, so the signal is ignored before the limit drops.
    explicit FileSizeLimit(rlim_t bytes)
        : m_previousHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        // Only the soft limit drops. The hard limit stays, so the destructor may raise the soft
        // one again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first; restoring the handler first would leave a moment in which an
        // oversized write could end the process.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // A copy would restore the limit and the handler a second time, possibly in the middle of
    // another object's scope.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous {};
    void (*m_previousHandler)(int);
};

// Fresh settings as the application constructs them, the common starting point from which each
// test measures what an upload changed.
QJsonObject constructed()
{
    QJsonObject settings;
    MainAppearance::writeConstructionValues(settings);
    return settings;
}

} // namespace

class CustomWallpaperTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void uploadFileName_data();
    void uploadFileName();
    void uploadRefusals_data();
    void uploadRefusals();
    void uploadSelectsThePicture();
    void uploadReplacesOnlyTheSameExtension();
    void failedCopyKeepsTheOldPicture();
    void unreplaceableTarget();
    void wholeJpegIsTaken();
    void unusablePictureIsRefused_data();
    void unusablePictureIsRefused();

private:
    // Resolves "custom" settings to their path; the tests use no other mode.
    static MainAppearance::WallpaperResolver resolver();

    // Shared by all tests of this object. Source pictures stay in it from test to test; only the
    // storage folder is removed in between.
    QTemporaryDir m_dir;
};

void CustomWallpaperTest::init()
{
    // Qt Test calls init() before every test function and data row. From here on any warning fails
    // the test, so a test that provokes one has to announce it with ignoreMessage() before the
    // call.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    QVERIFY(m_dir.isValid());
}

void CustomWallpaperTest::cleanup()
{
    // The next test must start without a storage folder: uploadRefusals() checks that no
    // wallpapers folder appears, and unreplaceableTarget() leaves a folder where a picture
    // belongs.
    QDir(m_dir.filePath(u"storage"_s)).removeRecursively();
}

MainAppearance::WallpaperResolver CustomWallpaperTest::resolver()
{
    // The path is read when the resolver is called, not when it is made, so it sees whatever path
    // the settings passed in hold at that moment.
    return [](const QJsonObject &settings) {
        return QUrl::fromLocalFile(settings.value(u"mainCustomWallpaperPath"_s).toString());
    };
}

void CustomWallpaperTest::uploadFileName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    // The source's own name is dropped and only its extension survives, in lower case: photo.PNG
    // becomes main-window-wallpaper.png.
    QTest::newRow("upper-case extension") << u"/p/photo.PNG"_s << u"main-window-wallpaper.png"_s;
    QTest::newRow("no extension") << u"/p/photo"_s << u"main-window-wallpaper.jpg"_s;
    // The dot belongs to the folder, so it must not count as the start of an extension; the name
    // falls back to jpg as in the row above.
    QTest::newRow("dotted folder, no extension") << u"/p.d/photo"_s << u"main-window-wallpaper.jpg"_s;
    // Only the part after the last dot counts, and jpeg is kept as it is, not shortened to jpg.
    QTest::newRow("last extension") << u"/p/a.tar.JPEG"_s << u"main-window-wallpaper.jpeg"_s;
    QTest::newRow("webp") << u"/p/壁纸.webp"_s << u"main-window-wallpaper.webp"_s;
}

void CustomWallpaperTest::uploadFileName()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QCOMPARE(CustomWallpaper::uploadFileName(source), name);
}

void CustomWallpaperTest::uploadRefusals_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("cancelled") << QString() << u"已取消选择壁纸"_s;
    QTest::newRow("missing file") << u"/no/such/photo.png"_s << u"壁纸文件不存在"_s;
    // A folder exists but is no file, so it gets the same message as a missing path. A plain
    // existence test would let it through.
    QTest::newRow("folder") << QDir::tempPath() << u"壁纸文件不存在"_s;
}

void CustomWallpaperTest::uploadRefusals()
{
    QFETCH(QString, answer);
    QFETCH(QString, message);
    FakeFileChooser chooser(answer);
    QJsonObject settings = constructed();
    // The refusal must leave the whole object alone, so a copy is kept for comparison, not just
    // single keys.
    const QJsonObject before = settings;
    const auto upload = CustomWallpaper::chooseMainWindowWallpaper(
        chooser, m_dir.filePath(u"storage"_s), settings, false, resolver());
    QCOMPARE(upload.message, message);
    QVERIFY(!upload.updated);
    QCOMPARE(settings, before);
    // A refused choice must not even create the folder for the copy.
    QVERIFY(!QFileInfo::exists(m_dir.filePath(u"storage/wallpapers"_s)));
}

void CustomWallpaperTest::uploadSelectsThePicture()
{
    // Under this umask ordinary new files get 0644 and folders 0755. The stricter modes expected
    // below must then come from the upload itself and not from the session's umask.
    const TestSupport::UmaskGuard umask(022);
    const QString source = m_dir.filePath(u"photo.PNG"_s);
    QVERIFY(saveImage(solidImage({64, 48}, QColor(153, 153, 153)), source, "png"));
    FakeFileChooser chooser(source);
    QJsonObject settings = constructed();
    // Set beforehand so that the check for false below shows that the upload clears the override.
    MainAppearance::markWindowOpacityOverridden(settings);
    const QString storage = m_dir.filePath(u"storage"_s);

    const auto upload = CustomWallpaper::chooseMainWindowWallpaper(chooser, storage, settings, false, resolver());
    QCOMPARE(upload.message, u"主窗口背景已更新"_s);
    QVERIFY(upload.updated);
    const QString target = storage + u"/wallpapers/main-window-wallpaper.png"_s;
    // The picture is copied byte for byte, not decoded and saved again.
    QCOMPARE(TestSupport::readFile(target), TestSupport::readFile(source));
    // Like every file in the storage folder, the copy and its folder are the user's alone.
    QCOMPARE(TestSupport::permissionsOf(target), 0600);
    QCOMPARE(TestSupport::permissionsOf(storage + u"/wallpapers"_s), 0700);
    QCOMPARE(settings.value(u"mainWallpaperMode"_s).toString(), u"custom"_s);
    QCOMPARE(settings.value(u"mainCustomWallpaperPath"_s).toString(), target);
    QCOMPARE(settings.value(u"mainWindowOpacityUserOverridden"_s), QJsonValue(false));
    // With the dark flag false and a grey picture of 153, the picture values for the light theme
    // apply: 0.7, 0.8 and 0.3. The light default without a picture would be 0.405, 0.7 and 0.75.
    QCOMPARE(settings.value(u"mainWindowOpacity"_s).toDouble(), 0.7);
    QCOMPARE(settings.value(u"mainRightPanelOpacity"_s).toDouble(), 0.8);
    QCOMPARE(settings.value(u"mainWallpaperBlur"_s).toDouble(), 0.3);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QCOMPARE(chooser.asked,
             (QStringList {u"选择主窗口背景壁纸"_s,
                           pictures.isEmpty() ? QDir::homePath() : pictures,
                           u"图片文件 (*.png *.jpg *.jpeg *.webp *.bmp)"_s}));
    // Hidden files are listed too, so a temporary file left beside the copy would show up here.
    QCOMPARE(QDir(storage + u"/wallpapers"_s).entryList(QDir::Files | QDir::Hidden),
             QStringList {u"main-window-wallpaper.png"_s});
}

void CustomWallpaperTest::uploadReplacesOnlyTheSameExtension()
{
    const QString storage = m_dir.filePath(u"storage"_s);
    const QString first = m_dir.filePath(u"first.png"_s);
    const QString second = m_dir.filePath(u"second.png"_s);
    // No extension, though the content is JPEG, so the copy is stored with the fallback extension
    // jpg.
    const QString third = m_dir.filePath(u"third"_s);
    QVERIFY(saveImage(solidImage({64, 48}, Qt::red), first, "png"));
    QVERIFY(saveImage(solidImage({32, 48}, Qt::blue), second, "png"));
    QVERIFY(saveImage(solidImage({16, 48}, Qt::green), third, "jpg"));
    QJsonObject settings = constructed();
    // The settings carry over from one upload to the next, as they would for a user who changes
    // the picture three times.
    for (const QString &source : {first, second, third}) {
        FakeFileChooser chooser(source);
        QVERIFY(CustomWallpaper::chooseMainWindowWallpaper(chooser, storage, settings, false, resolver()).updated);
    }
    // The second upload has replaced the first under the same name. The third has another
    // extension, so it lands beside the PNG, which stays although the settings now point to the
    // JPEG.
    QCOMPARE(TestSupport::readFile(storage + u"/wallpapers/main-window-wallpaper.png"_s),
             TestSupport::readFile(second));
    QCOMPARE(TestSupport::readFile(storage + u"/wallpapers/main-window-wallpaper.jpg"_s), TestSupport::readFile(third));
    QCOMPARE(settings.value(u"mainCustomWallpaperPath"_s).toString(),
             storage + u"/wallpapers/main-window-wallpaper.jpg"_s);
}

void CustomWallpaperTest::failedCopyKeepsTheOldPicture()
{
    const QString storage = m_dir.filePath(u"storage"_s);
    const QString old = m_dir.filePath(u"old.png"_s);
    QVERIFY(saveImage(solidImage({64, 48}, Qt::red), old, "png"));
    QJsonObject settings = constructed();
    FakeFileChooser first(old);
    QVERIFY(CustomWallpaper::chooseMainWindowWallpaper(first, storage, settings, false, resolver()).updated);
    const QJsonObject before = settings;

    // A picture larger than the process may write: the copy stops partway.
    const QString big = m_dir.filePath(u"big.png"_s);
    QImage noise(420, 420, QImage::Format_RGB32);
    // Noise hardly compresses: 420 × 420 pixels with three colour bytes are 529,200 bytes, so the
    // PNG stays above the 409,600 checked below. The fixed seed gives the same picture on every
    // run.
    QRandomGenerator generator(7919);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, generator.generate() | 0xff000000u);
    }
    QVERIFY(saveImage(noise, big, "png"));
    QVERIFY(QFileInfo(big).size() > 400 * 1024);
    FakeFileChooser chooser(big);
    // Announced before the call, because init() turns warnings into failures. The test also fails
    // if this warning does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Failed to copy wallpaper: "_s));
    CustomWallpaper::Upload upload;
    {
        // 204,800 bytes are less than half of the picture. The inner scope lifts the limit right
        // after the call, so later writes of the test program are not held to it.
        const FileSizeLimit limit(200 * 1024);
        upload = CustomWallpaper::chooseMainWindowWallpaper(chooser, storage, settings, false, resolver());
    }
    QCOMPARE(upload.message, u"壁纸复制失败"_s);
    QVERIFY(!upload.updated);
    QCOMPARE(settings, before);
    QCOMPARE(TestSupport::readFile(storage + u"/wallpapers/main-window-wallpaper.png"_s), TestSupport::readFile(old));
    // The half-written copy must be gone as well, hidden or not.
    QCOMPARE(QDir(storage + u"/wallpapers"_s).entryList(QDir::Files | QDir::Hidden),
             QStringList {u"main-window-wallpaper.png"_s});
}

void CustomWallpaperTest::unreplaceableTarget()
{
    const QString storage = m_dir.filePath(u"storage"_s);
    // A folder occupies the name of the copy, and a file cannot take the place of a folder.
    QVERIFY(QDir().mkpath(storage + u"/wallpapers/main-window-wallpaper.png"_s));
    const QString source = m_dir.filePath(u"photo.png"_s);
    QVERIFY(saveImage(solidImage({64, 48}, Qt::red), source, "png"));
    FakeFileChooser chooser(source);
    QJsonObject settings = constructed();
    const QJsonObject before = settings;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Failed to create wallpaper copy: "_s));
    const auto upload = CustomWallpaper::chooseMainWindowWallpaper(chooser, storage, settings, false, resolver());
    QCOMPARE(upload.message, u"无法替换已有壁纸"_s);
    QCOMPARE(settings, before);
}

void CustomWallpaperTest::unusablePictureIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    // The colours vary from pixel to pixel and stay in range: x * 4 reaches 252 and y * 5 reaches
    // 235.
    const auto encoded = [](const char *format) {
        QImage picture(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format);
        return bytes;
    };
    const QByteArray png = encoded("PNG");
    const QByteArray jpeg = encoded("JPG");
    QTest::newRow("not a picture") << "just some words, no picture"_ba;
    // The first half keeps the signature at the start, so looking at the first bytes alone would
    // accept the file.
    QTest::newRow("truncated PNG") << png.left(png.size() / 2);
    // Qt's decoder would fill the missing part with grey.
    QTest::newRow("truncated JPEG") << jpeg.left(jpeg.size() / 2);
    QTest::newRow("empty") << QByteArray();
}

void CustomWallpaperTest::wholeJpegIsTaken()
{
    // With data after its end marker, as some cameras write it.
    const QString storage = m_dir.filePath(u"storage"_s);
    const QString source = m_dir.filePath(u"photo.jpg"_s);
    QVERIFY(saveImage(solidImage({64, 48}, Qt::darkGreen, QImage::Format_RGB32), source, "jpg"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::Append));
    // The file no longer ends with its end marker, so a check that looks only at the last bytes
    // would wrongly refuse it. write() returns -1 on failure, hence the comparison with 0.
    QVERIFY(file.write("\xFF\xDAtrailing data of a camera") > 0);
    // Closing flushes the appended bytes before the upload reads the file.
    file.close();
    FakeFileChooser chooser(source);
    QJsonObject settings = constructed();
    const auto upload = CustomWallpaper::chooseMainWindowWallpaper(chooser, storage, settings, false, resolver());
    QCOMPARE(upload.message, u"主窗口背景已更新"_s);
    QCOMPARE(TestSupport::readFile(storage + u"/wallpapers/main-window-wallpaper.jpg"_s),
             TestSupport::readFile(source));
}

void CustomWallpaperTest::unusablePictureIsRefused()
{
    QFETCH(QByteArray, content);
    const QString storage = m_dir.filePath(u"storage"_s);
    const QString old = m_dir.filePath(u"old.png"_s);
    QVERIFY(saveImage(solidImage({64, 48}, Qt::blue), old, "png"));
    QJsonObject settings = constructed();
    FakeFileChooser first(old);
    // A good picture is installed first, so there is a copy and a settings state that the refusal
    // could damage.
    QVERIFY(CustomWallpaper::chooseMainWindowWallpaper(first, storage, settings, false, resolver()).updated);
    const QJsonObject before = settings;

    // Every row is written under the same .png name, the truncated JPEG included, so the name
    // tells nothing about the content.
    const QString broken = m_dir.filePath(u"broken.png"_s);
    QVERIFY(TestSupport::writeFile(broken, content));
    FakeFileChooser chooser(broken);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Chosen wallpaper is no usable picture: "_s));
    const auto upload = CustomWallpaper::chooseMainWindowWallpaper(chooser, storage, settings, false, resolver());
    QCOMPARE(upload.message, u"所选文件不是可用的图片，主窗口背景未更改"_s);
    QVERIFY(!upload.updated);
    QCOMPARE(settings, before);
    QCOMPARE(TestSupport::readFile(storage + u"/wallpapers/main-window-wallpaper.png"_s), TestSupport::readFile(old));
}

QUILLET_TEST_MAIN(CustomWallpaperTest)

#include "tst_customwallpaper.moc"
