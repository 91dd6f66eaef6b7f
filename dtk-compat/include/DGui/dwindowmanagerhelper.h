#pragma once

#include <QByteArray>
#include <QObject>

namespace Dtk::Gui {

class DWindowManagerHelper : public QObject
{
    Q_OBJECT
public:
    // Sets the X11 WM_CLASS (instance and class) of every window the application creates.
    static void setWmClassName(const QByteArray &name);

private:
    DWindowManagerHelper() = default;
};

} // namespace Dtk::Gui
