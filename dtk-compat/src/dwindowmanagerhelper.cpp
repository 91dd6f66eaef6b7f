#include "dwindowmanagerhelper.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Dtk::Gui {

namespace {

Display *x11Display()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// Qt's xcb plugin writes WM_CLASS when a window is created; this filter replaces
// it right after, before the window is first mapped.
class WmClassSetter final : public QObject
{
public:
    explicit WmClassSetter(QObject *parent)
        : QObject(parent)
    { }

    void setName(const QByteArray &name)
    {
        m_name = name;
        for (QWindow *window : QGuiApplication::allWindows()) {
            if (window->handle())
                apply(window);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PlatformSurface
            && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()
                == QPlatformSurfaceEvent::SurfaceCreated) {
            if (auto *window = qobject_cast<QWindow *>(watched))
                apply(window);
        }
        return false;
    }

private:
    void apply(QWindow *window) const
    {
        Display *display = x11Display();
        if (m_name.isEmpty() || !display)
            return;
        QByteArray name = m_name;
        XClassHint hint;
        hint.res_name = name.data();
        hint.res_class = name.data();
        XSetClassHint(display, static_cast<Window>(window->winId()), &hint);
        XFlush(display);
    }

    QByteArray m_name;
};

} // namespace

DWindowManagerHelper *DWindowManagerHelper::instance()
{
    static DWindowManagerHelper helper;
    return &helper;
}

bool DWindowManagerHelper::hasComposite() const
{
    Display *display = x11Display();
    if (!display)
        return false;
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, selection.constData(), False)) != None;
}

bool DWindowManagerHelper::hasBlurWindow() const
{
    return false;
}

void DWindowManagerHelper::setWmClassName(const QByteArray &name)
{
    if (!qGuiApp)
        return;
    static QPointer<WmClassSetter> setter;
    if (!setter) {
        setter = new WmClassSetter(qGuiApp);
        qGuiApp->installEventFilter(setter);
    }
    setter->setName(name);
}

} // namespace Dtk::Gui
