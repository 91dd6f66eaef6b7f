#pragma once

#include "RoutingBudget.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

// Carries out what launch routing decides: the first launch and every launch forwarded by a
// second instance end in one of the windows below.
class LaunchDispatcher final : public QObject
{
    Q_OBJECT
public:
    // The windows a launch can open.
    struct Targets
    {
        std::function<void()> restoreAutostartNotes;
        std::function<void()> openLatestNoteOrCreate;
        std::function<void()> showListWindow;
        std::function<void()> showSettingsWindow;
        std::function<void()> showEffectsTestWindow;
    };

    explicit LaunchDispatcher(Targets targets, QObject *parent = nullptr);

    // Routes the first launch: autostart restore, the windows named by flags, or an ordinary start.
    void handleInitialLaunch(const QStringList &arguments, int attempt);
    // Routes a launch forwarded by a second instance, on the next event-loop turn.
    void handleExternalLaunch(const QStringList &arguments);

private:
    void routeExternalLaunch(const QStringList &arguments);

    Targets m_targets;
    // The time the first launch's decision may still take; started by its first attempt.
    std::optional<RoutingBudget> m_budget;
};
