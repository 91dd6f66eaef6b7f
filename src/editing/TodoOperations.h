#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

class NotesStore;
class TypingDrafts;
class UsageEventHook;

// The note and todo edits the main window makes, addressing todos by id. Unknown notes or
// todos, empty ids and blank additions change nothing and report nothing.
class TodoOperations final
{
public:
    // `milestoneReached` runs whenever an added todo makes the number of todos with text over
    // all notes a multiple of 50. A finished edit replaces its field's draft in `drafts`.
    TodoOperations(NotesStore &notes,
                   TypingDrafts &drafts,
                   UsageEventHook &usageEvents,
                   std::function<void()> milestoneReached);

    // Sets a note's title: trimmed, or "未命名待办" when blank.
    void updateNoteTitle(const QString &noteId, const QString &title);
    // Appends a todo with the trimmed text; returns its id, or empty when nothing was added.
    QString addTodoToNote(const QString &noteId, const QString &text);
    // Stores the trimmed text in the todo, or removes the todo when the text is blank.
    void commitNoteTodoText(const QString &noteId, const QString &todoId, const QString &text);
    void toggleNoteTodo(const QString &noteId, const QString &todoId);
    void deleteNoteTodo(const QString &noteId, const QString &todoId);
    void setNoteTodoPriority(const QString &noteId, const QString &todoId, const QString &priority);
    // Moves an open todo within the open todos of the display order.
    void moveNoteTodoById(const QString &noteId, const QString &todoId, int toDisplayIndex);

private:
    struct TodoLocation
    {
        QJsonArray todos;
        qsizetype index;
    };
    // The note's todos and the index of the first todo with `todoId`; nullopt when either is unknown.
    std::optional<TodoLocation> locateTodo(const QString &noteId, const QString &todoId) const;
    void setTodos(const QString &noteId, const QJsonArray &todos);
    void report(const QString &eventName, const QJsonObject &properties = {});

    NotesStore &m_notes;
    TypingDrafts &m_drafts;
    UsageEventHook &m_usageEvents;
    const std::function<void()> m_milestoneReached;
};
