#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The desktop commands the wallpaper discovery asks. Each runs as a child process with an
// argument list (no shell) and is waited for at most 800 ms; the event loop is blocked meanwhile.
namespace WallpaperDiscovery {

// The standard output of `program` when it started, finished in time, exited normally with
// code 0; nullopt otherwise. A program still running after the wait is killed.
std::optional<QByteArray> runDesktopCommand(const QString &program, const QStringList &arguments);

// The value `gsettings get schema key` prints, without its quotes; empty when it fails.
QString readGsettingsValue(const QString &schema, const QString &key);

// The desktop's current workspace counted from 1, as `xprop -root _NET_CURRENT_DESKTOP` reports
// it; 1 when it cannot be told.
qint64 currentWorkspaceNumber();

} // namespace WallpaperDiscovery
