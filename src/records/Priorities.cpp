/*
 * Holds the fixed table of priorities and answers lookups in it by linear search. Texts that are
 * not in the table are legal input and end up with gray's colour.
 */
#include "Priorities.h"

namespace Priorities {

const QList<Priority> &palette()
{
    // Gray must stay last: colourOf() falls back to the last row.
    static const QList<Priority> values {
        {QStringLiteral("red"), QColor(0xff, 0x5f, 0x57), QStringLiteral("红色")},
        {QStringLiteral("orange"), QColor(0xff, 0xbd, 0x2e), QStringLiteral("橙色")},
        {QStringLiteral("blue"), QColor(0x1d, 0x8c, 0xf8), QStringLiteral("蓝色")},
        {QStringLiteral("green"), QColor(0x28, 0xc8, 0x40), QStringLiteral("绿色")},
        {Gray, QColor(0x8e, 0x8e, 0x93), QStringLiteral("灰色")},
    };
    return values;
}

QString valueOf(const QJsonValue &stored)
{
    // Any string passes unchanged, even an unknown one; a missing or non-string value becomes
    // gray.
    return stored.isString() ? stored.toString() : Gray;
}

bool hasColour(const QString &value)
{
    if (value == Gray)
        return false;
    for (const Priority &priority : palette()) {
        if (priority.value == value)
            return true;
    }
    return false;
}

QColor colourOf(const QString &value)
{
    for (const Priority &priority : palette()) {
        if (priority.value == value)
            return priority.colour;
    }
    return palette().constLast().colour;
}

} // namespace Priorities
