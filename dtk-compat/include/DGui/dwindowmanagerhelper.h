#pragma once

#include <QByteArray>
#include <QObject>

namespace Dtk::Gui {

class DWindowManagerHelper : public QObject
{
    Q_OBJECT
public:
    static DWindowManagerHelper *instance();

    // Sets the X11 WM_CLASS (instance and class) of every window the application creates.
    static void setWmClassName(const QByteArray &name);

    // True while a compositing manager runs on the X11 screen (it owns _NET_WM_CM_S<screen>).
    bool hasComposite() const;
    // False: this layer draws no blur behind windows.
    bool hasBlurWindow() const;

private:
    DWindowManagerHelper() = default;
};

} // namespace Dtk::Gui
