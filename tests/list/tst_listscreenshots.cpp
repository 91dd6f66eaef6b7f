// Pictures of the main window for docs/screenshots: light and dark over the built-in wallpaper,
// over the desktop's own wallpaper, a search with highlights, the delete, feedback and sync date
// dialogs, and the About dialog. A compositing manager runs, so the window is translucent where
// the scene leaves it so. The poses are reached with real input.
// With QUILLET_SCREENSHOT_DIR set the pictures are written there; otherwise the test only checks
// the grabs: the window's size and rounded corners, the theme's shade, the highlight colour, the
// dialogs' own fill.

#include "Compositor.h"
#include "SceneFixtures.h"
#include "Screenshots.h"
#include "TestSupport.h"

#include <DAboutDialog>

#include <QApplication>
#include <QCursor>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QQuickStyle>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;
using namespace SceneFixtures;

namespace {

enum class Pose { Resting, DesktopWallpaper, Search, DeleteDialog, FeedbackDialog, SyncDateDialog };

const QSize WindowSize(960, 680);

QJsonObject dated(QJsonObject record, const QString &date)
{
    record.insert(u"createdDate"_s, date);
    record.insert(u"updatedDate"_s, date);
    return record;
}

// Four notes, listed newest first: the weekend plan is selected.
QJsonArray sampleNotes()
{
    return {
        dated(note(u"1717000000000"_s,
                   u"读书清单"_s,
                   {todo(u"r1"_s, u"《百年孤独》读完第三章"_s, false, u"blue"_s),
                    todo(u"r2"_s, u"整理读书笔记"_s),
                    todo(u"r3"_s, u"《人类简史》"_s, true)}),
              u"2024-05-29T21:10:00"_s),
        dated(note(u"1717100000000"_s,
                   u"旅行准备"_s,
                   {todo(u"v1"_s, u"订周五的高铁票"_s, false, u"orange"_s),
                    todo(u"v2"_s, u"换一些零钱"_s),
                    todo(u"v3"_s, u"充电宝充满电"_s, true)}),
              u"2024-05-30T19:45:00"_s),
        dated(note(u"1717200000000"_s,
                   u"工作周报"_s,
                   {todo(u"w1"_s, u"汇总本周的需求进度"_s, false, u"red"_s),
                    todo(u"w2"_s, u"写周报并发给组长"_s, false, u"orange"_s),
                    todo(u"w3"_s, u"更新测试用例"_s, true)}),
              u"2024-05-31T18:20:00"_s),
        dated(note(u"1717300000000"_s,
                   u"周末计划"_s,
                   {todo(u"t1"_s, u"买菜：牛奶、鸡蛋、青菜"_s, false, u"red"_s),
                    todo(u"t2"_s, u"给妈妈打电话"_s, false, u"orange"_s),
                    todo(u"t3"_s, u"整理相册里的照片"_s, false, u"blue"_s),
                    todo(u"t4"_s, u"预约周日上午理发"_s, false, u"green"_s),
                    todo(u"t5"_s, u"洗车"_s),
                    todo(u"t6"_s, u"跑步 5 公里"_s, true, u"green"_s),
                    todo(u"t7"_s, u"还图书馆的书"_s, true)}),
              u"2024-06-01T09:30:00"_s),
    };
}

// A warm evening sky over two hills, the size of the screen.
QImage desktopWallpaper(const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0xf2, 0x6b, 0x3a));
    sky.setColorAt(0.6, QColor(0xf7, 0xb2, 0x67));
    sky.setColorAt(1, QColor(0xfb, 0xe3, 0xa6));
    painter.fillRect(picture.rect(), sky);
    QRadialGradient sun(size.width() * 0.7, size.height() * 0.55, size.height() * 0.18);
    sun.setColorAt(0, QColor(0xff, 0xf4, 0xd6));
    sun.setColorAt(1, QColor(0xff, 0xf4, 0xd6, 0));
    painter.fillRect(picture.rect(), sun);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x8c, 0x3b, 0x2e));
    painter.drawEllipse(QPointF(size.width() * 0.2, size.height() * 1.1), size.width() * 0.5, size.height() * 0.4);
    painter.setBrush(QColor(0x5e, 0x27, 0x22));
    painter.drawEllipse(QPointF(size.width() * 0.85, size.height() * 1.15), size.width() * 0.45, size.height() * 0.35);
    return picture;
}

