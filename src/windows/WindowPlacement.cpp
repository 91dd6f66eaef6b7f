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

} // namespace WindowPlacement
