#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

namespace Dtk::Gui {

class DWindowManagerHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasComposite READ hasComposite NOTIFY hasCompositeChanged)

public:
    // The one helper of the application, created with the first call.
    static DWindowManagerHelper *instance();
    // Sets the X11 WM_CLASS (instance and class) of every window the application creates.
    static void setWmClassName(const QByteArray &name);

    // A compositing manager runs: on X11, the selection _NET_WM_CM_S<screen> has an owner.
    // Other platforms always composite.
    bool hasComposite() const;
    // False: this layer draws no blur behind windows.
    bool hasBlurWindow() const;

Q_SIGNALS:
    void hasCompositeChanged();

private:
    class CompositorWatch;

    explicit DWindowManagerHelper(QObject *parent);
    ~DWindowManagerHelper() override;

    std::unique_ptr<CompositorWatch> m_watch;
};

} // namespace Dtk::Gui
