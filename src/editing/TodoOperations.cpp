#include "TodoOperations.h"

#include "NotePatch.h"
#include "TypingDrafts.h"

#include "records/NoteRecords.h"
#include "records/TodoEdits.h"
#include "store/NotesStore.h"
#include "telemetry/UsageEvents.h"

namespace {

const QString TodosKey = QStringLiteral("todos");
constexpr int TodoMilestone = 50;

} // namespace

TodoOperations::TodoOperations(NotesStore &notes,
                               TypingDrafts &drafts,
                               UsageEventHook &usageEvents,
                               std::function<void()> milestoneReached)
    : m_notes(notes)
    , m_drafts(drafts)
    , m_usageEvents(usageEvents)
    , m_milestoneReached(std::move(milestoneReached))
{ }

void TodoOperations::report(const QString &eventName, const QJsonObject &properties)
{
    m_usageEvents.report({eventName, UsageEventType::FeatureClick, QStringLiteral("todo"), properties, 0});
}

void TodoOperations::setTodos(const QString &noteId, const QJsonArray &todos)
{
    NotePatch::apply(m_notes, noteId, {{TodosKey, todos}});
}

std::optional<TodoOperations::TodoLocation> TodoOperations::locateTodo(const QString &noteId,
                                                                       const QString &todoId) const
{
    const QJsonObject note = m_notes.noteById(noteId);
    if (noteId.isEmpty() || note.isEmpty() || todoId.isEmpty())
        return std::nullopt;
    TodoLocation location {note.value(TodosKey).toArray(), -1};
    location.index = TodoEdits::indexOfId(location.todos, todoId);
    if (location.index < 0)
        return std::nullopt;
    return location;
}

void TodoOperations::updateNoteTitle(const QString &noteId, const QString &title)
{
    // The draft goes first, so that no half-typed title is left beside the committed one.
    m_drafts.discardTitle(noteId);
    NotePatch::apply(m_notes, noteId, {{QStringLiteral("title"), NoteRecords::normalizedTitle(title)}});
}

QString TodoOperations::addTodoToNote(const QString &noteId, const QString &text)
{
    const QString trimmed = NoteRecords::typedText(text);
    if (noteId.isEmpty() || trimmed.isEmpty())
        return {};
    const QJsonObject note = m_notes.noteById(noteId);
    if (note.isEmpty())
        return {};

    const QJsonObject todo = TodoEdits::newTodo(trimmed);
    QJsonArray todos = note.value(TodosKey).toArray();
    todos.append(todo);
    setTodos(noteId, todos);

    const int totalTodos = TodoEdits::filledTodoCount(m_notes.notes());
    // Reached at 50, 100, 150 and so on; zero needs its own check because 0 % 50 is 0 too. Nothing
    // remembers a milestone already reached: falling to 49 and returning to 50 calls it again.
    if (totalTodos > 0 && totalTodos % TodoMilestone == 0)
        m_milestoneReached();
    report(QStringLiteral("todo_created"),
           {{QStringLiteral("totalTodos"), totalTodos},
            {QStringLiteral("noteTodoCount"), static_cast<int>(todos.size())}});
    return TodoEdits::todoId(todo);
}

void TodoOperations::commitNoteTodoText(const QString &noteId, const QString &todoId, const QString &text)
{
    auto location = locateTodo(noteId, todoId);
    if (!location)
        return;
    m_drafts.discardTodoText(noteId, todoId);
    const QString trimmed = NoteRecords::typedText(text);
    // Committing an empty text is a way to delete: the row is removed, not stored blank.
    if (trimmed.isEmpty()) {
        location->todos.removeAt(location->index);
        report(QStringLiteral("todo_empty_removed"));
    } else {
        TodoEdits::setTodoField(location->todos, location->index, QStringLiteral("text"), trimmed);
        report(QStringLiteral("todo_text_committed"));
    }
    setTodos(noteId, location->todos);
}

void TodoOperations::toggleNoteTodo(const QString &noteId, const QString &todoId)
{
    auto location = locateTodo(noteId, todoId);
    if (!location)
        return;
    QJsonObject todo = location->todos.at(location->index).toObject();
    const bool completed = !todo.value(QLatin1String("completed")).toBool();
    todo.insert(QStringLiteral("completed"), completed);
    location->todos.replace(location->index, todo);
    setTodos(noteId, location->todos);

    // The priority as the scenes read it: the stored text, else "gray".
    const QString priority = NoteRecords::todoEntry(todo).value(QStringLiteral("priority")).toString();
    report(completed ? QStringLiteral("todo_completed") : QStringLiteral("todo_uncompleted"),
           {{QStringLiteral("priority"), priority}});
}

void TodoOperations::deleteNoteTodo(const QString &noteId, const QString &todoId)
{
    auto location = locateTodo(noteId, todoId);
    if (!location)
        return;
    m_drafts.discardTodoText(noteId, todoId);
    location->todos.removeAt(location->index);
    setTodos(noteId, location->todos);
    report(QStringLiteral("todo_deleted"),
           {{QStringLiteral("noteTodoCount"), static_cast<int>(location->todos.size())}});
}

void TodoOperations::setNoteTodoPriority(const QString &noteId, const QString &todoId, const QString &priority)
{
    auto location = locateTodo(noteId, todoId);
    if (!location)
        return;
    TodoEdits::setTodoField(location->todos, location->index, QStringLiteral("priority"), priority);
    setTodos(noteId, location->todos);
    report(QStringLiteral("todo_priority_changed"), {{QStringLiteral("priority"), priority}});
}

void TodoOperations::moveNoteTodoById(const QString &noteId, const QString &todoId, int toDisplayIndex)
{
    const QJsonObject note = m_notes.noteById(noteId);
    if (noteId.isEmpty() || note.isEmpty())
        return;
    // Takes a display index, not a stored one, so the translation is left to moveOpenTodo(). When
    // it returns nothing, the note stays as it is and no event goes out.
    const auto move = TodoEdits::moveOpenTodo(note.value(TodosKey).toArray(), todoId, toDisplayIndex);
    if (!move)
        return;
    setTodos(noteId, move->todos);
    report(QStringLiteral("todo_reordered"),
           {{QStringLiteral("fromIndex"), move->from}, {QStringLiteral("toIndex"), move->to}});
}
