#pragma once

// The effects' windows as the app shows them: found among the application's windows by the
// scene they show, their controls clicked with the mouse, and their effects ended the way the
// overlay's own timer ends them.

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace EffectViews {

// How long each effect runs.
constexpr int FireworksMs = 10000;
constexpr int PowderMs = 3200;

// The app's view showing `scene`, or null.
inline QQuickView *viewOf(const QString &scene)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        auto *view = qobject_cast<QQuickView *>(window);
        if (view && view->source() == QUrl(scene))
            return view;
    }
    return nullptr;
}

// A left click on the middle of the view's item named `objectName`.
inline void click(QQuickView *view, const char *objectName)
{
    auto *item = view->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(objectName));
    QVERIFY2(item, objectName);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(view, Qt::LeftButton, {}, centre.toPoint());
}

// Checks that the overlay's effect is timed to end after `durationMs`, then ends it the way that
// timer does rather than waiting it out.
inline void finishEffect(QQuickView *overlay, int durationMs)
{
    QVERIFY(overlay && overlay->rootObject());
    QObject *timer = overlay->rootObject()->findChild<QObject *>(QStringLiteral("finishTimer"));
    QVERIFY(timer);
    QCOMPARE(timer->property("running").toBool(), true);
    QCOMPARE(timer->property("repeat").toBool(), false);
    QCOMPARE(timer->property("interval").toInt(), durationMs);
    QVERIFY(QMetaObject::invokeMethod(timer, "triggered"));
}

} // namespace EffectViews
