#include "ApplicationIcon.h"

#include <QGuiApplication>

QIcon applicationIcon()
{
    // Once it is the application's icon it is shared, so the SVG is rendered into the pixmap
    // cache once rather than again for every window and every refresh.
    const QIcon shared = QGuiApplication::windowIcon();
    if (!shared.isNull())
        return shared;
    QIcon icon;
    icon.addFile(QStringLiteral(":/assets/app-icons/quillet-todo.svg"), QSize(), QIcon::Normal, QIcon::Off);
    return icon;
}
