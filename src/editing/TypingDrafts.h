#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class NotesStore;

// What is being typed into a note's title or todos before the edit is finished. Each keystroke
// replaces the field's draft; once the typing has paused for a second every draft is written
// to the store, so that a quit, a logout or a crash loses nothing. The editors are not touched:
// the stored text is the text they hold.
class TypingDrafts final : public QObject
{
    Q_OBJECT
public:
    // How long the typing pauses before the drafts are written.
    static constexpr int PauseMs = 1000;

    explicit TypingDrafts(NotesStore &notes, QObject *parent = nullptr);

    // The title as it is being typed; written trimmed, "未命名待办" when blank, as a commit does.
    void setTitle(const QString &noteId, const QString &text);
    // A todo's text as it is being typed; written as it is.
    void setTodoText(const QString &noteId, const QString &todoId, const QString &text);
    // Forgets a draft whose edit was finished: the commit writes instead, and a later write of
    // the draft would undo what the commit did (the trimming, a removal).
    void discardTitle(const QString &noteId);
    void discardTodoText(const QString &noteId, const QString &todoId);

    bool hasDrafts() const { return !m_drafts.isEmpty(); }
    // Writes every draft now, one write per note; notes and todos that are gone are skipped.
    void flush();

private:
    struct NoteDraft
    {
        std::optional<QString> title;
        QHash<QString, QString> todoTexts;
    };
    void typed();
    void write(const QString &noteId, const NoteDraft &draft);

    NotesStore &m_notes;
    QHash<QString, NoteDraft> m_drafts;
    QTimer m_pause;
};
