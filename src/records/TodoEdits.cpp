#include "TodoEdits.h"

#include "records/NoteRecords.h"
#include "records/Priorities.h"

#include <algorithm>

namespace TodoEdits {

QJsonObject newTodo(const QString &text)
{
    return QJsonObject {
        {QStringLiteral("id"), NoteRecords::newId()},
        {QStringLiteral("text"), text},
        {QStringLiteral("completed"), false},
        {QStringLiteral("priority"), Priorities::Gray},
    };
}

QString todoId(const QJsonValue &todo)
{
    return NoteRecords::fieldText(todo.toObject().value(QLatin1String("id")));
}

bool hasTodoText(const QJsonArray &todos)
{
    return std::any_of(
        todos.begin(), todos.end(), [](const QJsonValue &todo) { return !NoteRecords::isBlankTodo(todo.toObject()); });
}

int filledTodoCount(const QJsonArray &notes)
{
    int count = 0;
    for (const QJsonValue &note : notes) {
        for (const QJsonValue &todo : note.toObject().value(QLatin1String("todos")).toArray()) {
            if (!NoteRecords::isBlankTodo(todo.toObject()))
                ++count;
        }
    }
    return count;
}

void setTodoField(QJsonArray &todos, qsizetype index, const QString &key, const QJsonValue &value)
{
    QJsonObject todo = todos.at(index).toObject();
    todo.insert(key, value);
    todos.replace(index, todo);
}

qsizetype indexOfId(const QJsonArray &todos, const QString &id)
{
    for (qsizetype i = 0; i < todos.size(); ++i) {
        if (todoId(todos.at(i)) == id)
            return i;
    }
    return -1;
}

qsizetype storedIndexOfDisplayIndex(const QJsonArray &todos, int displayIndex)
{
    const QJsonArray display = NoteRecords::displayOrderedTodos(todos);
    if (displayIndex < 0 || displayIndex >= display.size())
        return -1;
    return indexOfId(todos, todoId(display.at(displayIndex)));
}

std::optional<OpenTodoMove> moveOpenTodo(const QJsonArray &todos, const QString &id, int toDisplayIndex)
{
    QJsonArray display = NoteRecords::displayOrderedTodos(todos);
    if (id.isEmpty() || display.isEmpty())
        return std::nullopt;

    qsizetype openCount = display.size();
    qsizetype from = -1;
    for (qsizetype i = 0; i < display.size(); ++i) {
        const QJsonObject todo = display.at(i).toObject();
        if (openCount == display.size() && todo.value(QLatin1String("completed")).toBool())
            openCount = i;
        if (todoId(todo) == id)
            from = i;
    }
    if (from < 0 || from >= openCount)
        return std::nullopt;

    // With 5 rows of which the first 3 are open, a target of 9 becomes 2 and a target of -1
    // becomes 0.
    const qsizetype to = std::clamp<qsizetype>(toDisplayIndex, 0, std::max<qsizetype>(openCount - 1, 0));
    if (to == from)
        return std::nullopt;
    const QJsonValue moving = display.takeAt(from);
    // `to` is the index after the removal: moving 0 to 2 in a, b, c gives b, c, a.
    display.insert(to, moving);
    return OpenTodoMove {static_cast<int>(from), static_cast<int>(to), display};
}

std::optional<QJsonArray> moveDisplayRow(const QJsonArray &todos, int from, int to)
{
    QJsonArray display = NoteRecords::displayOrderedTodos(todos);
    // Rows out of range are rejected here, not clamped as in moveOpenTodo().
    if (from < 0 || to < 0 || from >= display.size() || to >= display.size() || from == to)
        return std::nullopt;
    const QJsonValue moving = display.takeAt(from);
    display.insert(to, moving);
    return display;
}

} // namespace TodoEdits
