#include "ApplicationIcon.h"

QIcon applicationIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/assets/app-icons/quillet-todo.svg"), QSize(), QIcon::Normal, QIcon::Off);
    return icon;
}