// Makes the desktop show `picture` on the first workspace of every screen: the appearance
// configuration in the home folder, as the desktop writes it.
bool useDesktopWallpaper(const QImage &picture)
{
    const QString home = QFile::decodeName(qgetenv("HOME"));
    const QString file = home + u"/Pictures/evening.png"_s;
    const QString config = home + u"/.config/dde-appearance/config.json"_s;
    const QJsonObject entry {{u"wpIndex"_s, u"1+"_s + QGuiApplication::primaryScreen()->name()},
                             {u"uri"_s, QUrl::fromLocalFile(file).toString()}};
    return QDir().mkpath(QFileInfo(file).path()) && picture.save(file) && QDir().mkpath(QFileInfo(config).path())
        && TestSupport::writeFile(
               config, QJsonDocument(QJsonArray {QJsonObject {{u"wallpaperInfo"_s, QJsonArray {entry}}}}).toJson());
}

void click(QWindow *window, QQuickItem *item, Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint point = centreOf(item);
    QTest::mouseMove(window, point);
    QTest::mouseClick(window, button, {}, point);
}

// Text as an input method commits it: the way Chinese reaches a field.
void commitText(QWindow *window, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(window, &event);
}

// Puts the pointer at `point` of the window, the real one too, so no row stays hovered.
void restPointer(QWindow *window, const QPoint &point)
{
    QCursor::setPos(window->mapToGlobal(point));
    QTest::mouseMove(window, point);
}

// The detail rows have faded and grown in.
bool rowsSettled(const DetailScene &scene)
{
    const QList<QQuickItem *> items = scene.pane()->findChildren<QQuickItem *>();
    for (const QQuickItem *item : items) {
        if (item->objectName().startsWith(u"detailTodoRow_"_s) && (item->opacity() < 1 || item->scale() < 1))
            return false;
    }
    return true;
}

QObject *popup(const DetailScene &scene, const QString &name)
{
    return scene.window->findChild<QObject *>(name);
}

// The device pixels of `rect` of `item` in a grab of its window.
QRect pixelRect(const QQuickItem *item, const QRectF &rect, qreal scale)
{
    const QRectF scene = item->mapRectToScene(rect);
    return QRectF(scene.topLeft() * scale, scene.size() * scale).toAlignedRect();
}

// Some pixel of `area` is within `tolerance` of `colour` on every channel.
bool holdsColour(const QImage &image, const QRect &area, const QColor &colour, int tolerance)
{
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) <= tolerance && qAbs(pixel.green() - colour.green()) <= tolerance
                && qAbs(pixel.blue() - colour.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

// The colour of a popup's own fill, 8 px in from its left edge at half its height.
QColor popupFill(const QImage &image, QObject *dialog, qreal scale)
{
    auto *item = qobject_cast<QQuickItem *>(dialog->property("background").value<QObject *>());
    return item ? image.pixelColor((item->mapToScene(QPointF(8, item->height() / 2)) * scale).toPoint()) : QColor();
}

} // namespace

