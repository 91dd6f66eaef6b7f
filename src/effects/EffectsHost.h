#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQuickView>
#include <QVariantList>

#include <functional>

class QScreen;
class QWindow;

// The effects: the test panel that plays them, and the one full-screen overlay that plays
// fireworks or dissolves the main window into powder. A request while an overlay runs only
// raises it.
class EffectsHost final : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        // The main window while it exists.
        std::function<QWindow *()> mainWindow;
        // Shows the main window, building it when there is none.
        std::function<void()> showMainWindow;
    };

    // How often the powder effect waits for a main window that is missing or hidden.
    static constexpr int MaxPowderRetries = 10;
    // How long after the todo that earns it the powder effect starts.
    static constexpr int PowderCelebrationDelayMs = 220;

    // `contextObject` becomes the scenes' "app".
    EffectsHost(QObject *contextObject, Hooks hooks, QObject *parent = nullptr);
    ~EffectsHost() override;

    // Shows, raises and activates the test panel, building it when there is none.
    void showEffectsTestWindow();
    // Fireworks over the main window's screen for ten seconds.
    void triggerFireworksEffect();
    // Dissolves the main window into powder; it comes back where it was when the effect ends.
    void triggerMainWindowPowderEffect();
    // The powder effect a moment from now, once.
    void celebrateTodoMilestone();

    QQuickView *effectsTestWindow() const { return m_effectsTestWindow; }
    // The overlay while it plays, else null.
    QQuickView *activeOverlay() const { return m_activeOverlay; }

private:
    void powder(int retry);
    // Calls powder again after `delayMs`; false once the retries are used up.
    bool retryPowder(int retry, int delayMs);
    void showEffectOverlay(const QString &mode, const QVariantList &particles, bool restoreMainWindow);
    // The main window's screen, else the primary one.
    QScreen *effectScreen() const;
    void restoreMainWindow();

    QObject *const m_contextObject;
    const Hooks m_hooks;
    QPointer<QQuickView> m_effectsTestWindow;
    QPointer<QQuickView> m_activeOverlay;
    // The main window the powder effect took away, and where it was.
    QPointer<QWindow> m_dissolvedWindow;
    QPoint m_dissolvedFramePosition;
};
