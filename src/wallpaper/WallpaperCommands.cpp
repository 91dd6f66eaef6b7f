/*
 * Runs short desktop queries as blocking child processes and leaves the reading of their output to
 * the parsers in WallpaperDiscovery, with a neutral value when a query fails.
 */
#include "WallpaperCommands.h"

#include "WallpaperDiscovery.h"

#include <QProcess>

namespace WallpaperDiscovery {

namespace {

constexpr int CommandTimeoutMs = 800;

} // namespace

std::optional<QByteArray> runDesktopCommand(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // A child that reads its input gets end of file at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments, QIODevice::ReadOnly);
    // The wait also fails when the program never started; then there is nothing to kill. Otherwise
    // the second wait collects the killed child before the QProcess is destroyed.
    if (!process.waitForFinished(CommandTimeoutMs)) {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

QString readGsettingsValue(const QString &schema, const QString &key)
{
    const std::optional<QByteArray> output
        = runDesktopCommand(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key});
    return output ? gsettingsValueFromOutput(*output) : QString();
}

qint64 currentWorkspaceNumber()
{
    const std::optional<QByteArray> output
        = runDesktopCommand(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CURRENT_DESKTOP")});
    return output ? workspaceNumberFromXprop(*output) : 1;
}

} // namespace WallpaperDiscovery
