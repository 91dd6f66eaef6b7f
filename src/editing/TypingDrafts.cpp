#include "TypingDrafts.h"

#include "NotePatch.h"
#include "records/NoteRecords.h"
#include "records/TodoEdits.h"
#include "store/NotesStore.h"

#include <QJsonArray>

#include <utility>

namespace {

const QString TodosKey = QStringLiteral("todos");

} // namespace

TypingDrafts::TypingDrafts(NotesStore &notes, QObject *parent)
    : QObject(parent)
    , m_notes(notes)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(PauseMs);
    connect(&m_pause, &QTimer::timeout, this, &TypingDrafts::flush);
}

void TypingDrafts::typed()
{
    // Starting a running timer restarts it: keystrokes at 0 and 600 ms lead to one write at 1600
    // ms.
    m_pause.start();
}

void TypingDrafts::setTitle(const QString &noteId, const QString &text)
{
    if (noteId.isEmpty())
        return;
    m_drafts[noteId].title = text;
    typed();
}

void TypingDrafts::setTodoText(const QString &noteId, const QString &todoId, const QString &text)
{
    if (noteId.isEmpty() || todoId.isEmpty())
        return;
    m_drafts[noteId].todoTexts.insert(todoId, text);
    typed();
}

void TypingDrafts::discardTitle(const QString &noteId)
{
    const auto it = m_drafts.find(noteId);
    if (it == m_drafts.end())
        return;
    it->title.reset();
    if (it->todoTexts.isEmpty())
        m_drafts.erase(it);
}

void TypingDrafts::discardTodoText(const QString &noteId, const QString &todoId)
{
    const auto it = m_drafts.find(noteId);
    if (it == m_drafts.end())
        return;
    // Removing an unknown id does nothing. The entry must survive while a title draft is left in
    // it.
    it->todoTexts.remove(todoId);
    if (it->todoTexts.isEmpty() && !it->title)
        m_drafts.erase(it);
}

void TypingDrafts::flush()
{
    m_pause.stop();
    // Taken first: a write announces the change, and what hears of it may type again.
    const QHash<QString, NoteDraft> drafts = std::exchange(m_drafts, {});
    for (auto it = drafts.begin(); it != drafts.end(); ++it)
        write(it.key(), it.value());
}

void TypingDrafts::write(const QString &noteId, const NoteDraft &draft)
{
    const QJsonObject note = m_notes.noteById(noteId);
    if (note.isEmpty())
        return;
    QJsonObject fields;
    if (draft.title)
        fields.insert(QStringLiteral("title"), NoteRecords::normalizedTitle(*draft.title));
    if (!draft.todoTexts.isEmpty()) {
        QJsonArray todos = note.value(TodosKey).toArray();
        bool found = false;
        for (auto it = draft.todoTexts.begin(); it != draft.todoTexts.end(); ++it) {
            const qsizetype index = TodoEdits::indexOfId(todos, it.key());
            if (index < 0)
                continue;
            TodoEdits::setTodoField(todos, index, QStringLiteral("text"), it.value());
            found = true;
        }
        if (found)
            fields.insert(TodosKey, todos);
    }
    if (!fields.isEmpty())
        NotePatch::apply(m_notes, noteId, fields);
}
