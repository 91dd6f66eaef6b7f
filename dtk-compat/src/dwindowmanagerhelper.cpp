#include "dwindowmanagerhelper.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Dtk::Gui {

namespace {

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
        if (m_name.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->display())
            return;
        QByteArray name = m_name;
        XClassHint hint;
        hint.res_name = name.data();
        hint.res_class = name.data();
        XSetClassHint(x11->display(), static_cast<Window>(window->winId()), &hint);
        XFlush(x11->display());
    }

    QByteArray m_name;
};

} // namespace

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
