/*
 * Decides by elapsed time whether a start belongs to the login, joining what the autostart entry
 * says, when systemd activated the service and what the monotonic clock reads now. The entry file
 * is read first, so a missing, hidden or foreign entry ends the check before systemd is asked. The
 * first step that fails returns false and leaves its finding in the description.
 */
#include "AutostartTiming.h"

#include "RoutingBudget.h"
#include "peers/SystemdUserManagerClient.h"

#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

#include <ctime>

namespace AutostartTiming {

namespace {

// What the [Desktop Entry] section of an autostart entry says.
struct EntryState
{
    bool hidden = false;
    // The Exec line names our executable.
    bool execMatches = false;
};

// Reads the autostart entry at `path`; nullopt when it cannot be opened.
std::optional<EntryState> readEntry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;

    EntryState entry;
    bool inDesktopEntry = false;
    QTextStream stream(&file);
    QString line;
    while (stream.readLineInto(&line)) {
        line = line.trimmed();
        // Each section header switches the flag, so a Hidden or Exec line under another section,
        // such as a desktop action, does not count.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inDesktopEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inDesktopEntry)
            continue;
        if (line.startsWith(QLatin1String("Hidden="), Qt::CaseInsensitive)) {
            const QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
            entry.hidden = value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        } else if (line.startsWith(QLatin1String("Exec="), Qt::CaseInsensitive)) {
            // The name may stand anywhere in the line, so a full path or added options still
            // match; with several Exec lines the last one decides.
            entry.execMatches = line.contains(QLatin1String("quillet-todo"));
        }
    }
    return entry;
}

} // namespace

std::optional<quint64> systemMonotonicClock()
{
    timespec now {};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return std::nullopt;
    // Whole microseconds, the rest cut off: 12 s and 345,678,901 ns give 12,345,678.
    return quint64(now.tv_sec) * 1'000'000 + quint64(now.tv_nsec) / 1000;
}

QString defaultEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation)
        + QStringLiteral("/autostart/quillet-todo.desktop");
}

// The description is written on every path without a null check, so the caller must pass a valid
// pointer.
bool checkDdeAutostartTiming(QString *description,
                             const RoutingBudget &budget,
                             const QString &entryPath,
                             const MonotonicClock &clock)
{
    const std::optional<EntryState> entry = readEntry(entryPath);
    if (!entry) {
        *description = QStringLiteral("entry=missing");
        return false;
    }
    if (entry->hidden || !entry->execMatches) {
        *description = QStringLiteral("entry=%1, executable=%2")
                           .arg(entry->hidden ? QStringLiteral("hidden") : QStringLiteral("enabled"),
                                entry->execMatches ? QStringLiteral("matched") : QStringLiteral("mismatched"));
        return false;
    }

    const SystemdUserManagerClient systemd;
    int timeoutMs = budget.callTimeoutMs();
    const std::optional<QString> unitPath
        = timeoutMs > 0 ? systemd.unitPath(QStringLiteral("dde-autostart.service"), timeoutMs) : std::nullopt;
    if (!unitPath) {
        *description = QStringLiteral("entry=enabled, systemdUnit=unavailable");
        return false;
    }
    // Asked again because the first call used up time; at zero or below the second call is
    // skipped.
    timeoutMs = budget.callTimeoutMs();
    const std::optional<quint64> activeUs
        = timeoutMs > 0 ? systemd.activeEnterTimestampMonotonic(*unitPath, timeoutMs) : std::nullopt;
    if (!activeUs) {
        *description = QStringLiteral("entry=enabled, systemdTimestamp=unavailable");
        return false;
    }
    const std::optional<quint64> nowUs = clock();
    // systemd reports 0 for a unit that has not been active since boot, which would otherwise be
    // measured as time since boot.
    if (*activeUs == 0 || !nowUs) {
        *description = QStringLiteral("entry=enabled, systemdTimestamp=invalid");
        return false;
    }

    quint64 elapsedMs = 0;
    bool within = false;
    // The values are unsigned: subtracting a later activation would wrap to a huge number, so that
    // case stays at 0 ms and outside the window.
    if (*nowUs >= *activeUs) {
        elapsedMs = (*nowUs - *activeUs) / 1000;
        // Compared in microseconds, not in the rounded milliseconds: 45,000,400 is outside
        // although 45000 ms is logged.
        within = *nowUs - *activeUs <= WindowUs;
    }
    *description = QStringLiteral("entry=enabled, elapsedSinceDdeAutostartMs=%1, withinWindow=%2")
                       .arg(elapsedMs)
                       .arg(within ? 1 : 0);
    return within;
}

} // namespace AutostartTiming
