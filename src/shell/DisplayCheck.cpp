/*
 * Works out which X display Qt would open and tries it with plain Xlib. The name from
 * xDisplayName() goes to canConnect() and, on failure, to unreachableLine(). An empty name is a
 * value of its own, a missing DISPLAY, and differs from nullopt, which means that no X display is
 * needed.
 */
#include "DisplayCheck.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace DisplayCheck {

namespace {

// The value of Qt's own option `name` ("-platform", also spelt "--platform"), or nullopt.
std::optional<QString> qtOption(const QStringList &arguments, const QString &name)
{
    // Stops one short of the end, so an option given last, without a value, counts as absent.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == name || arguments.at(i) == QLatin1Char('-') + name)
            return arguments.at(i + 1);
    }
    return std::nullopt;
}

bool isX11Platform(const QString &platforms)
{
    // A list of fallbacks separated by ";", each "name:option:...".
    const QStringList entries = platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // "dxcb:xcb" is a single entry named "dxcb" and passes; "wayland;xcb" does not. all_of() is
    // true for an empty list, hence the separate test.
    return !entries.isEmpty() && std::all_of(entries.cbegin(), entries.cend(), [](const QString &entry) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0);
        return name == QLatin1String("xcb") || name == QLatin1String("dxcb");
    });
}

} // namespace

std::optional<QByteArray> xDisplayName(const QStringList &arguments)
{
    const QString platform
        = qtOption(arguments, QStringLiteral("-platform")).value_or(qEnvironmentVariable("QT_QPA_PLATFORM"));
    if (!isX11Platform(platform))
        return std::nullopt;
    if (const std::optional<QString> display = qtOption(arguments, QStringLiteral("-display")))
        return display->toLocal8Bit();
    return qgetenv("DISPLAY");
}

bool canConnect(const QByteArray &name)
{
    // Given null, XOpenDisplay() reads DISPLAY itself.
    Display *display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

QString unreachableLine(const QByteArray &name)
{
    if (name.isEmpty())
        return QStringLiteral("quillet-todo: cannot connect to the X display: DISPLAY is not set\n");
    return QStringLiteral("quillet-todo: cannot connect to the X display \"%1\"\n").arg(QString::fromLocal8Bit(name));
}

} // namespace DisplayCheck
