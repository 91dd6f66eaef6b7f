#pragma once

// The effects' windows as the app shows them: found among the application's windows by the
// scene they show, and their controls clicked with the mouse.

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace EffectViews {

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

} // namespace EffectViews
