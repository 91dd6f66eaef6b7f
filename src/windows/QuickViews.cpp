/*
 * Builds frameless Qt Quick windows for notes and dialogs, and sets their icon again after they
 * are shown. The caller loads the scene, shows the view and owns it.
 */
#include "QuickViews.h"

#include "WindowLayers.h"
#include "shell/ApplicationIcon.h"

#include <QPointer>
#include <QQuickView>
#include <QTimer>

namespace QuickViews {

namespace {

constexpr int IconRefreshDelayMs = 160;

} // namespace

QQuickView *
createQuickView(const QSize &size, const QSize &minimumSize, bool transparent, bool titleButtons, QQmlEngine *engine)
{
    auto *view = engine ? new QQuickView(engine, nullptr) : new QQuickView;
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(size);
    view->setMinimumSize(minimumSize);
    view->setIcon(applicationIcon());
    // Set before the first show, because a translucent window needs an alpha channel in its
    // surface format when the native window is created.
    view->setColor(transparent ? QColor(Qt::transparent) : QColor(0x28, 0x28, 0x28));
    if (titleButtons) {
        view->setFlags(WindowLayers::noteWindowFlags());
    } else {
        view->setFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::FramelessWindowHint
                       | Qt::WindowCloseButtonHint);
    }
    return view;
}

void refreshWindowIcon(QWindow *window)
{
    if (!window)
        return;
    window->setIcon(applicationIcon());
    const QPointer<QWindow> guarded(window);
    const auto refresh = [guarded] {
        if (guarded)
            guarded->setIcon(applicationIcon());
    };
    // With the window as context, destroying it also cancels both pending icon updates.
    QTimer::singleShot(0, window, refresh);
    QTimer::singleShot(IconRefreshDelayMs, window, refresh);
}

} // namespace QuickViews
