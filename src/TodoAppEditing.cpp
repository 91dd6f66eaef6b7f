// The todo and note editing operations of TodoApp, and the data package.
#include "NoteController.h"
#include "TodoApp.h"

#include "editing/TodoEdits.h"
#include "store/DataPackage.h"
#include "store/NoteRecords.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString TodosKey = QStringLiteral("todos");
const QString FeatureClick = QStringLiteral("功能点击");
const QString PackageFilter = QStringLiteral("JSON 数据包 (*.json)");

} // namespace

QJsonObject TodoApp::noteById(const QString &noteId) const
{
    return NoteRecords::noteById(m_notes, noteId);
}

// Keys absent from the patch keep their values, so geometry, visibility and content can be written
// independently of each other.
void TodoApp::updateNoteFields(const QString &noteId, const QJsonObject &patch)
{
    // An empty id would reach a note whose "id" is missing.
    if (noteId.isEmpty())
        return;
    const qsizetype index = NoteRecords::noteIndexById(m_notes, noteId);
    if (index < 0)
        return;
    QJsonObject note = m_notes.at(index).toObject();
    for (auto it = patch.begin(); it != patch.end(); ++it)
        note.insert(it.key(), it.value());

    const bool filledTodos = patch.contains(TodosKey) && TodoEdits::hasTodoText(patch.value(TodosKey).toArray());
    const bool retitled = patch.contains(QLatin1String("title"))
        && NoteRecords::fieldText(note.value(QLatin1String("title")))
            != NoteRecords::fieldText(note.value(QLatin1String("discardIfEmptyOnHideTitle")));
    if (filledTodos || retitled) {
        note.remove(QLatin1String("discardIfEmptyOnHide"));
        note.remove(QLatin1String("discardIfEmptyOnHideTitle"));
    }
    note.insert(QStringLiteral("updatedDate"), NoteRecords::currentDateText());

    // The array must hold the new record before the signal and the refresh, because both lead
    // readers to fetch the note again.
    m_notes.replace(index, note);
    saveNotes();
    Q_EMIT notesChanged();
    refreshNoteControllers(noteId);
}

void TodoApp::setNoteTodos(const QString &noteId, const QJsonArray &todos)
{
    updateNoteFields(noteId, {{TodosKey, todos}});
}

void TodoApp::refreshNoteControllers(const QString &noteId)
{
    // Refreshing may run scene code that opens or closes windows, so walk a snapshot.
    const auto controllers = m_noteControllers;
    for (auto it = controllers.begin(); it != controllers.end(); ++it) {
        // The values are QPointers, so a controller deleted during the walk reads as null here and
        // is skipped.
        if (it.value() && (noteId.isEmpty() || it.key() == noteId))
            it.value()->refresh();
    }
}

void TodoApp::registerNoteController(NoteController *controller)
{
    m_noteControllers.insert(controller->noteId(), controller);
    // QPointers to the controller already read null when destroyed is emitted, so a null entry
    // counts as its own. A different live controller registered under the same id stays. The id is
    // captured up front because the NoteController part of the object is gone by the time this
    // runs.
    connect(controller, &QObject::destroyed, this, [this, noteId = controller->noteId(), controller] {
        if (m_noteControllers.value(noteId) == nullptr || m_noteControllers.value(noteId) == controller)
            m_noteControllers.remove(noteId);
    });
}

std::optional<TodoApp::TodoLocation> TodoApp::locateTodo(const QString &noteId, const QString &todoId) const
{
    const QJsonObject note = noteById(noteId);
    if (noteId.isEmpty() || note.isEmpty() || todoId.isEmpty())
        return std::nullopt;
    // The index is valid only for the array returned with it, not for the store after a later
    // edit.
    TodoLocation location {note.value(TodosKey).toArray(), -1};
    location.index = TodoEdits::indexOfId(location.todos, todoId);
    if (location.index < 0)
        return std::nullopt;
    return location;
}

void TodoApp::trackTodoEvent(const QString &eventName, const QJsonObject &properties)
{
    trackEvent(eventName, FeatureClick, QStringLiteral("todo"), properties, 0);
}

void TodoApp::updateNoteTitle(const QString &noteId, const QString &title)
{
    const QString trimmed = title.trimmed();
    updateNoteFields(noteId, {{QStringLiteral("title"), trimmed.isEmpty() ? QStringLiteral("未命名待办") : trimmed}});
}

QString TodoApp::addTodoToNote(const QString &noteId, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (noteId.isEmpty() || trimmed.isEmpty())
        return {};
    const QJsonObject note = noteById(noteId);
    if (note.isEmpty())
        return {};

    const QJsonObject todo = TodoEdits::newTodo(trimmed);
    QJsonArray todos = note.value(TodosKey).toArray();
    todos.append(todo);
    setNoteTodos(noteId, todos);

    const int totalTodos = TodoEdits::filledTodoCount(m_notes);
    trackTodoEvent(QStringLiteral("todo_created"),
                   {{QStringLiteral("totalTodos"), totalTodos},
                    {QStringLiteral("noteTodoCount"), static_cast<int>(todos.size())}});
    return TodoEdits::todoId(todo);
}

void TodoApp::commitNoteTodoText(const QString &noteId, const QString &todoId, const QString &text)
{
    auto location = locateTodo(noteId, todoId);
    if (!location)
        return;
    QJsonArray &todos = location->todos;
    const qsizetype index = location->index;

    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        todos.removeAt(index);
        trackTodoEvent(QStringLiteral("todo_empty_removed"));
    } else {
        TodoEdits::setTodoField(todos, index, QStringLiteral("text"), trimmed);
        trackTodoEvent(QStringLiteral("todo_text_committed"));
    }
    setNoteTodos(noteId, todos);
}

