/*
 * Fixes the end time once, at construction, so all later calls and retries draw on the same
 * allowance.
 */
#include "RoutingBudget.h"

#include <QDeadlineTimer>

#include <algorithm>

RoutingBudget::RoutingBudget(Clock clock, int totalMs)
    : m_clock(std::move(clock))
    , m_endMs(m_clock() + totalMs)
{ }

int RoutingBudget::callTimeoutMs() const
{
    // With 120 ms left this gives 120, with 900 left 300, and past the end 0 rather than a
    // negative number.
    return int(std::clamp<qint64>(m_endMs - m_clock(), 0, CallTimeoutMs));
}

bool RoutingBudget::isSpent() const
{
    return m_clock() >= m_endMs;
}

qint64 RoutingBudget::steadyClockMs()
{
    return QDeadlineTimer::current().deadline();
}
