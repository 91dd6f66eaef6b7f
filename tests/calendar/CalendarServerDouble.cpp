/*
 * Puts a new account double on the bus under the calendar's service name and path; m_account is
 * declared before m_bus because m_bus is built from it.
 */
#include "CalendarServerDouble.h"

using namespace Qt::Literals::StringLiterals;

CalendarServerDouble::CalendarServerDouble(CalendarAccountDouble::Language language)
    : m_account(new CalendarAccountDouble(language))
    , m_bus(u"com.deepin.dataserver.Calendar"_s, u"/com/deepin/dataserver/Calendar"_s, m_account)
{ }
