#pragma once

#include "BusDouble.h"
#include "CalendarAccountDouble.h"

// The calendar data server double on the test session bus, for as long as this object lives.
class CalendarServerDouble final
{
public:
    explicit CalendarServerDouble(CalendarAccountDouble::Language language = CalendarAccountDouble::Language::Chinese);

    // True once the double is on the bus.
    bool isServing() const { return m_bus.isServing(); }
    // The account object, to set modes and read what it received.
    CalendarAccountDouble &account() { return *m_account; }

private:
    CalendarAccountDouble *m_account;
    BusDouble m_bus;
};
