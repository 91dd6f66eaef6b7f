// Runs the Qt Quick Tests of the glass components (tst_*.qml beside this file) on the test
// session's X server, where shader effects such as the blur really render. Fixture pictures are
// written to a temporary folder and offered to the tests as "fixtures"; the QML engine's warnings
// are collected as "warningLog", which every cleanup() checks.

#include "QmlWarningLog.h"

#include <QImage>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUrl>
#include <QtQuickTest>

#include <memory>

namespace {

// Each pixel tells where it is: red = x mod 256, green = y mod 256, blue = 32 × (x ÷ 256) + y ÷ 256.
QImage positionPicture()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, 32 * (x / 256) + y / 256);
    }
    return image;
}

// Black on the left half, white on the right half.
QImage edgePicture()
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter(&image).fillRect(200, 0, 200, 300, Qt::white);
    return image;
}

class Fixtures final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUrl positionPicture MEMBER m_positionPicture CONSTANT)
    Q_PROPERTY(QUrl edgePicture MEMBER m_edgePicture CONSTANT)
    Q_PROPERTY(QUrl greenPicture MEMBER m_greenPicture CONSTANT)

public:
    Fixtures()
    {
        m_positionPicture = save(positionPicture(), QStringLiteral("position.png"));
        m_edgePicture = save(edgePicture(), QStringLiteral("edge.png"));
        QImage green(64, 48, QImage::Format_RGB32);
        green.fill(QColor(0, 200, 0));
        m_greenPicture = save(green, QStringLiteral("green.png"));
    }

private:
    QUrl save(const QImage &image, const QString &name)
    {
        const QString path = m_dir.filePath(name);
        return image.save(path) ? QUrl::fromLocalFile(path) : QUrl();
    }

    QTemporaryDir m_dir;
    QUrl m_positionPicture;
    QUrl m_edgePicture;
    QUrl m_greenPicture;
};

} // namespace

class Setup final : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        connect(engine, &QQmlEngine::warnings, &m_log, &QmlWarningLog::append);
        engine->rootContext()->setContextProperty(QStringLiteral("warningLog"), &m_log);
        // Made once the application object exists.
        if (!m_fixtures)
            m_fixtures = std::make_unique<Fixtures>();
        engine->rootContext()->setContextProperty(QStringLiteral("fixtures"), m_fixtures.get());
    }

private:
    QmlWarningLog m_log;
    std::unique_ptr<Fixtures> m_fixtures;
};

QUICK_TEST_MAIN_WITH_SETUP(qml_wallpaper, Setup)

#include "qml_wallpaper.moc"
