// Pictures of the note window for docs/screenshots: light and dark note themes, colourful and
// simple priority styles, an open priority menu and a delete confirmation. Each picture is the
// window's own rendering laid over a plain desktop-like background; a compositing manager runs so
// that the card is translucent.
// With QUILLET_SCREENSHOT_DIR set the pictures are written there; otherwise the test only checks
// that the grabs hold a translucent rounded card.

#include "Compositor.h"
#include "SceneFixtures.h"
#include "Screenshots.h"

#include <QImage>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace SceneFixtures;

namespace {

enum class Pose { Resting, PriorityMenu, DeleteConfirmation };

QJsonObject sampleNote()
{
    return note(u"1717200000000"_s,
                u"周末计划"_s,
                {todo(u"t1"_s, u"买菜：牛奶、鸡蛋、青菜"_s, false, u"red"_s),
                 todo(u"t2"_s, u"写周报"_s, false, u"orange"_s),
                 todo(u"t3"_s, u"整理相册里的照片"_s, false, u"blue"_s),
                 todo(u"t4"_s, u"给妈妈打电话"_s, false, u"green"_s),
                 todo(u"t5"_s, u"预约理发"_s, false, u"gray"_s),
                 todo(u"t6"_s, u"跑步 5 公里"_s, true, u"green"_s),
                 todo(u"t7"_s, u"还图书馆的书"_s, true)});
}

// The device pixels of `rect` of `item` in a grab of its window.
QRect pixelRect(const QQuickItem *item, const QRectF &rect, qreal scale)
{
    const QRectF scene = item->mapRectToScene(rect);
    return QRectF(scene.topLeft() * scale, scene.size() * scale).toAlignedRect();
}

// Some pixel of `area` stands out from `background`.
bool drawsOver(const QImage &image, const QRect &area, QRgb background)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAbs(qRed(pixel) - qRed(background)) + qAbs(qGreen(pixel) - qGreen(background))
                    + qAbs(qBlue(pixel) - qBlue(background)) + qAbs(qAlpha(pixel) - qAlpha(background))
                > 40)
                return true;
        }
    }
    return false;
}

} // namespace

class NoteScreenshots final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QQuickStyle::setStyle(u"Basic"_s);
        // The card is translucent where a compositing manager blends it with the desktop.
        QVERIFY(m_compositor.start());
    }
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void screenshot_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("style");
        QTest::addColumn<Pose>("pose");
        QTest::newRow("note-light-colorful") << u"light"_s << u"colorful"_s << Pose::Resting;
        QTest::newRow("note-dark-colorful") << u"dark"_s << u"colorful"_s << Pose::Resting;
        QTest::newRow("note-light-simple") << u"light"_s << u"simple"_s << Pose::Resting;
        QTest::newRow("note-dark-simple") << u"dark"_s << u"simple"_s << Pose::Resting;
        QTest::newRow("note-priority-menu") << u"light"_s << u"colorful"_s << Pose::PriorityMenu;
        QTest::newRow("note-delete-confirm") << u"light"_s << u"colorful"_s << Pose::DeleteConfirmation;
    }

    void screenshot()
    {
        QFETCH(QString, theme);
        QFETCH(QString, style);
        QFETCH(Pose, pose);
        NoteScene scene(sampleNote());
        QVERIFY(scene.open());
        scene.app->updateSetting(u"noteTheme"_s, theme);
        scene.app->updateSetting(u"priorityStyle"_s, style);
        // The pointer rests on the footer unless a pose needs it on a row.
        QTest::mouseMove(scene.view.get(), QPoint(140, 385));

        QQuickItem *row = findItem(scene.root(), u"todoRow_t2"_s);
        QVERIFY(row);
        if (pose == Pose::PriorityMenu) {
            QTest::mouseMove(scene.view.get(), centreOf(row));
            QQuickItem *dotArea = findItem(row, u"priorityDotArea"_s);
            QTRY_VERIFY(dotArea->isVisible());
            QTest::mouseMove(scene.view.get(), centreOf(dotArea));
            QTRY_VERIFY(findItem(row, u"priorityMenu"_s)->isVisible());
        } else if (pose == Pose::DeleteConfirmation) {
            QTest::mouseMove(scene.view.get(), centreOf(row));
            QQuickItem *button = findItem(row, u"deleteButton"_s);
            QTRY_VERIFY(button->isVisible());
            QTest::mouseClick(scene.view.get(), Qt::LeftButton, {}, centreOf(button));
            QVERIFY(row->property("confirmingDelete").toBool());
        }
        // Let hover fades and width changes finish.
        QTest::qWait(300);

        const QImage window = scene.view->grabWindow();
        QVERIFY(!window.isNull());
        QCOMPARE(window.size(), scene.view->size() * scene.view->devicePixelRatio());
        // Rounded, translucent card: clear corners, a see-through middle.
        QCOMPARE(qAlpha(window.pixel(0, 0)), 0);
        const int middleAlpha = qAlpha(window.pixel(window.width() / 2, window.height() - 60));
        QVERIFY2(middleAlpha > 0 && middleAlpha < 255, QByteArray::number(middleAlpha));
        // The shapes are drawn, whatever the renderer and the scale: the resize grip's arc, and
        // the red stripe of the first row in the colourful style.
        const qreal scale = scene.view->devicePixelRatio();
        // The arc runs from (14, 9) to (9, 14) of the grip, bulging towards the corner.
        QQuickItem *grip = findItem(scene.root(), u"resizeGrip"_s);
        const QRgb card = window.pixel(pixelRect(grip, QRectF(3, 3, 1, 1), scale).topLeft());
        QVERIFY(drawsOver(window, pixelRect(grip, QRectF(10, 10, 5, 5), scale), card));
        if (style == u"colorful"_s) {
            QQuickItem *stripe = findItem(findItem(scene.root(), u"todoRow_t1"_s), u"priorityStripe"_s);
            const QRgb pixel = window.pixel(centreOf(stripe) * scale);
            QVERIFY2(qRed(pixel) > 200 && qGreen(pixel) < 140 && qBlue(pixel) < 140, qPrintable(QColor(pixel).name()));
        }

        QVERIFY(
            TestSupport::saveScreenshot(TestSupport::onDesktop(window), QString::fromLatin1(QTest::currentDataTag())));
    }

private:
    TestSupport::Compositor m_compositor;
};

QTEST_MAIN(NoteScreenshots)

#include "tst_notescreenshots.moc"
