#pragma once

#include <QJsonObject>
#include <QPoint>

// The tips note a store without notes receives at start.
namespace StarterNote {

// Builds the tips note record with its eleven todos, placed at `position`.
QJsonObject build(const QPoint &position);

} // namespace StarterNote
