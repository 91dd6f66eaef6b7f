#pragma once

#include <QJsonArray>
#include <QVariantList>

#include <functional>

// The main window's view of the store: one entry per note, newest created first.
namespace NotesList {

// Creation key: "createdDate", or "updatedDate" when that is empty.
QString creationKey(const QJsonObject &note);
// Display date: "updatedDate", or "createdDate" when that is empty.
QString displayDate(const QJsonObject &note);

// Builds the list entries; `windowVisible` tells whether a note's desktop window is showing.
QVariantList build(const QJsonArray &notes, const std::function<bool(const QString &)> &windowVisible);

} // namespace NotesList
