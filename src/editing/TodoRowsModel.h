#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariantMap>

#include <vector>

class NotesStore;

// One note's todo rows, in display order (open todos first, then completed ones, each group in
// stored order), for the list views of both windows. It follows every change of the note in
// the store by todo id: rows that stay are moved, never rebuilt, and only the roles that
// changed are announced, so a row's delegate, its editor and its focus survive a change made
// anywhere else. The editor of the row being typed in is left alone: the typing pause stores
// the text the editor holds, and a text equal to the editor's is not shown again.
//
// Counts, the one rule for every footer, progress bar and priority count: a todo counts when
// it has text; a blank row is the input row, not a todo. `completedCount` and `totalCount` are
// "done of all", `priorityCount` counts the open todos that carry a colour priority.
class TodoRowsModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString noteId READ noteId WRITE setNoteId NOTIFY noteIdChanged)
    Q_PROPERTY(int count READ count NOTIFY countsChanged)
    Q_PROPERTY(int openRowCount READ openRowCount NOTIFY countsChanged)
    Q_PROPERTY(int completedCount READ completedCount NOTIFY countsChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY countsChanged)
    Q_PROPERTY(int priorityCount READ priorityCount NOTIFY countsChanged)

public:
    enum Role {
        TodoIdRole = Qt::UserRole + 1,
        TextRole,
        CompletedRole,
        PriorityRole,
        HasColourRole,
    };

    // The rows of note `noteId` (none for an empty id), read from `notes` and kept in step.
    explicit TodoRowsModel(NotesStore &notes, const QString &noteId = {}, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString noteId() const { return m_noteId; }
    // Shows another note: every row is made anew, even where todo ids happen to match.
    void setNoteId(const QString &noteId);

    int count() const { return static_cast<int>(m_rows.size()); }
    // Rows not completed, blank ones included: the rows a drag can reorder.
    int openRowCount() const { return m_openRows; }
    int completedCount() const { return m_completed; }
    int totalCount() const { return m_total; }
    int priorityCount() const { return m_priority; }

    // The row of the todo, or -1.
    Q_INVOKABLE int indexOf(const QString &todoId) const;
    // A row's roles by name, empty outside the rows.
    Q_INVOKABLE QVariantMap get(int row) const;

Q_SIGNALS:
    void noteIdChanged();
    void countsChanged();

private:
    struct Row
    {
        QString id;
        QString text;
        bool completed = false;
        QString priority;
    };

    std::vector<Row> readRows() const;
    // Brings the rows in step with `wanted` by id.
    void follow(const std::vector<Row> &wanted);
    void removeRun(qsizetype first, qsizetype last);
    // Moves row `from` so that it ends up at `to`.
    void moveRow(qsizetype from, qsizetype to);
    void updateRoles(qsizetype row, const Row &wanted);
    void updateCounts();

    NotesStore &m_notes;
    QString m_noteId;
    std::vector<Row> m_rows;
    int m_openRows = 0;
    int m_completed = 0;
    int m_total = 0;
    int m_priority = 0;
    int m_shownCount = 0; // the row count last announced
};
