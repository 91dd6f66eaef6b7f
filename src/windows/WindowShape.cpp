/*
 * Builds a rounded region and uses it as the window's mask whenever compositing is off. One lambda
 * sets or clears the mask and runs on each size or compositing change.
 */
#include "WindowShape.h"

#include <DWindowManagerHelper>

#include <QPainterPath>
#include <QWindow>

namespace WindowShape {

QRegion roundedRegion(const QSize &size, int radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

void clipToRoundedWhenOpaque(QWindow *window, int radius)
{
    auto *helper = Dtk::Gui::DWindowManagerHelper::instance();
    const auto apply = [window, radius, helper] {
        window->setMask(helper->hasComposite() ? QRegion() : roundedRegion(window->size(), radius));
    };
    // With the window as context object, the connections end with it, so the captured pointer is
    // not used after its destruction.
    QObject::connect(helper, &Dtk::Gui::DWindowManagerHelper::hasCompositeChanged, window, apply);
    QObject::connect(window, &QWindow::widthChanged, window, apply);
    QObject::connect(window, &QWindow::heightChanged, window, apply);
    // The signals report only later changes, so the present state needs one direct call.
    apply();
}

} // namespace WindowShape