class ListScreenshots final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The style the app uses where the desktop's own is missing.
        QQuickStyle::setStyle(u"Basic"_s);
        // Caches of the wallpaper and of the graphics driver stay out of the user's.
        QVERIFY(m_cache.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
        // The window's glass is translucent where a compositing manager blends it with the desktop.
        QVERIFY(m_compositor.start());
    }
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void mainWindow_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<Pose>("pose");
        QTest::newRow("main-light") << u"light"_s << Pose::Resting;
        QTest::newRow("main-dark") << u"dark"_s << Pose::Resting;
        QTest::newRow("main-system-wallpaper") << u"light"_s << Pose::DesktopWallpaper;
        QTest::newRow("main-search") << u"light"_s << Pose::Search;
        QTest::newRow("main-search-dark") << u"dark"_s << Pose::Search;
        QTest::newRow("main-delete-dialog") << u"light"_s << Pose::DeleteDialog;
        QTest::newRow("main-feedback-dialog") << u"light"_s << Pose::FeedbackDialog;
        QTest::newRow("main-feedback-dialog-dark") << u"dark"_s << Pose::FeedbackDialog;
        QTest::newRow("sync-date-dialog") << u"light"_s << Pose::SyncDateDialog;
        QTest::newRow("sync-date-dialog-dark") << u"dark"_s << Pose::SyncDateDialog;
    }

    void mainWindow()
    {
        QFETCH(QString, theme);
        QFETCH(Pose, pose);
        DetailScene scene(sampleNotes());
        const QImage wallpaper = desktopWallpaper(QGuiApplication::primaryScreen()->geometry().size());
        if (pose == Pose::DesktopWallpaper)
            QVERIFY(useDesktopWallpaper(wallpaper));
        QVERIFY(scene.open({{u"theme"_s, theme}}));
        QQuickWindow *window = scene.window;
        QQuickItem *backdrop = scene.item(u"wallpaperBackdrop"_s);
        if (pose == Pose::DesktopWallpaper) {
            scene.app->setMainWallpaperMode(u"system"_s);
            QTRY_VERIFY(backdrop->property("source").toUrl().isLocalFile());
        }
        // The picture loads off the main thread; under the sanitizers it can take a while.
        QTRY_VERIFY(backdrop->property("pictureReady").toBool());
        // The pointer rests on the free part of the title bar unless a pose needs it elsewhere.
        restPointer(window, QPoint(640, 20));
        QTRY_VERIFY(rowsSettled(scene));

        QObject *dialog = nullptr;
        switch (pose) {
        case Pose::Resting:
        case Pose::DesktopWallpaper:
            break;
        case Pose::Search:
            click(window, scene.item(u"searchField"_s));
            QTRY_VERIFY(scene.item(u"searchField"_s)->hasActiveFocus());
            commitText(window, u"周"_s);
            QTRY_COMPARE(window->property("searchTerm").toString(), u"周"_s);
            restPointer(window, QPoint(640, 20));
            break;
        case Pose::DeleteDialog:
            click(window, scene.item(u"noteRow_1717200000000"_s), Qt::RightButton);
            QTRY_VERIFY(popup(scene, u"noteRowMenu"_s)->property("opened").toBool());
            click(window, scene.item(u"rowMenuDelete"_s));
            dialog = popup(scene, u"deleteDialog"_s);
            break;
        case Pose::FeedbackDialog: {
            click(window, scene.item(u"titleBarMenuButton"_s));
            QQuickItem *entry = nullptr;
            QTRY_VERIFY((entry = window->findChild<QQuickItem *>(u"menuFeedback"_s)) && entry->isVisible());
            click(window, entry);
            dialog = popup(scene, u"feedbackDialog"_s);
            QTRY_VERIFY(scene.item(u"feedbackContent"_s)->hasActiveFocus());
            commitText(window, u"希望能给待办加上标签，按标签筛选。"_s);
            break;
        }
        case Pose::SyncDateDialog:
            click(window, scene.paneItem(u"calendarButton"_s));
            dialog = popup(scene, u"syncDateDialog"_s);
            break;
        }
        if (dialog) {
            QTRY_VERIFY(dialog->property("opened").toBool());
            restPointer(window, QPoint(40, 660));
        }
        // Let hover fades, popup transitions and the floating messages' entry finish.
        QTest::qWait(400);

        const QImage grab = window->grabWindow();
        const qreal scale = window->devicePixelRatio();
        if (pose == Pose::DesktopWallpaper) {
            // The desktop around the window is the wallpaper the window shows through its glass.
            const QRect area = window->geometry().adjusted(-40, -40, 40, 40);
            const QImage desktop = wallpaper.copy(area);
            QVERIFY(TestSupport::saveScreenshot(TestSupport::composed(desktop, grab, QPoint(40, 40)),
                                                QString::fromLatin1(QTest::currentDataTag())));
        } else {
            QVERIFY(TestSupport::saveScreenshot(TestSupport::onDesktop(grab),
                                                QString::fromLatin1(QTest::currentDataTag())));
        }
        QCOMPARE(window->size(), WindowSize);
        QCOMPARE(grab.size(), WindowSize * scale);
        // Rounded corners over an opaque backdrop.
        QCOMPARE(qAlpha(grab.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(grab.pixel(grab.width() - 1, grab.height() - 1)), 0);
        QCOMPARE(qAlpha(grab.pixel(grab.width() / 2, grab.height() / 2)), 255);
        // An empty stretch of the detail pane below the todos takes the theme's shade, unless a
        // dialog's overlay dims it.
        const QColor pane = grab.pixelColor((QPointF(900, 560) * scale).toPoint());
        if (!dialog)
            QVERIFY2(theme == u"light"_s ? pane.lightness() > 150 : pane.lightness() < 100, qPrintable(pane.name()));
        if (pose == Pose::DesktopWallpaper) {
            // The evening sky warms the sidebar's glass; the built-in picture would leave it cool.
            const QColor sidebar = grab.pixelColor((QPointF(150, 500) * scale).toPoint());
            QVERIFY2(sidebar.red() > sidebar.blue() + 20, qPrintable(sidebar.name()));
        }
        if (pose == Pose::Search) {
            const QColor highlight = theme == u"light"_s ? QColor(u"#ffe08a"_s) : QColor(u"#7a5a16"_s);
            QQuickItem *title = findItem(scene.item(u"noteRow_1717200000000"_s), u"rowTitle"_s);
            QVERIFY(holdsColour(
                grab, pixelRect(title, QRectF(0, 0, title->width(), title->height()), scale), highlight, 6));
            QQuickItem *editor = scene.editor(u"t4"_s);
            QVERIFY(holdsColour(
                grab, pixelRect(editor, QRectF(0, 0, editor->width(), editor->height()), scale), highlight, 6));
        }
        if (dialog) {
            const QString fill = pose == Pose::SyncDateDialog && theme == u"dark"_s ? u"#252629"_s
                : theme == u"dark"_s                                                ? u"#2b2c2e"_s
                                                                                    : u"#ffffff"_s;
            QCOMPARE(popupFill(grab, dialog, scale).name(), fill);
        }
    }

    void aboutDialog()
    {
        // The version the program sets at its start.
        QCoreApplication::setApplicationVersion(u"2.1.1"_s);
        DetailScene scene(sampleNotes());
        QVERIFY(scene.open({{u"theme"_s, u"light"_s}}));
        scene.app->showAboutDialog();
        Dtk::Widget::DAboutDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = aboutDialogShown()));
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QLabel *author = nullptr;
        QTRY_VERIFY((author = dialog->findChild<QLabel *>(u"AuthorLabel"_s)) && author->isVisible());
        QCOMPARE(author->text(), u"Quillet 开发组"_s);
        QCOMPARE(dialog->findChild<QLabel *>(u"VersionLabel"_s)->text(), u"2.1.1"_s);

        const QImage grab = dialog->grab().toImage();
        QCOMPARE(grab.size(), QSize(540, 290) * dialog->devicePixelRatio());
        // The author's name is drawn: its label's area holds more than the dialog's fill.
        const QRect nameArea(author->mapTo(dialog, QPoint(0, 0)) * dialog->devicePixelRatio(),
                             author->size() * dialog->devicePixelRatio());
        const QColor fill = grab.pixelColor(nameArea.topLeft() + QPoint(0, nameArea.height() / 2));
        bool drawn = false;
        for (int x = nameArea.left(); x <= nameArea.right() && !drawn; ++x)
            drawn = grab.pixelColor(x, nameArea.center().y()) != fill;
        QVERIFY(drawn);
        QVERIFY(TestSupport::saveScreenshot(TestSupport::onDesktop(grab), u"about-dialog"_s));

        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!aboutDialogShown());
    }

private:
    static Dtk::Widget::DAboutDialog *aboutDialogShown()
    {
        const QWidgetList widgets = QApplication::topLevelWidgets();
        for (QWidget *widget : widgets) {
            if (auto *dialog = qobject_cast<Dtk::Widget::DAboutDialog *>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    TestSupport::EnvironmentGuard m_environment {"XDG_CACHE_HOME"};
    QTemporaryDir m_cache;
    TestSupport::Compositor m_compositor;
};

QTEST_MAIN(ListScreenshots)

#include "tst_listscreenshots.moc"
