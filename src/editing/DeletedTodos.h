#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <optional>

// The todos deleted in one note window, newest last, so that they can come back one at a time
// with everything they held and at the place they had.
class DeletedTodos final
{
public:
    // The todos with one deleted todo back in them, and that todo's id.
    struct Restored
    {
        QJsonArray todos;
        QString todoId;
    };

    // Remembers `todo`, removed from stored index `index`. Blank todos are not worth keeping.
    void remember(const QJsonObject &todo, qsizetype index);
    // `todos` with the newest remembered todo back at its stored index (or at the end when the
    // list has become shorter), which is then forgotten. A list holding only one blank row, the
    // input row a deletion leaves behind, gets the todo in its place. Todos whose id is back in
    // the list already are forgotten on the way. Nullopt when nothing is left to bring back.
    std::optional<Restored> restoreNewest(const QJsonArray &todos);

private:
    struct Deleted
    {
        QJsonObject todo;
        qsizetype index = 0;
    };

    QList<Deleted> m_deleted;
};
