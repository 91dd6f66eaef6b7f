#pragma once

#include <QColor>
#include <QJsonValue>
#include <QList>
#include <QString>

// The priority values a todo can carry, their colours and names. The store keeps any text it
// is given; every value outside the four colours (e.g. "gray", "none", "purple") is drawn,
// counted and summarised like "gray".
namespace Priorities {

struct Priority
{
    QString value;
    QColor colour;
    QString name;
};

inline const QString Gray = QStringLiteral("gray");

// The five values in menu order: red, orange, blue, green, gray.
const QList<Priority> &palette();

// A stored "priority" as the scenes read it: the stored string, else "gray".
QString valueOf(const QJsonValue &stored);
// True for "red", "orange", "blue" and "green" only.
bool hasColour(const QString &value);
// The value's colour; gray's for a value without a colour of its own.
QColor colourOf(const QString &value);

} // namespace Priorities
