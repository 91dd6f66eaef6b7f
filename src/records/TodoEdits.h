#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

// Rules for editing a note's todos array, shared by the id-based operations and the note controller.
namespace TodoEdits {

// A todo record with a new id, the given text, not completed, priority "gray".
QJsonObject newTodo(const QString &text = {});

// A todo's id read as text.
QString todoId(const QJsonValue &todo);
// True when at least one todo has a non-blank text.
bool hasTodoText(const QJsonArray &todos);
// Number of todos with a non-blank text over all notes.
int filledTodoCount(const QJsonArray &notes);

// Sets one key of the todo at stored `index`.
void setTodoField(QJsonArray &todos, qsizetype index, const QString &key, const QJsonValue &value);

// Stored index of the first todo with this id, or -1.
qsizetype indexOfId(const QJsonArray &todos, const QString &todoId);
// Stored index of the todo shown at `displayIndex` in display order, or -1.
qsizetype storedIndexOfDisplayIndex(const QJsonArray &todos, int displayIndex);

// Moving an open todo within the open group of the display order.
struct OpenTodoMove
{
    int from = 0;
    int to = 0;
    QJsonArray todos; // the whole list in its new display order
};
// The move of `todoId` towards `toDisplayIndex` (clamped to the open group); nullopt when
// the todo is unknown or completed, or already in place.
std::optional<OpenTodoMove> moveOpenTodo(const QJsonArray &todos, const QString &todoId, int toDisplayIndex);

// The display order with the row at `from` moved to `to`; nullopt unless both are rows and differ.
std::optional<QJsonArray> moveDisplayRow(const QJsonArray &todos, int from, int to);

} // namespace TodoEdits
