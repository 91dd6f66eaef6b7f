// Launch routing: which windows a launch opens.
#include "TodoApp.h"

#include "launch/AutostartTiming.h"
#include "launch/LaunchRouting.h"
#include "launch/LaunchTypeResolver.h"

#include <QDebug>
#include <QTimer>

// Turns launch arguments into open note windows. LaunchRouting makes the decisions and returns
// them as data; the methods here log them and carry them out. A first launch either restores the
// desktop notes, asks again after a delay, or joins the path used for launches forwarded by a
// second instance. Windows are opened from a later event-loop turn, not inside the call that
// received the arguments.
void TodoApp::handleInitialLaunch(const QStringList &arguments, int attempt)
{
    // The two probes are passed as callables, which leaves it to the router whether and when to
    // run them.
    const LaunchRouting::InitialRoute route = LaunchRouting::routeInitialLaunch(
        arguments,
        attempt,
        [](bool *managed, QString *instancePath) {
            return LaunchTypeResolver::resolveLaunchType(managed, instancePath);
        },
        [](QString *description) { return AutostartTiming::checkDdeAutostartTiming(description); });
    for (const QString &line : route.logLines)
        qInfo().noquote() << line;

    switch (route.branch) {
    case LaunchRouting::InitialBranch::RestoreAutostartNotes:
        QTimer::singleShot(0, this, &TodoApp::showAutostartNoteWindows);
        break;
    case LaunchRouting::InitialBranch::RetryLater:
        // The whole decision is repeated with the same arguments and attempt + 1, so attempt 0 is
        // followed by 1. The router sees that number and can stop retrying.
        QTimer::singleShot(LaunchRouting::RetryDelayMs, this, [this, arguments, attempt] {
            handleInitialLaunch(arguments, attempt + 1);
        });
        break;
    case LaunchRouting::InitialBranch::RouteAsExternalLaunch:
        handleExternalLaunch(arguments);
        break;
    }
}

void TodoApp::handleExternalLaunch(const QStringList &arguments)
{
    qInfo().noquote() << LaunchRouting::externalLaunchLogLine(arguments);
    // The arguments are captured by value because the caller's list may be gone when the timer
    // fires.
    QTimer::singleShot(0, this, [this, arguments] { routeExternalLaunch(arguments); });
}

void TodoApp::routeExternalLaunch(const QStringList &arguments)
{
    const LaunchRouting::ExternalRoute route = LaunchRouting::routeExternalLaunch(arguments);
    if (!route.logLine.isEmpty())
        qInfo().noquote() << route.logLine;
    // A route may hold several actions; they run in list order.
    for (const LaunchRouting::LaunchAction action : route.actions) {
        switch (action) {
        case LaunchRouting::LaunchAction::RestoreAutostartNotes:
            showAutostartNoteWindows();
            break;
        case LaunchRouting::LaunchAction::OpenLatestNoteOrCreate:
            openLatestNoteOrCreate();
            break;
        // The main, settings and effects test windows are not part of this version yet.
        case LaunchRouting::LaunchAction::ShowListWindow:
            qInfo() << "External launch routing: the main window is not available yet";
            break;
        case LaunchRouting::LaunchAction::ShowSettingsWindow:
            qInfo() << "External launch routing: the settings window is not available yet";
            break;
        case LaunchRouting::LaunchAction::ShowEffectsTestWindow:
            qInfo() << "External launch routing: the effects test window is not available yet";
            break;
        }
    }
}

void TodoApp::showAutostartNoteWindows()
{
    // The ids are collected before any window opens, so the loop below is unaffected when
    // openNoteWindow rewrites m_notes.
    const LaunchRouting::AutostartRestore restore = LaunchRouting::restoreAutostartNotes(m_notes);
    qInfo().noquote() << restore.logLine;
    if (restore.noteIds.isEmpty()) {
        openLatestNoteOrCreate();
        return;
    }
    // An empty layer keeps each note's stored layer, size and position.
    for (const QString &id : restore.noteIds)
        openNoteWindow(id, QString());
}
