#include "SettingsWindowHost.h"

#include "QuickViews.h"

#include <QQmlContext>
#include <QQuickView>

namespace {

constexpr QSize WindowSize(760, 560);
constexpr QSize MinimumSize(680, 500);

} // namespace

SettingsWindowHost::SettingsWindowHost(QObject *contextObject,
                                       QUrl sceneUrl,
                                       std::function<void()> reportOpened,
                                       QObject *parent)
    : QObject(parent)
    , m_contextObject(contextObject)
    , m_sceneUrl(std::move(sceneUrl))
    , m_reportOpened(std::move(reportOpened))
{ }

SettingsWindowHost::~SettingsWindowHost()
{
    // The view has no parent, and its scene binds to the context object, which outlives us.
    delete m_settingsWindow.data();
}

QQuickView *SettingsWindowHost::settingsWindow() const
{
    return m_settingsWindow;
}

void SettingsWindowHost::showSettingsWindow()
{
    if (!m_settingsWindow) {
        QQuickView *view = QuickViews::createQuickView(WindowSize, MinimumSize, true, false);
        m_settingsWindow = view;
        // Its own title, so that the desktop does not take it for the main window.
        view->setTitle(QStringLiteral("设置"));
        view->rootContext()->setContextProperty(QStringLiteral("app"), m_contextObject);
        // Qt Quick reports a scene that fails to load in its own log.
        view->setSource(m_sceneUrl);
    }
    m_settingsWindow->show();
    m_settingsWindow->raise();
    m_settingsWindow->requestActivate();
    m_reportOpened();
}
