#include "WindowLayers.h"

#include "platform/WindowHints.h"
#include "records/NoteRecords.h"

#include <QRect>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int HintsRetryMs = 160;
constexpr int LowerRetryMs = 120;

using NoteRecords::BottomLayer;
using NoteRecords::normalizeWindowLayer;
using NoteRecords::NormalLayer;
using NoteRecords::TopLayer;

// The window manager may still stack a freshly mapped window on top; lower it again once
// the mapping has gone through.
void lowerRepeatedly(QWindow *window)
{
    window->lower();
    QTimer::singleShot(0, window, [window] { window->lower(); });
    QTimer::singleShot(LowerRetryMs, window, [window] { window->lower(); });
}

} // namespace

namespace WindowLayers {

QString nextWindowLayer(const QString &layer)
{
    const QString current = normalizeWindowLayer(layer);
    if (current == NormalLayer)
        return BottomLayer;
    if (current == BottomLayer)
        return TopLayer;
    return NormalLayer;
}

Qt::WindowFlags noteWindowFlags()
{
    return Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
        | Qt::WindowCloseButtonHint;
}

Qt::WindowFlags layerWindowFlags(const QString &layer, bool launcherVisible)
{
    const QString normalized = normalizeWindowLayer(layer);
    if (normalized == BottomLayer)
        return noteWindowFlags() | Qt::WindowStaysOnBottomHint;
    // While the launcher is open, "top" falls through to the same flags as "normal"; applying the
    // layer again once it closes brings the stay-on-top hint back.
    if (normalized == TopLayer && !launcherVisible)
        return noteWindowFlags() | Qt::WindowStaysOnTopHint;
    return noteWindowFlags();
}

} // namespace WindowLayers

WindowLayerApplier::WindowLayerApplier(std::shared_ptr<WindowHints> hints)
    : m_hints(std::move(hints))
{ }

void WindowLayerApplier::applyLayerHints(QWindow *window, const QString &layer) const
{
    if (!window)
        return;
    // The delayed writes hold their own reference to the hints object, so they do not depend on
    // this applier still existing.
    m_hints->setLayerHints(window, layer);
    // The window is the context: the later writes vanish with it.
    const auto write = [hints = m_hints, window, layer] { hints->setLayerHints(window, layer); };
    QTimer::singleShot(0, window, write);
    QTimer::singleShot(HintsRetryMs, window, write);
}

void WindowLayerApplier::applyWindowLayer(QWindow *window,
                                          const QString &layer,
                                          bool launcherVisible,
                                          bool activate) const
{
    if (!window)
        return;
    const QString normalized = normalizeWindowLayer(layer);
    const QRect geometry = window->geometry();
    const bool wasVisible = window->isVisible();
    // A bottom window is an ordinary window to the window manager, which would activate it when
    // it is mapped (KWin does); Qt's X11 platform maps a window with this property set with a
    // user time of 0, which asks the window manager not to.
    window->setProperty("_q_showWithoutActivating", normalized == BottomLayer);

    const Qt::WindowFlags target = WindowLayers::layerWindowFlags(normalized, launcherVisible);
    if (window->flags() != target) {
        window->setFlags(target);
        window->setGeometry(geometry);
        m_hints->setLayerHints(window, normalized);
        // Some platforms hide a window whose flags change.
        if (wasVisible)
            window->show();
    }
    if (!wasVisible)
        return;

    applyLayerHints(window, normalized);
    if (normalized == BottomLayer) {
        lowerRepeatedly(window);
        return;
    }
    if (activate) {
        window->raise();
        window->requestActivate();
    }
}
