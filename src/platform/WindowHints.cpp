#include "WindowHints.h"

#include "x11/X11WindowHints.h"

#include <QGuiApplication>

namespace {

// Other platforms have no such hints; the Qt window flags alone carry the layer there.
class NoWindowHints final : public WindowHints
{
public:
    void setLayerHints(QWindow *, const QString &) override { }
};

bool runsOnX11()
{
    // The deepin platform plugin is an X11 platform too.
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("dxcb");
}

} // namespace

std::shared_ptr<WindowHints> createWindowHints()
{
    if (runsOnX11())
        return std::make_shared<X11WindowHints>();
    return std::make_shared<NoWindowHints>();
}
