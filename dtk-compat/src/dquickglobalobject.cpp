/*
 * Backs the QML object that reports theme and compositor state and shows messages inside windows.
 * The state getters ask the shared helpers on each call, and their signals are relayed to QML. A
 * message travels from its target to the target's window, then to that window's message layer,
 * whose QML show function decides whether it is accepted.
 */
#include "dquickglobalobject.h"

#include "dwindowmanagerhelper.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace Dtk::Quick {

namespace {

using Helper = Dtk::Gui::DGuiApplicationHelper;

const QString MessageLayerName = QStringLiteral("dtkFloatingMessages");

// Null for any other kind of object, for a null target and for an item that is not in a window
// yet; sendMessage() then refuses the message.
QQuickWindow *windowOf(QObject *target)
{
    if (auto *window = qobject_cast<QQuickWindow *>(target))
        return window;
    if (auto *item = qobject_cast<QQuickItem *>(target))
        return item->window();
    return nullptr;
}

} // namespace

QuickGlobalObject::QuickGlobalObject(QQmlEngine *engine)
    : m_engine(engine)
{
    connect(Helper::instance(), &Helper::themeTypeChanged, this, &QuickGlobalObject::themeTypeChanged);
    connect(Dtk::Gui::DWindowManagerHelper::instance(),
            &Dtk::Gui::DWindowManagerHelper::hasCompositeChanged,
            this,
            &QuickGlobalObject::hasCompositeChanged);
}

QuickApplicationHelper::ColorType QuickGlobalObject::themeType() const
{
    return static_cast<QuickApplicationHelper::ColorType>(Helper::instance()->themeType());
}

bool QuickGlobalObject::hasComposite() const
{
    return Dtk::Gui::DWindowManagerHelper::instance()->hasComposite();
}

bool QuickGlobalObject::hasBlurWindow() const
{
    return Dtk::Gui::DWindowManagerHelper::instance()->hasBlurWindow();
}

bool QuickGlobalObject::sendMessage(
    QObject *target, const QString &content, const QString &iconName, int duration, const QString &msgId)
{
    QQuickWindow *window = windowOf(target);
    if (!window) {
        qWarning() << "DTK.sendMessage needs a window or an item in a window, not" << target;
        return false;
    }
    QQuickItem *layer = messageLayer(window);
    if (!layer)
        return false;
    QVariant shown;
    // QML functions with untyped parameters take and return QVariant, so the arguments are wrapped
    // to match. If the call fails, shown stays invalid and reads as false.
    QMetaObject::invokeMethod(layer,
                              "show",
                              Q_RETURN_ARG(QVariant, shown),
                              Q_ARG(QVariant, content),
                              Q_ARG(QVariant, iconName),
                              Q_ARG(QVariant, duration),
                              Q_ARG(QVariant, msgId));
    return shown.toBool();
}

// Each window gets one message column, made on its first message and owned by its content item.
QQuickItem *QuickGlobalObject::messageLayer(QQuickWindow *window)
{
    QQuickItem *content = window->contentItem();
    // This search follows QObject children, not visual ones, so it depends on both the object name
    // and the setParent() call below.
    if (auto *layer = content->findChild<QQuickItem *>(MessageLayerName, Qt::FindDirectChildrenOnly))
        return layer;
    QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/dtk-compat/FloatingMessages.qml")));
    // beginCreate() holds back completion until completeCreate(), so the layer already has its
    // name and its parents when its bindings and completion handlers run.
    QObject *object = component.beginCreate(m_engine->rootContext());
    auto *layer = qobject_cast<QQuickItem *>(object);
    if (!layer) {
        qWarning() << "Unable to create the floating message layer:" << component.errorString();
        // The object is null if creation failed, which delete accepts, or a non-item that nothing
        // else owns.
        delete object;
        return nullptr;
    }
    layer->setObjectName(MessageLayerName);
    layer->setParent(content);
    // The QObject parent set above governs lifetime; the parent item is what puts the layer into
    // the window's scene.
    layer->setParentItem(content);
    component.completeCreate();
    return layer;
}

} // namespace Dtk::Quick
