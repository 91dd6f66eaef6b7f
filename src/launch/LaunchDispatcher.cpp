/*
 * Carries out the routes that LaunchRouting picks by calling the matching targets. A first launch
 * restores the autostart notes, is tried again later or joins the path of external launches, where
 * the arguments become a list of actions. Targets are called from zero or delayed timers, so
 * nothing opens until the event loop runs.
 */
#include "LaunchDispatcher.h"

#include "AutostartTiming.h"
#include "LaunchRouting.h"
#include "LaunchTypeResolver.h"

#include <QDebug>
#include <QTimer>

LaunchDispatcher::LaunchDispatcher(Targets targets, QObject *parent)
    : QObject(parent)
    , m_targets(std::move(targets))
{ }

void LaunchDispatcher::handleInitialLaunch(const QStringList &arguments, int attempt)
{
    // A retry spends what the first attempt left.
    if (attempt == 0 || !m_budget)
        m_budget.emplace();
    // Holds a value here even if a retry came without a first attempt. Both checks below share it,
    // so time spent on the launch type is missing from the timing check.
    const RoutingBudget &budget = *m_budget;
    const LaunchRouting::InitialRoute route = LaunchRouting::routeInitialLaunch(
        arguments,
        attempt,
        budget,
        [&budget](bool *managed, QString *instancePath) {
            return LaunchTypeResolver::resolveLaunchType(managed, instancePath, budget);
        },
        [&budget](QString *description) { return AutostartTiming::checkDdeAutostartTiming(description, budget); });
    for (const QString &line : route.logLines)
        qInfo().noquote() << line;

    switch (route.branch) {
    case LaunchRouting::InitialBranch::RestoreAutostartNotes:
        QTimer::singleShot(0, this, [this] { m_targets.restoreAutostartNotes(); });
        break;
    case LaunchRouting::InitialBranch::RetryLater:
        // The arguments are captured by copy because the caller's list may be gone when the timer
        // fires. With this object as context, the timer is dropped if the dispatcher is destroyed
        // first.
        QTimer::singleShot(LaunchRouting::RetryDelayMs, this, [this, arguments, attempt] {
            handleInitialLaunch(arguments, attempt + 1);
        });
        break;
    case LaunchRouting::InitialBranch::RouteAsExternalLaunch:
        handleExternalLaunch(arguments);
        break;
    }
}

void LaunchDispatcher::handleExternalLaunch(const QStringList &arguments)
{
    qInfo().noquote() << LaunchRouting::externalLaunchLogLine(arguments);
    QTimer::singleShot(0, this, [this, arguments] { routeExternalLaunch(arguments); });
}

void LaunchDispatcher::routeExternalLaunch(const QStringList &arguments)
{
    const LaunchRouting::ExternalRoute route = LaunchRouting::routeExternalLaunch(arguments);
    if (!route.logLine.isEmpty())
        qInfo().noquote() << route.logLine;
    // The actions run in the order of the list within one turn of the event loop; an empty list
    // calls no target.
    for (const LaunchRouting::LaunchAction action : route.actions) {
        switch (action) {
        case LaunchRouting::LaunchAction::RestoreAutostartNotes:
            m_targets.restoreAutostartNotes();
            break;
        case LaunchRouting::LaunchAction::OpenLatestNoteOrCreate:
            m_targets.openLatestNoteOrCreate();
            break;
        case LaunchRouting::LaunchAction::ShowListWindow:
            m_targets.showListWindow();
            break;
        case LaunchRouting::LaunchAction::ShowSettingsWindow:
            m_targets.showSettingsWindow();
            break;
        case LaunchRouting::LaunchAction::ShowEffectsTestWindow:
            m_targets.showEffectsTestWindow();
            break;
        }
    }
}
