#pragma once

// A small store of notes and fixed templates shared by the summary tests. "Now" is Wednesday
// 4 June 2025, 15:30 local time; that week runs from Monday 2 June to Sunday 8 June.

#include "summary/SummaryTemplates.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace SummaryFixtures {

using namespace Qt::Literals::StringLiterals;

inline QDateTime localTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

inline QDateTime now()
{
    return localTime(2025, 6, 4, 15, 30);
}

inline SummaryTemplates::Texts templates()
{
    return {u"日模板"_s, u"周模板\n两行"_s, u"月模板"_s};
}

inline QJsonObject todo(const QString &text, bool completed, const QString &priority)
{
    return {{u"text"_s, text}, {u"completed"_s, completed}, {u"priority"_s, priority}};
}

// Changed this week: three listed todos and a blank one.
inline QJsonObject weeklyMeetingNote()
{
    return {{u"id"_s, u"1"_s},
            {u"title"_s, u"周会准备"_s},
            {u"createdDate"_s, u"2025-06-02T09:00:00"_s},
            {u"updatedDate"_s, u"2025-06-04T10:15:00"_s},
            {u"todos"_s,
             QJsonArray {todo(u"准备周会材料"_s, false, u"orange"_s),
                         todo(u"  "_s, false, u"gray"_s),
                         todo(u"发送会议纪要"_s, true, u"gray"_s),
                         todo(u"联系客户"_s, true, u"red"_s)}}};
}

// The store in list order: this week's note, one of last month, an untitled one of Sunday
// 1 June known only by its creation, and one stamped next Monday.
inline QJsonArray notes()
{
    return {
        weeklyMeetingNote(),
        QJsonObject {{u"id"_s, u"2"_s},
                     {u"title"_s, u"上月复盘"_s},
                     {u"createdDate"_s, u"2025-05-20T08:00:00"_s},
                     {u"updatedDate"_s, u"2025-05-31T23:59:59"_s},
                     {u"todos"_s, QJsonArray {todo(u"复盘"_s, true, u"blue"_s)}}},
        QJsonObject {{u"id"_s, u"3"_s},
                     {u"createdDate"_s, u"2025-06-01T12:00:00"_s},
                     {u"updatedDate"_s, u""_s},
                     {u"todos"_s, QJsonArray()}},
        QJsonObject {{u"id"_s, u"4"_s},
                     {u"title"_s, u"下周计划"_s},
                     {u"createdDate"_s, u"2025-06-04T08:00:00"_s},
                     {u"updatedDate"_s, u"2025-06-09T00:00:00"_s},
                     {u"todos"_s, QJsonArray {todo(u"写周报"_s, false, u"none"_s)}}},
    };
}

inline QString lines(const QStringList &lines)
{
    return lines.join(u'\n');
}

} // namespace SummaryFixtures
