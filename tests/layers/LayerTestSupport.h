#pragma once

// Windows and doubles shared by the window layer tests.

#include "platform/WindowHints.h"
#include "windows/WindowLayers.h"

#include <QColor>
#include <QList>
#include <QQuickView>
#include <QRect>
#include <QString>

#include <memory>

namespace LayerTestSupport {

// A window dressed like a note window: the note flags and a plain colour, at `geometry`.
inline std::unique_ptr<QQuickView> noteView(const QRect &geometry)
{
    auto view = std::make_unique<QQuickView>();
    view->setFlags(WindowLayers::noteWindowFlags());
    view->setColor(QColor(0x28, 0x28, 0x28));
    view->setGeometry(geometry);
    return view;
}

// An ordinary decorated application window at `geometry`.
inline std::unique_ptr<QQuickView> ordinaryView(const QRect &geometry)
{
    auto view = std::make_unique<QQuickView>();
    view->setColor(QColor(0x80, 0x80, 0x80));
    view->setGeometry(geometry);
    return view;
}

// Shows a note window the way the application opens one: flags while hidden, hints before
// and after mapping, then the layer with activation.
inline void
openWithLayer(const WindowLayerApplier &applier, QWindow *window, const QString &layer, bool launcherVisible)
{
    applier.applyWindowLayer(window, layer, launcherVisible, false);
    applier.applyLayerHints(window, layer);
    window->show();
    applier.applyLayerHints(window, layer);
    applier.applyWindowLayer(window, layer, launcherVisible, true);
}

// Records the hints it is asked to write instead of writing them.
class RecordingHints final : public WindowHints
{
public:
    void setLayerHints(QWindow *, const QString &layer) override { layers.append(layer); }

    QList<QString> layers;
};

} // namespace LayerTestSupport
