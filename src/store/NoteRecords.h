#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Rules for the note and todo JSON records shared by every part of the app.
namespace NoteRecords {

// A new record id: the decimal text of the current milliseconds since the epoch. Ids made
// within the same millisecond would collide, so each id is above every id made before it.
QString newId();
// The same, but never below `floor` milliseconds.
QString newIdAtLeast(qint64 floor);
// The current local time in the stored form, e.g. 2024-06-10T09:05:00.
QString currentDateText();

// A stored value read as text: strings unchanged, numbers and booleans in their text form,
// anything else empty.
QString fieldText(const QJsonValue &value);

// A copy of the first note whose id reads as `noteId`; an empty object when there is none.
QJsonObject noteById(const QJsonArray &notes, const QString &noteId);
// Index of the first note whose id reads as `noteId`, or -1.
qsizetype noteIndexById(const QJsonArray &notes, const QString &noteId);

// Open todos first, then completed ones, each group in stored order.
QJsonArray displayOrderedTodos(const QJsonArray &todos);

// True when the todo's text is empty after trimming white space.
bool isBlankTodo(const QJsonObject &todo);

// The note's "windowLayer": "top", "bottom", or "normal" for anything else.
QString windowLayer(const QJsonObject &note);

} // namespace NoteRecords
