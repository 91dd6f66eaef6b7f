#include "NoteController.h"

#include "NoteWindowActions.h"
#include "editing/NotePatch.h"
#include "editing/TypingDrafts.h"
#include "records/NoteRecords.h"
#include "records/TodoEdits.h"
#include "store/NotesStore.h"

namespace {

const QString TodosKey = QStringLiteral("todos");

} // namespace

NoteController::NoteController(NotesStore &notes, NoteWindowActions &actions, const QString &noteId, QObject *parent)
    : QObject(parent)
    , m_notes(notes)
    , m_actions(actions)
    , m_noteId(noteId)
    , m_rows(notes, noteId, this)
{
    // The count getters read m_rows, so its signal is passed on as it is; noteChanged does not
    // cover the counts.
    connect(&m_rows, &TodoRowsModel::countsChanged, this, &NoteController::countsChanged);
}

QJsonObject NoteController::note() const
{
    return m_notes.noteById(m_noteId);
}

QJsonArray NoteController::storedTodos() const
{
    // A missing note, a missing field and a value that is not an array all read as an empty array.
    // A caller that must tell them apart looks at the record itself, as ensureTodoInput does.
    return note().value(TodosKey).toArray();
}

void NoteController::writeBack(const QJsonArray &todos)
{
    // Announced even when nothing changed, so the scene's rows match the note again.
    NotePatch::apply(m_notes, m_noteId, {{TodosKey, todos}});
    Q_EMIT noteChanged();
}

QString NoteController::title() const
{
    return note().value(QLatin1String("title")).toString();
}

void NoteController::setTitle(const QString &title)
{
    // Dropped before the title is stored: a draft left waiting would be written afterwards, over
    // this title.
    m_actions.typingDrafts().discardTitle(m_noteId);
    NotePatch::apply(m_notes, m_noteId, {{QStringLiteral("title"), NoteRecords::normalizedTitle(title)}});
    Q_EMIT noteChanged();
}

QString NoteController::createdDateText() const
{
    return NoteRecords::displayDay(note().value(QLatin1String("createdDate")).toString(), NoteRecords::DayForm::Short);
}

// A row's position in the result is the display index that the editing methods take.
QJsonArray NoteController::todos() const
{
    QJsonArray rows;
    for (const QJsonValue &todo : NoteRecords::displayOrderedTodos(storedTodos()))
        rows.append(QJsonObject::fromVariantMap(NoteRecords::todoEntry(todo.toObject())));
    return rows;
}

QString NoteController::windowLayer() const
{
    return NoteRecords::windowLayer(note());
}

// The template is not part of the note and has a signal of its own, so both are emitted.
void NoteController::refresh()
{
    Q_EMIT noteChanged();
    Q_EMIT summaryTemplateChanged();
}

QString NoteController::addTodo(int afterIndex)
{
    if (note().isEmpty())
        return {};
    QJsonArray todos = storedTodos();
    const QJsonObject row = TodoEdits::newTodo();
    // After a display row stored at 2, the new row goes in at 3, whatever its display index is.
    const qsizetype storedIndex = TodoEdits::storedIndexOfDisplayIndex(todos, afterIndex);
    // A row index that names no row adds at the end, like no index at all.
    todos.insert(storedIndex < 0 ? todos.size() : storedIndex + 1, row);
    writeBack(todos);
    return TodoEdits::todoId(row);
}

QString NoteController::ensureTodoInput()
{
    const QJsonObject record = note();
    // Todos that are not an array stay as they are until the user edits the note: opening a
    // note must never overwrite what it holds.
    const QJsonValue todos = record.value(TodosKey);
    if (record.isEmpty() || !(todos.isUndefined() || todos.isArray()) || !todos.toArray().isEmpty())
        return {};
    const QJsonObject row = TodoEdits::newTodo();
    writeBack({row});
    return TodoEdits::todoId(row);
}

void NoteController::editRow(int index, const std::function<void(QJsonArray &todos, qsizetype storedIndex)> &edit)
{
    // The index is looked up in the same copy that `edit` changes, so it is valid when `edit`
    // starts.
    QJsonArray todos = storedTodos();
    const qsizetype storedIndex = TodoEdits::storedIndexOfDisplayIndex(todos, index);
    if (storedIndex < 0)
        return;
    edit(todos, storedIndex);
    writeBack(todos);
}

void NoteController::finishRow(int index, const std::function<void(QJsonArray &todos, qsizetype storedIndex)> &edit)
{
    editRow(index, [&](QJsonArray &todos, qsizetype row) {
        // The id is read before `edit` runs, since `edit` may remove the row. An index that names
        // no row never gets here, so no draft is lost.
        m_actions.typingDrafts().discardTodoText(m_noteId, TodoEdits::todoId(todos.at(row)));
        edit(todos, row);
    });
}

void NoteController::draftTitle(const QString &text)
{
    m_actions.typingDrafts().setTitle(m_noteId, text);
}

void NoteController::draftTodoText(const QString &todoId, const QString &text)
{
    m_actions.typingDrafts().setTodoText(m_noteId, todoId, text);
}

