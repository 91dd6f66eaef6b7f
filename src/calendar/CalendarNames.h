#pragma once

#include <QString>

// The deepin calendar data server as this app talks to it: one account object on the session bus.
namespace CalendarNames {

inline const QString Service = QStringLiteral("com.deepin.dataserver.Calendar");
inline const QString AccountPath = QStringLiteral("/com/deepin/dataserver/Calendar/account_local");
inline const QString AccountInterface = QStringLiteral("com.deepin.dataserver.Calendar.Account");

// () → s: the schedule types as JSON text.
inline const QString GetScheduleTypeList = QStringLiteral("getScheduleTypeList");
// (s request) → s: the id of the new event; empty when the server refused or failed.
inline const QString CreateSchedule = QStringLiteral("createSchedule");
// (s request) → b: whether the event named by the request's UID was updated.
inline const QString UpdateSchedule = QStringLiteral("updateSchedule");

// A server that hangs must not freeze the app for the bus's default 25 s per call.
constexpr int CallTimeoutMs = 5000;

} // namespace CalendarNames
