#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One calendar category as the calendar data server lists it.
struct CalendarScheduleType
{
    QString typeId; // "typeID", numbers as their decimal text
    QString displayName; // first non-empty of "displayName", "typeDisplayName", "typeName"
    int privilege = 0; // "privilege": 0 none, 1 read, 2 write, 4 delete (flags)
    int isDeleted = 0; // "isDeleted"

    bool operator==(const CalendarScheduleType &) const = default;
};

// Reading the server's type list and choosing the category new events go into.
namespace ScheduleTypeList {

// Every object with a "typeID" anywhere in the JSON text, in document order; empty and the
// parser's message in `error` when the text is not JSON.
QList<CalendarScheduleType> read(const QByteArray &json, QString *error = nullptr);

// A type that can take events: it has an id, is not deleted and its privilege is not negative.
bool isUsable(const CalendarScheduleType &type);

// The type new events go into: "工作", then "其他", then the first usable type. Types without
// any privilege (the server's hidden festival type) count only when nothing else is usable.
// Empty when no type is usable.
QString preferredTypeId(const QList<CalendarScheduleType> &types);

} // namespace ScheduleTypeList
