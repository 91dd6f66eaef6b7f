#pragma once

#include <QSize>

class QQmlEngine;
class QQuickView;
class QWindow;

// Making the app's Qt Quick windows.
namespace QuickViews {

// A parentless view with the app icon, sizing its scene to the window; translucent or opaque
// #282828, frameless, with the title buttons a note window has or as a fixed-size dialog.
// Without `engine` the view has an engine of its own.
QQuickView *createQuickView(
    const QSize &size, const QSize &minimumSize, bool transparent, bool titleButtons, QQmlEngine *engine = nullptr);

// Sets the app icon on the window now, on the next turn and 160 ms later: the window manager
// may drop it while the window is being mapped.
void refreshWindowIcon(QWindow *window);

} // namespace QuickViews
