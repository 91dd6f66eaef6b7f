#include "WindowPlacement.h"

#include "records/NoteRecords.h"

#include <QGuiApplication>
#include <QScreen>

namespace WindowPlacement {

QPoint defaultWindowPosition(const QRect &availableGeometry, int rightMargin, int topMargin)
{
    if (availableGeometry.isNull())
        return {100, 100};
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
    return limited.expandedTo(minimumSize);
}

QSize clampedWindowSize(const QSize &size, const QSize &minimumSize, const QPoint &position)
{
    const QScreen *screen = QGuiApplication::screenAt(position);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return clampedWindowSize(size, minimumSize, screen ? screen->availableGeometry() : QRect());
}

} // namespace WindowPlacement
