#pragma once

#include <QString>
#include <Qt>

#include <memory>

class QWindow;
class WindowHints;

// A note window sits on one of three layers: "top" floats above other windows, "normal"
// stacks as usual and "bottom" stays on the desktop below every other window.
namespace WindowLayers {

// The layer after `layer` in the note's layer button: normal → bottom → top → normal.
QString nextWindowLayer(const QString &layer);

// The flags every note window carries, whatever its layer.
Qt::WindowFlags noteWindowFlags();

// The note flags plus the layer's stay hint. A "top" window gives up staying on top while
// the desktop launcher is open, so that it does not cover the launcher.
Qt::WindowFlags layerWindowFlags(const QString &layer, bool launcherVisible);

} // namespace WindowLayers

// Puts note windows on their layer: Qt flags, window-manager hints and stacking. Repeated
// calls are tied to the window and are dropped once it is destroyed.
class WindowLayerApplier final
{
public:
    // `hints` writes the window-manager hints, see createWindowHints().
    explicit WindowLayerApplier(std::shared_ptr<WindowHints> hints);

    // Writes the layer's hints now, on the next event-loop turn and 160 ms later, since the
    // window manager and Qt may overwrite them while a window is being mapped.
    void applyLayerHints(QWindow *window, const QString &layer) const;

    // Gives `window` the flags of `layer` keeping its geometry and visibility. A visible window
    // also gets the layer's hints; a "bottom" one is lowered (now, on the next turn and 120 ms
    // later) and never raised or activated, not even by its mapping; others are raised and
    // activated when `activate` is set.
    void applyWindowLayer(QWindow *window, const QString &layer, bool launcherVisible, bool activate) const;

private:
    std::shared_ptr<WindowHints> m_hints;
};
