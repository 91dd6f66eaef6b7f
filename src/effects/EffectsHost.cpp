/*
 * Plays fireworks or a powder effect in a transparent, frameless window that covers a screen, and
 * opens a small test panel. Both effects end in showEffectOverlay(), which allows one overlay at a
 * time and starts the QML scene in it. Powder first needs a visible main window: it takes a
 * picture of it, builds particles from that, remembers the window's position and hides it. When
 * the overlay hides, its handler brings the main window back if powder had hidden it and disposes
 * of the view.
 */
#include "EffectsHost.h"

#include "PowderParticles.h"
#include "windows/QuickViews.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPixmap>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace {

const QString OverlayScene = QStringLiteral("qrc:/qt-project.org/imports/Quillet/effects/EffectOverlayWindow.qml");
const QString TestPanelScene = QStringLiteral("qrc:/qt-project.org/imports/Quillet/effects/EffectsTestWindow.qml");
constexpr int MissingWindowRetryMs = 180;
constexpr int HiddenWindowRetryMs = 120;

} // namespace

EffectsHost::EffectsHost(QObject *contextObject, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_contextObject(contextObject)
    , m_hooks(std::move(hooks))
{ }

EffectsHost::~EffectsHost()
{
    // A closing overlay would bring back a main window that is going away too.
    if (m_activeOverlay)
        m_activeOverlay->disconnect(this);
    delete m_activeOverlay.data();
    delete m_effectsTestWindow.data();
}

// The panel is built on the first call and reused while it exists. The context property is set
// before setSource(), since the scene's bindings are evaluated as it loads.
void EffectsHost::showEffectsTestWindow()
{
    if (!m_effectsTestWindow) {
        QQuickView *view = QuickViews::createQuickView(QSize(280, 156), QSize(260, 140), true, false);
        m_effectsTestWindow = view;
        view->rootContext()->setContextProperty(QStringLiteral("app"), m_contextObject);
        view->setSource(QUrl(TestPanelScene));
        view->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        // A title of its own: an untitled window would carry the app's name, the main window's title.
        view->setTitle(QStringLiteral("特效测试"));
    }
    m_effectsTestWindow->show();
    m_effectsTestWindow->raise();
    m_effectsTestWindow->requestActivate();
}

void EffectsHost::triggerFireworksEffect()
{
    qDebug("effects: trigger fireworks");
    showEffectOverlay(QStringLiteral("fireworks"), {}, false);
}

void EffectsHost::triggerMainWindowPowderEffect()
{
    powder(0);
}

void EffectsHost::celebrateTodoMilestone()
{
    // With this object as context, the delayed call is dropped if the host is destroyed first.
    QTimer::singleShot(PowderCelebrationDelayMs, this, &EffectsHost::triggerMainWindowPowderEffect);
}

// Starts from the top on each try, as the window may have appeared, gone or been covered by an
// overlay meanwhile. `retry` is the number of tries already made for this trigger.
void EffectsHost::powder(int retry)
{
    qDebug("effects: trigger powder");
    if (m_activeOverlay) {
        qDebug("effects: overlay already active");
        m_activeOverlay->raise();
        return;
    }
    QWindow *window = m_hooks.mainWindow();
    if (!window) {
        qDebug("effects: list window missing, showing first");
        // The window is shown only if another try has been scheduled, so a trigger that has used
        // up its tries doesn't open it again.
        if (retryPowder(retry, MissingWindowRetryMs))
            m_hooks.showMainWindow();
        return;
    }
    if (!window->isVisible()) {
        qDebug("effects: list window hidden, showing first");
        if (retryPowder(retry, HiddenWindowRetryMs)) {
            window->show();
            window->raise();
        }
        return;
    }
    QScreen *screen = effectScreen();
    if (!screen) {
        qDebug("effects: no screen for powder");
        return;
    }

    const QRect geometry = window->geometry();
    const QImage snapshot = screen->grabWindow(window->winId(), 0, 0, geometry.width(), geometry.height()).toImage();
    if (snapshot.isNull()) {
        qDebug() << "effects: list snapshot failed" << geometry;
        return;
    }
    // The overlay draws from the top-left corner of the screen it covers.
    const QVariantList particles = PowderParticles::build(snapshot, geometry.translated(-screen->geometry().topLeft()));
    if (particles.isEmpty()) {
        qDebug() << "effects: no powder particles" << snapshot.size() << geometry;
        return;
    }
    qDebug() << "effects: powder particles" << particles.size() << "geometry" << geometry << "snapshot"
             << snapshot.size();
    // Shown again, a window is placed anew by the window manager unless its position is given.
    m_dissolvedWindow = window;
    // Read while the window is still shown. The frame position includes the title bar and borders,
    // so it has to be restored with setFramePosition(), not setPosition().
    m_dissolvedFramePosition = window->framePosition();
    window->hide();
    showEffectOverlay(QStringLiteral("powder"), particles, true);
}

// Schedules the next try and tells whether it did. Tries 0 to MaxPowderRetries - 1 may each
// schedule one more; the one numbered MaxPowderRetries gives up.
bool EffectsHost::retryPowder(int retry, int delayMs)
{
    // A main window that never shows (its scene fails to load) must not keep the app awake.
    if (retry >= MaxPowderRetries) {
        qWarning("effects: the main window did not show after %d tries, no powder effect", MaxPowderRetries);
        return false;
    }
    QTimer::singleShot(delayMs, this, [this, retry] { powder(retry + 1); });
    return true;
}

QScreen *EffectsHost::effectScreen() const
{
    if (QWindow *window = m_hooks.mainWindow(); window && window->screen())
        return window->screen();
    return QGuiApplication::primaryScreen();
}

void EffectsHost::showEffectOverlay(const QString &mode, const QVariantList &particles, bool restoreMainWindow)
{
    if (m_activeOverlay) {
        qDebug() << "effects: show overlay skipped, already active" << mode;
        m_activeOverlay->raise();
        return;
    }
    QScreen *screen = effectScreen();
    if (!screen) {
        qDebug() << "effects: no screen for overlay" << mode;
        return;
    }
    qDebug() << "effects: show overlay" << mode << "particles" << particles.size() << "screen" << screen->geometry();

    auto *view = new QQuickView;
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setColor(Qt::transparent);
    view->setScreen(screen);
    view->setGeometry(screen->geometry());
    view->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    view->rootContext()->setContextProperty(QStringLiteral("app"), m_contextObject);
    view->setSource(QUrl(OverlayScene));
    // Set before the view is shown, so that a trigger arriving from then on finds the overlay and
    // raises it.
    m_activeOverlay = view;

    // The handler has to disconnect itself, but the connection is known only after connect()
    // returns. The shared pointer lets the lambda's copy see the value assigned afterwards.
    auto hidden = std::make_shared<QMetaObject::Connection>();
    *hidden = connect(view, &QWindow::visibleChanged, this, [this, view, hidden, restoreMainWindow](bool visible) {
        // show() emits this signal as well, with true; only the hiding counts, and only once.
        if (visible)
            return;
        disconnect(*hidden);
        if (m_activeOverlay == view)
            m_activeOverlay.clear();
        if (restoreMainWindow)
            this->restoreMainWindow();
        // The view is still emitting the signal that led here, so it is deleted later from the
        // event loop.
        view->deleteLater();
    });
    // The guarded pointer clears itself when the view is destroyed.

    view->show();
    view->raise();
    // The untyped parameters of a QML function are QVariants to invokeMethod(), so the mode is
    // wrapped too; passed as a QString it would not match `start`.
    if (QQuickItem *root = view->rootObject())
        QMetaObject::invokeMethod(root, "start", Q_ARG(QVariant, mode), Q_ARG(QVariant, QVariant(particles)));
}

void EffectsHost::restoreMainWindow()
{
    QWindow *window = m_hooks.mainWindow();
    if (!window)
        return;
    // The saved position applies only to the window it was taken from; a main window created since
    // keeps its own. It is set before show() so the window appears in place.
    if (window == m_dissolvedWindow)
        window->setFramePosition(m_dissolvedFramePosition);
    m_dissolvedWindow.clear();
    window->show();
    window->raise();
    window->requestActivate();
}
