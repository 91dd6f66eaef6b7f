/*
 * Works out where a note window goes and how large it may be, using plain rectangle arithmetic.
 * Each calculation has an overload that takes the screen areas as arguments, and a thin one that
 * asks QGuiApplication for them and forwards. When no screen is found, the thin overloads pass a
 * null rectangle or an empty list, which the arithmetic treats as nothing to limit against.
 */
#include "WindowPlacement.h"

#include "records/NoteRecords.h"

#include <QGuiApplication>
#include <QScreen>

namespace WindowPlacement {

QPoint defaultWindowPosition(const QRect &availableGeometry, int rightMargin, int topMargin)
{
    if (availableGeometry.isNull())
        return {100, 100};
    // QRect::right() is left + width - 1, so an area 1920 wide starting at 0 counts from 1919.
    return {availableGeometry.right() - rightMargin - NoteRecords::DefaultNoteWidth,
            availableGeometry.top() + topMargin};
}

QPoint defaultWindowPosition(int rightMargin, int topMargin)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return defaultWindowPosition(screen ? screen->availableGeometry() : QRect(), rightMargin, topMargin);
}

QSize clampedWindowSize(const QSize &size, const QSize &minimumSize, const QRect &availableGeometry)
{
    QSize limited = size;
    if (!availableGeometry.isNull())
        limited = limited.boundedTo(availableGeometry.size());
    // The minimum is applied last, so it wins over a smaller screen: 900x700 with minimum 300x200
    // in a 250x600 area gives 300x600.
    return limited.expandedTo(minimumSize);
}

QSize clampedWindowSize(const QSize &size, const QSize &minimumSize, const QPoint &position)
{
    const QScreen *screen = QGuiApplication::screenAt(position);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return clampedWindowSize(size, minimumSize, screen ? screen->availableGeometry() : QRect());
}

bool isHeaderReachable(const QRect &window, const QList<QRect> &availableGeometries)
{
    const QRect header(window.topLeft(), QSize(window.width(), HeaderHeight));
    for (const QRect &area : availableGeometries) {
        const QRect shown = header.intersected(area);
        // Areas are not added up: a header showing 40 pixels on each of two screens is not
        // reachable.
        if (!shown.isEmpty() && shown.width() >= MinimumVisibleHeaderWidth)
            return true;
    }
    return false;
}

QPoint reachablePosition(const QRect &window, const QList<QRect> &availableGeometries, const QPoint &fallback)
{
    if (availableGeometries.isEmpty() || isHeaderReachable(window, availableGeometries))
        return window.topLeft();
    return fallback;
}

QPoint reachablePosition(const QRect &window, const QPoint &fallback)
{
    QList<QRect> areas;
    const auto screens = QGuiApplication::screens();
    for (const QScreen *screen : screens)
        areas.append(screen->availableGeometry());
    return reachablePosition(window, areas, fallback);
}

} // namespace WindowPlacement
