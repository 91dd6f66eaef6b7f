#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

// Rules for the note and todo JSON records shared by every part of the app.
namespace NoteRecords {

// Size of a note window at creation and when a record has none.
constexpr int DefaultNoteWidth = 280;
constexpr int DefaultNoteHeight = 400;

// The three window layers a note can sit on.
inline const QString TopLayer = QStringLiteral("top");
inline const QString NormalLayer = QStringLiteral("normal");
inline const QString BottomLayer = QStringLiteral("bottom");

// A new record id: the decimal text of the current milliseconds since the epoch. Ids made
// within the same millisecond would collide, so each id is above every id made before it.
QString newId();
// The same, but never below `floor` milliseconds.
QString newIdAtLeast(qint64 floor);
// The current local time in the stored form, e.g. 2024-06-10T09:05:00.
QString currentDateText();

// How a window writes the day of a stored date: the note window's footer without leading
// zeros (2024/6/1), the main window's list and pane with them (2024/06/01).
enum class DayForm {
    Short,
    Padded,
};
// The day of a stored date (the form above, read as ISO 8601) as the windows show it; empty
// text for a missing or unparsable date.
QString displayDay(const QString &stored, DayForm form);

// A stored value read as text: strings unchanged, numbers and booleans in their text form,
// anything else empty.
QString fieldText(const QJsonValue &value);

// A copy of the first note whose id reads as `noteId`; an empty object when there is none.
QJsonObject noteById(const QJsonArray &notes, const QString &noteId);
// Index of the first note whose id reads as `noteId`, or -1.
qsizetype noteIndexById(const QJsonArray &notes, const QString &noteId);

// `notes` with an id of its own on every note that has one, so that an operation by id reaches
// only the note the user picked: the first note with an id keeps it, a later note with the same
// id gets a new id used by no other note. `renamed` (when given) receives the count.
QJsonArray withUniqueNoteIds(const QJsonArray &notes, qsizetype *renamed = nullptr);

// Open todos first, then completed ones, each group in stored order.
QJsonArray displayOrderedTodos(const QJsonArray &todos);

// True when the todo's text is empty after trimming white space.
bool isBlankTodo(const QJsonObject &todo);

// True when the note is marked to show on the desktop ("visible" is true).
bool isVisibleOnDesktop(const QJsonObject &note);

// "top" or "bottom" when `layer` is exactly that text, "normal" for anything else.
QString normalizeWindowLayer(const QString &layer);
// The note's "windowLayer": "top", "bottom", or "normal" for anything else.
QString windowLayer(const QJsonObject &note);

// The title a note gets for `title`: typed text, or "未命名待办" when blank.
QString normalizedTitle(const QString &title);

// A typed or pasted text as a todo or a title keeps it: tabs become spaces (a tab would break
// the lines of every list and summary the text shows in), surrounding white space is trimmed.
QString typedText(const QString &text);

// A todo as the scenes see it: "id" (text), "text" (the stored string, else empty), "completed"
// (only a JSON true) and "priority" (the stored string, else "gray").
QVariantMap todoEntry(const QJsonObject &todo);

} // namespace NoteRecords