void NoteController::updateTodoText(int index, const QString &text)
{
    finishRow(index, [&](QJsonArray &todos, qsizetype row) {
        // Each tab becomes one space and nothing is trimmed, so spaces at the end survive while
        // the user types.
        TodoEdits::setTodoField(
            todos, row, QStringLiteral("text"), QString(text).replace(QLatin1Char('\t'), QLatin1Char(' ')));
    });
}

void NoteController::commitTodoText(int index, const QString &text)
{
    const QString trimmed = NoteRecords::typedText(text);
    finishRow(index, [&](QJsonArray &todos, qsizetype row) {
        if (!trimmed.isEmpty()) {
            TodoEdits::setTodoField(todos, row, QStringLiteral("text"), trimmed);
            return;
        }
        removeRow(todos, row);
    });
}

QString NoteController::commitTodoTextAndAddNext(int index, const QString &text)
{
    QJsonArray todos = storedTodos();
    const qsizetype storedIndex = TodoEdits::storedIndexOfDisplayIndex(todos, index);
    if (storedIndex < 0)
        return {};
    m_actions.typingDrafts().discardTodoText(m_noteId, TodoEdits::todoId(todos.at(storedIndex)));
    const QString trimmed = NoteRecords::typedText(text);
    if (trimmed.isEmpty()) {
        m_deleted.remember(todos.at(storedIndex).toObject(), storedIndex);
        todos.removeAt(storedIndex);
        QString focusId;
        if (todos.isEmpty()) {
            const QJsonObject row = TodoEdits::newTodo();
            todos.append(row);
            focusId = TodoEdits::todoId(row);
        }
        writeBack(todos);
        return focusId;
    }
    TodoEdits::setTodoField(todos, storedIndex, QStringLiteral("text"), trimmed);
    const QJsonObject row = TodoEdits::newTodo();
    todos.insert(storedIndex + 1, row);
    writeBack(todos);
    return TodoEdits::todoId(row);
}

// Uses editRow, not finishRow: ticking a row does not end its typing, so its draft is kept.
// setPriority does the same.
void NoteController::toggleTodo(int index)
{
    editRow(index, [](QJsonArray &todos, qsizetype row) {
        const bool completed = todos.at(row).toObject().value(QLatin1String("completed")).toBool();
        TodoEdits::setTodoField(todos, row, QStringLiteral("completed"), !completed);
    });
}

void NoteController::removeRow(QJsonArray &todos, qsizetype storedIndex)
{
    m_deleted.remember(todos.at(storedIndex).toObject(), storedIndex);
    todos.removeAt(storedIndex);
    if (todos.isEmpty())
        todos.append(TodoEdits::newTodo());
}

void NoteController::deleteTodo(int index)
{
    finishRow(index, [this](QJsonArray &todos, qsizetype row) { removeRow(todos, row); });
}

QString NoteController::undoDelete()
{
    const auto restored = m_deleted.restoreNewest(storedTodos());
    if (!restored)
        return {};
    writeBack(restored->todos);
    return restored->todoId;
}

void NoteController::setPriority(int index, const QString &priority)
{
    editRow(index, [&](QJsonArray &todos, qsizetype row) {
        TodoEdits::setTodoField(todos, row, QStringLiteral("priority"), priority);
    });
}

void NoteController::moveTodo(int from, int to)
{
    // Without a resulting list, nothing is written or announced.
    if (const auto moved = TodoEdits::moveDisplayRow(storedTodos(), from, to))
        writeBack(*moved);
}

void NoteController::moveTodoById(const QString &todoId, int toDisplayIndex)
{
    if (const auto move = TodoEdits::moveOpenTodo(storedTodos(), todoId, toDisplayIndex))
        writeBack(move->todos);
}

void NoteController::hide()
{
    m_actions.hideNote(m_noteId);
}

void NoteController::cycleWindowLayer()
{
    m_actions.cycleNoteWindowLayer(m_noteId);
    // Emitted after the call, so the scene reads the new layer, not the previous one.
    Q_EMIT noteChanged();
}

QString NoteController::summaryTemplate() const
{
    return m_actions.noteSummaryTemplate();
}

void NoteController::setSummaryTemplate(const QString &text)
{
    m_actions.setNoteSummaryTemplate(text);
    // Reaches this window's scene only; another note's scene reads the shared template again when
    // its own controller is refreshed.
    Q_EMIT summaryTemplateChanged();
}

void NoteController::resetSummaryTemplate()
{
    // Goes through the setter so that the scene is told as well.
    setSummaryTemplate(QString());
}

QString NoteController::summarizeToday()
{
    // The hand-off may wait in a nested event loop, during which this window can be closed and
    // this controller deleted: nothing of it is touched after the call.
    NoteWindowActions &actions = m_actions;
    // A copy, because a reference to m_noteId would dangle once the controller is deleted during
    // the call.
    const QString noteId = m_noteId;
    return actions.summarizeToday(noteId);
}