void TodoApp::toggleNoteTodo(const QString &noteId, const QString &todoId)
{
    auto location = locateTodo(noteId, todoId);
    if (!location)
        return;
    QJsonArray &todos = location->todos;
    const qsizetype index = location->index;

    QJsonObject todo = todos.at(index).toObject();
    const bool completed = !todo.value(QLatin1String("completed")).toBool();
    todo.insert(QStringLiteral("completed"), completed);
    todos.replace(index, todo);
    setNoteTodos(noteId, todos);

    const QJsonValue priority = todo.value(QLatin1String("priority"));
    trackTodoEvent(
        completed ? QStringLiteral("todo_completed") : QStringLiteral("todo_uncompleted"),
        {{QStringLiteral("priority"), priority.isUndefined() ? QJsonValue(QStringLiteral("gray")) : priority}});
}

void TodoApp::deleteNoteTodo(const QString &noteId, const QString &todoId)
{
    auto location = locateTodo(noteId, todoId);
    if (!location)
        return;
    QJsonArray &todos = location->todos;
    const qsizetype index = location->index;

    todos.removeAt(index);
    setNoteTodos(noteId, todos);
    trackTodoEvent(QStringLiteral("todo_deleted"), {{QStringLiteral("noteTodoCount"), static_cast<int>(todos.size())}});
}

void TodoApp::setNoteTodoPriority(const QString &noteId, const QString &todoId, const QString &priority)
{
    auto location = locateTodo(noteId, todoId);
    if (!location)
        return;
    QJsonArray &todos = location->todos;
    const qsizetype index = location->index;

    TodoEdits::setTodoField(todos, index, QStringLiteral("priority"), priority);
    setNoteTodos(noteId, todos);
    trackTodoEvent(QStringLiteral("todo_priority_changed"), {{QStringLiteral("priority"), priority}});
}

void TodoApp::moveNoteTodoById(const QString &noteId, const QString &todoId, int toDisplayIndex)
{
    const QJsonObject note = noteById(noteId);
    if (noteId.isEmpty() || note.isEmpty())
        return;
    // The target index refers to the display order, not to the stored array, so moveOpenTodo does
    // the translation. When it returns nothing, no write and no event follow.
    const auto move = TodoEdits::moveOpenTodo(note.value(TodosKey).toArray(), todoId, toDisplayIndex);
    if (!move)
        return;
    setNoteTodos(noteId, move->todos);
    trackTodoEvent(QStringLiteral("todo_reordered"),
                   {{QStringLiteral("fromIndex"), move->from}, {QStringLiteral("toIndex"), move->to}});
}

QString TodoApp::exportData()
{
    const QString startPath = QDir::homePath() + QStringLiteral("/Quillet待办-")
        + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".json");
    const QString path = m_fileChooser->saveFileName(QStringLiteral("导出数据"), startPath, PackageFilter);
    if (path.isEmpty())
        return QStringLiteral("已取消导出");
    if (!writeFileAtomically(path, DataPackage::encode(m_notes)))
        return QStringLiteral("导出失败");
    trackEvent(QStringLiteral("data_exported"), FeatureClick, QStringLiteral("data"), {}, 0);
    return QStringLiteral("数据导出成功");
}

QString TodoApp::importData()
{
    const QString path = m_fileChooser->openFileName(QStringLiteral("导入数据"), QDir::homePath(), PackageFilter);
    if (path.isEmpty())
        return QStringLiteral("已取消导入");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("导入失败");
    // Decoding comes before the backup and the swap, so a malformed package leaves memory and disk
    // as they were.
    const std::optional<QJsonArray> notes = DataPackage::decode(file.readAll());
    if (!notes)
        return QStringLiteral("数据包格式不正确");
    if (!keepNotesBeforeImport())
        return QStringLiteral("导入失败");

    // Needed when the save fails: memory goes back to the old notes, and as no signal has been
    // emitted yet, no listener was told of the imported ones.
    const QJsonArray previousNotes = m_notes;
    m_notes = *notes;
    if (!saveNotes()) {
        m_notes = previousNotes;
        return QStringLiteral("导入失败");
    }
    Q_EMIT notesChanged();
    // An empty id reaches every live controller, since any note may have changed.
    refreshNoteControllers(QString());
    trackEvent(QStringLiteral("data_imported"),
               FeatureClick,
               QStringLiteral("data"),
               {{QStringLiteral("noteCount"), static_cast<int>(m_notes.size())}},
               0);
    return QStringLiteral("数据导入成功");
}

bool TodoApp::keepNotesBeforeImport()
{
    // An import replaces every note; a copy of the notes it replaces lets a wrong package be undone.
    const QString stem = storageFilePath(QStringLiteral("notes.before-import-"))
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // A taken name gets a counter that starts at 2, giving stem.json, stem-2.json, stem-3.json, so
    // an earlier copy is not overwritten.
    QString target = stem + QStringLiteral(".json");
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".json");
    m_files.ensureFolder();
    // The result decides whether the import goes on. The content is the bare note array, not the
    // output of DataPackage::encode.
    return writeFileAtomically(target, QJsonDocument(m_notes).toJson(QJsonDocument::Indented));
}
