/*
 * Tracks whether an X11 compositor is running, exposes that to C++ and QML, and sets the WM_CLASS
 * of the application's windows. A native event filter watches the compositor selection and
 * triggers hasCompositeChanged, which each engine's QML object relays. WM_CLASS is handled apart
 * from this by an event filter on the application. Both parts do nothing when the platform is not
 * xcb.
 */
#include "dwindowmanagerhelper.h"

#include <QAbstractNativeEventFilter>
#include <QDebug>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QQmlEngine>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <xcb/xcb.h>

#include <functional>
#include <utility>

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

    // Windows that already have a native handle are past their creation event, so they are renamed
    // here; the others are caught by eventFilter() later. Skipping them matters also because
    // winId() in apply() would force their native window into being.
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
        // The type test must come first, since the cast is valid only for platform surface events.
        if (event->type() == QEvent::PlatformSurface
            && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()
                == QPlatformSurfaceEvent::SurfaceCreated) {
            if (auto *window = qobject_cast<QWindow *>(watched))
                apply(window);
        }
        // The filter only observes; returning true would keep the event from the window.
        return false;
    }

private:
    void apply(QWindow *window) const
    {
        Display *display = x11Display();
        // An empty name leaves the WM_CLASS of the window as it is.
        if (m_name.isEmpty() || !display)
            return;
        // XClassHint wants mutable char pointers, so a local copy supplies them and must outlive
        // the XSetClassHint() call.
        QByteArray name = m_name;
        XClassHint hint;
        hint.res_name = name.data();
        hint.res_class = name.data();
        XSetClassHint(display, static_cast<Window>(window->winId()), &hint);
        // Xlib buffers requests; flushing sends this one without waiting for later traffic.
        XFlush(display);
    }

    QByteArray m_name;
};

// QML's "WindowManagerHelper": one small object per engine that forwards to the one helper.
class QuickWindowManagerHelper final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasComposite READ hasComposite NOTIFY hasCompositeChanged)

public:
    QuickWindowManagerHelper()
    {
        connect(DWindowManagerHelper::instance(),
                &DWindowManagerHelper::hasCompositeChanged,
                this,
                &QuickWindowManagerHelper::hasCompositeChanged);
    }

    bool hasComposite() const { return DWindowManagerHelper::instance()->hasComposite(); }

Q_SIGNALS:
    void hasCompositeChanged();
};

void registerQuickHelper()
{
    qmlRegisterSingletonType<QuickWindowManagerHelper>(
        "org.deepin.dtk", 1, 0, "WindowManagerHelper", [](QQmlEngine *, QJSEngine *) -> QObject * {
            return new QuickWindowManagerHelper;
        });
}

} // namespace

// Runs when the application object is constructed, so the type is registered before an engine
// created afterwards imports the module.
Q_COREAPP_STARTUP_FUNCTION(registerQuickHelper)

// Follows the owner of the compositing manager's selection: X tells every change of owner
// (XFixes selection events), so no polling is needed. `changed` runs after each change.
class DWindowManagerHelper::CompositorWatch final : public QAbstractNativeEventFilter
{
public:
    CompositorWatch(Display *display, std::function<void()> changed)
        : m_display(display)
        , m_changed(std::move(changed))
    {
        // The selection is named per screen: default screen 0 gives _NET_WM_CM_S0.
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
        m_selection = XInternAtom(display, name.constData(), False);
        int errorBase = 0;
        if (XFixesQueryExtension(display, &m_eventBase, &errorBase)) {
            XFixesSelectSelectionInput(display,
                                       DefaultRootWindow(display),
                                       m_selection,
                                       XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
                                           | XFixesSelectionClientCloseNotifyMask);
            XFlush(display);
        } else {
            // Marks that no events will come; nativeEventFilter() then returns at once and the
            // state read below stays fixed.
            m_eventBase = -1;
            qWarning() << "X server without XFixes: compositor changes are not followed";
        }
        // Reading after subscribing leaves no gap: a change of owner between the two steps still
        // arrives as an event.
        m_composited = readOwner();
    }

    bool composited() const { return m_composited; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (m_eventBase < 0 || eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks events sent by another client and is masked out. With an event base of
        // 87, both 87 and 215 (87 + 128) pass, as XFixesSelectionNotify is 0.
        if ((event->response_type & 0x7f) != m_eventBase + XFixesSelectionNotify)
            return false;
        const bool composited = readOwner();
        // When one compositor takes over directly from another, the selection stays owned and
        // nothing is announced.
        if (composited != m_composited) {
            // Stored before the callback, so that slots calling hasComposite() already get the new
            // value.
            m_composited = composited;
            m_changed();
        }
        return false;
    }

private:
    bool readOwner() const { return XGetSelectionOwner(m_display, m_selection) != None; }

    Display *m_display;
    std::function<void()> m_changed;
    Atom m_selection = None;
    int m_eventBase = -1;
    bool m_composited = false;
};

DWindowManagerHelper::DWindowManagerHelper(QObject *parent)
    : QObject(parent)
{
    // The display is looked up only here, so a helper created before the application object stays
    // without a watch for its whole life.
    Display *display = x11Display();
    if (!display)
        return;
    m_watch = std::make_unique<CompositorWatch>(display, [this] { Q_EMIT hasCompositeChanged(); });
    qGuiApp->installNativeEventFilter(m_watch.get());
}

DWindowManagerHelper::~DWindowManagerHelper()
{
    // As a child of the application, the helper is normally destroyed when qGuiApp is already
    // null, hence the test.
    if (m_watch && qGuiApp)
        qGuiApp->removeNativeEventFilter(m_watch.get());
}

DWindowManagerHelper *DWindowManagerHelper::instance()
{
    static QPointer<DWindowManagerHelper> helper;
    if (!helper)
        helper = new DWindowManagerHelper(QCoreApplication::instance());
    return helper;
}

bool DWindowManagerHelper::hasComposite() const
{
    // Without a watch, as on platforms other than xcb, compositing is taken as present.
    return !m_watch || m_watch->composited();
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
    // The filter is installed once per application object; later calls only change the name.
    if (!setter) {
        setter = new WmClassSetter(qGuiApp);
        qGuiApp->installEventFilter(setter);
    }
    setter->setName(name);
}

} // namespace Dtk::Gui

// Xlib's Bool macro would replace QMetaType::Bool in the meta-object code.
#undef Bool
#include "dwindowmanagerhelper.moc"
