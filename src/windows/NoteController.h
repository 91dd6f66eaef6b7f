#pragma once

#include "editing/DeletedTodos.h"
#include "editing/TodoRowsModel.h"

#include <QJsonArray>
#include <QObject>

#include <functional>

class NoteWindowActions;
class NotesStore;

// The object behind one note window ("noteController"): the note's title, dates, counts and
// todos in display order, edited by display index. It keeps no copy of the note.
class NoteController final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString noteId READ noteId CONSTANT)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY noteChanged)
    Q_PROPERTY(QString createdDateText READ createdDateText NOTIFY noteChanged)
    Q_PROPERTY(QJsonArray todos READ todos NOTIFY noteChanged)
    Q_PROPERTY(TodoRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(int completedCount READ completedCount NOTIFY countsChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY countsChanged)
    Q_PROPERTY(QString windowLayer READ windowLayer NOTIFY noteChanged)
    Q_PROPERTY(QString summaryTemplate READ summaryTemplate WRITE setSummaryTemplate NOTIFY summaryTemplateChanged)

public:
    // The controller of note `noteId`, reading and writing through `notes`; `actions` hides the
    // window and changes its layer.
    NoteController(NotesStore &notes, NoteWindowActions &actions, const QString &noteId, QObject *parent = nullptr);

    QString noteId() const { return m_noteId; }
    // The note's title; empty when the note is missing.
    QString title() const;
    // Sets the title: trimmed, or "未命名待办" when blank.
    void setTitle(const QString &title);
    // The creation date as year/month/day without leading zeros, e.g. 2024/6/1.
    QString createdDateText() const;
    // One map per todo in display order: id, text, completed, priority. A JSON array reaches
    // QML as a plain array, read once; a variant list would be a live view that reads the whole
    // note again for every element the scene touches.
    QJsonArray todos() const;
    // The same rows as a model that follows the note, for the scene's list.
    TodoRowsModel *rows() { return &m_rows; }
    // Completed todos with a text, as the rows count them.
    int completedCount() const { return m_rows.completedCount(); }
    // Todos with a text.
    int totalCount() const { return m_rows.totalCount(); }
    // "top", "bottom" or "normal".
    QString windowLayer() const;
    // The note summary template, shared by all notes.
    QString summaryTemplate() const;
    // Stores the note summary template; a blank text stores the default.
    void setSummaryTemplate(const QString &text);

    // Tells the scene to read the note again.
    Q_INVOKABLE void refresh();
    // Adds a blank row after display row `afterIndex`, or at the end; returns its id.
    Q_INVOKABLE QString addTodo(int afterIndex = -1);
    // Adds a blank input row to a note without todos; returns its id, or empty.
    Q_INVOKABLE QString ensureTodoInput();
    // Stores the text as typed, while the row is being edited.
    Q_INVOKABLE void updateTodoText(int index, const QString &text);
    // The title and a todo's text as they are being typed: written once the typing pauses,
    // without a commit.
    Q_INVOKABLE void draftTitle(const QString &text);
    Q_INVOKABLE void draftTodoText(const QString &todoId, const QString &text);
    // Stores the trimmed text, or removes a blank row (keeping one input row).
    Q_INVOKABLE void commitTodoText(int index, const QString &text);
    // Commits the row and adds a blank row after it; returns the id of the row to focus, or empty.
    Q_INVOKABLE QString commitTodoTextAndAddNext(int index, const QString &text);
    Q_INVOKABLE void toggleTodo(int index);
    // Removes the row, keeping one input row.
    Q_INVOKABLE void deleteTodo(int index);
    // Brings back the todo deleted last through this controller, each deletion once; returns its
    // id, or empty when there is none.
    Q_INVOKABLE QString undoDelete();
    Q_INVOKABLE void setPriority(int index, const QString &priority);
    // Moves a display row to another display row.
    Q_INVOKABLE void moveTodo(int from, int to);
    // Moves an open todo within the open rows.
    Q_INVOKABLE void moveTodoById(const QString &todoId, int toDisplayIndex);
    // Hides the note's window (a fresh empty note is deleted instead).
    Q_INVOKABLE void hide();
    // Moves the note to its next window layer.
    Q_INVOKABLE void cycleWindowLayer();
    // Hands the note's summary to the assistant; returns the message to show.
    Q_INVOKABLE QString summarizeToday();
    // Puts the built-in note summary template back.
    Q_INVOKABLE void resetSummaryTemplate();

Q_SIGNALS:
    void noteChanged();
    // The counts changed; they follow the rows, which follow the store.
    void countsChanged();
    void summaryTemplateChanged();

private:
    QJsonObject note() const;
    QJsonArray storedTodos() const;
    void writeBack(const QJsonArray &todos);
    // Runs `edit` on the todos and the stored index of display row `index`, then writes back.
    // Does nothing when the index names no row.
    void editRow(int index, const std::function<void(QJsonArray &todos, qsizetype storedIndex)> &edit);
    // The same for an edit that finishes the row's typing: its draft is dropped.
    void finishRow(int index, const std::function<void(QJsonArray &todos, qsizetype storedIndex)> &edit);
    // Removes the todo at stored `storedIndex`, remembering it for undoDelete.
    void removeRow(QJsonArray &todos, qsizetype storedIndex);

    NotesStore &m_notes;
    NoteWindowActions &m_actions;
    const QString m_noteId;
    DeletedTodos m_deleted;
    TodoRowsModel m_rows;
};
