#pragma once

#include <QtGlobal>

#include <functional>

// The time the first launch may spend asking the desktop's services how it was started. A
// service that hangs must not hold back the windows at login: once the budget is spent, no
// further call is made and the launch is routed as an ordinary start.
class RoutingBudget final
{
public:
    // Milliseconds on a monotonic clock.
    using Clock = std::function<qint64()>;

    // The whole decision, its retries included.
    static constexpr int TotalMs = 1500;
    // The longest wait for one answer of a service.
    static constexpr int CallTimeoutMs = 300;

    // Starts the budget now.
    explicit RoutingBudget(Clock clock = steadyClockMs, int totalMs = TotalMs);

    // The time-out for the next call: CallTimeoutMs, or what is left of the budget when that is
    // less; 0 once the budget is spent, when no call is to be made.
    int callTimeoutMs() const;
    bool isSpent() const;

    // The system's monotonic clock.
    static qint64 steadyClockMs();

private:
    Clock m_clock;
    qint64 m_endMs;
};
