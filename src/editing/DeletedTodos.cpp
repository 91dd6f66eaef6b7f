#include "DeletedTodos.h"

#include "records/NoteRecords.h"
#include "records/TodoEdits.h"

void DeletedTodos::remember(const QJsonObject &todo, qsizetype index)
{
    if (!NoteRecords::isBlankTodo(todo))
        m_deleted.append({todo, index});
}

std::optional<DeletedTodos::Restored> DeletedTodos::restoreNewest(const QJsonArray &todos)
{
    while (!m_deleted.isEmpty()) {
        const Deleted deleted = m_deleted.takeLast();
        const QString id = TodoEdits::todoId(deleted.todo);
        if (TodoEdits::indexOfId(todos, id) >= 0)
            continue;
        if (todos.size() == 1 && NoteRecords::isBlankTodo(todos.first().toObject()))
            return Restored {{deleted.todo}, id};
        QJsonArray restored = todos;
        // The index is capped because insert() accepts at most the list's size: index 5 in a list
        // of three becomes 3, an append.
        restored.insert(qMin(deleted.index, restored.size()), deleted.todo);
        return Restored {restored, id};
    }
    return std::nullopt;
}
