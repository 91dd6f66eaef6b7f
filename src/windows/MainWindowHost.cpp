#include "MainWindowHost.h"

#include "QuickViews.h"
#include "platform/WindowMapState.h"
#include "shell/ApplicationIcon.h"
#include "summary/AssistantHandOff.h"

#include <QCoreApplication>
#include <QDebug>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

MainWindowHost::MainWindowHost(QObject *contextObject, QUrl sceneUrl, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_contextObject(contextObject)
    , m_sceneUrl(std::move(sceneUrl))
    , m_hooks(std::move(hooks))
{ }

MainWindowHost::~MainWindowHost()
{
    // The window has no parent; it goes before its engine does.
    delete m_listWindow.data();
    delete m_listEngine.data();
}

void MainWindowHost::showListWindow()
{
    if (m_listWindow && canReuse(*m_listWindow)) {
        QWindow *window = m_listWindow;
        m_hooks.refreshWallpaper();
        window->showNormal();
        window->show();
        window->setVisible(true);
        window->raise();
        window->requestActivate();
        m_hooks.reportOpened();
        return;
    }
    if (m_listWindow) {
        // Its destruction takes the old engine along; its scene may be running the handler that
        // asked the assistant.
        AssistantHandOff::deleteAfterDelivery(m_listWindow);
        m_listWindow.clear();
        m_listEngine.clear();
    }
    build();
}

bool MainWindowHost::canReuse(const QWindow &window) const
{
    // A window that was hidden, minimised or closed is built again rather than restored; the
    // X server knows better than Qt whether it still shows.
    if (!window.handle())
        return false;
    const std::optional<bool> viewable = isWindowViewable(window.winId());
    return viewable ? *viewable : window.isVisible();
}

void MainWindowHost::build()
{
    m_hooks.refreshWallpaper();
    auto *engine = new QQmlEngine(this);
    m_listEngine = engine;
    engine->rootContext()->setContextProperty(QStringLiteral("app"), m_contextObject);
    // The title bar menu's "退出" ends the app; queued, so the menu finishes its click first.
    connect(engine, &QQmlEngine::quit, QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);

    QQmlComponent component(engine, m_sceneUrl);
    QObject *root = component.isReady() ? component.create() : nullptr;
    if (!root) {
        qWarning() << component.errors();
    } else if (auto *window = qobject_cast<QWindow *>(root)) {
        adopt(window, engine);
        return;
    } else {
        qWarning("ListWindow root is not a QWindow");
        root->deleteLater();
    }
    if (m_listEngine == engine)
        m_listEngine.clear();
    engine->deleteLater();
}

void MainWindowHost::adopt(QWindow *window, QQmlEngine *engine)
{
    window->setIcon(applicationIcon());
    if (auto *quickWindow = qobject_cast<QQuickWindow *>(window))
        quickWindow->setColor(Qt::transparent);
    m_listWindow = window;
    // The wallpaper follows the window's screen and refreshes when it shows from here on.
    m_hooks.windowBuilt(window);
    const QPointer<QQmlEngine> ownEngine(engine);
    // The guarded window pointer clears itself.
    connect(window, &QObject::destroyed, this, [this, ownEngine] {
        if (m_listEngine == ownEngine)
            m_listEngine.clear();
        if (ownEngine)
            ownEngine->deleteLater();
    });
    window->show();
    QuickViews::refreshWindowIcon(window);
    window->raise();
    window->requestActivate();
    m_hooks.refreshWallpaper();
    m_hooks.reportOpened();
}
