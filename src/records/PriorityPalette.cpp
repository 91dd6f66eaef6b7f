/*
 * Hands the Priorities table and its lookups to QML, turning each row into a map with the keys the
 * scenes read.
 */
#include "PriorityPalette.h"

#include "Priorities.h"

PriorityPalette::PriorityPalette(QObject *parent)
    : QObject(parent)
{ }

QVariantList PriorityPalette::entries() const
{
    QVariantList entries;
    for (const Priorities::Priority &priority : Priorities::palette()) {
        entries.append(QVariantMap {
            {QStringLiteral("value"), priority.value},
            {QStringLiteral("color"), priority.colour},
            {QStringLiteral("name"), priority.name},
        });
    }
    return entries;
}

QString PriorityPalette::gray() const
{
    return Priorities::Gray;
}

QColor PriorityPalette::colorOf(const QString &value) const
{
    return Priorities::colourOf(value);
}

bool PriorityPalette::hasColor(const QString &value) const
{
    return Priorities::hasColour(value);
}

QColor PriorityPalette::tintOf(const QString &value, double alpha) const
{
    // Tested first because colourOf() answers gray for unknown values, which would tint rows that
    // should stay clear. `alpha` runs from 0 (clear) to 1 (opaque).
    if (!Priorities::hasColour(value))
        return Qt::transparent;
    QColor tint = Priorities::colourOf(value);
    tint.setAlphaF(static_cast<float>(alpha));
    return tint;
}
