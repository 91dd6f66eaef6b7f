#include "TodoRowsModel.h"

#include "records/NoteRecords.h"
#include "records/Priorities.h"
#include "store/NotesStore.h"

#include <QSet>

#include <algorithm>

namespace {

// Whether the row at `index` of `rows` has the id `id`.
template<typename Rows> bool idAt(const Rows &rows, qsizetype index, const QString &id)
{
    return index >= 0 && index < static_cast<qsizetype>(rows.size()) && rows[index].id == id;
}

// Linear search from `from` onwards, giving the first match or -1. A `from` past the end is
// allowed and finds nothing, which follow() relies on when it searches from i + 1 at the last row;
// a negative one would read out of bounds.
template<typename Rows> qsizetype indexFrom(const Rows &rows, const QString &id, qsizetype from)
{
    for (qsizetype i = from; i < static_cast<qsizetype>(rows.size()); ++i) {
        if (rows[i].id == id)
            return i;
    }
    return -1;
}

} // namespace

// readRows() already runs in the initialiser list. That works because m_notes and m_noteId are
// declared before m_rows and so are set by then; keep that order in the header.
TodoRowsModel::TodoRowsModel(NotesStore &notes, const QString &noteId, QObject *parent)
    : QAbstractListModel(parent)
    , m_notes(notes)
    , m_noteId(noteId)
    , m_rows(readRows())
{
    updateCounts();
    connect(&m_notes, &NotesStore::notesChanged, this, [this](const QString &changedId) {
        // An empty id names no note in particular: several changed, or all were replaced.
        if (changedId.isEmpty() || changedId == m_noteId)
            follow(readRows());
    });
}

int TodoRowsModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children: Qt asks with an invalid parent for the top level, and a valid one
    // must give 0.
    return parent.isValid() ? 0 : count();
}

QVariant TodoRowsModel::data(const QModelIndex &index, int role) const
{
    // checkIndex() also rejects indexes of another model and rows out of range, so the unchecked
    // vector access below stays within bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case TodoIdRole:
        return row.id;
    case TextRole:
        return row.text;
    case CompletedRole:
        return row.completed;
    case PriorityRole:
        return row.priority;
    case HasColourRole:
        return Priorities::hasColour(row.priority);
    default:
        return {};
    }
}

QHash<int, QByteArray> TodoRowsModel::roleNames() const
{
    return {
        {TodoIdRole, "todoId"},
        {TextRole, "text"},
        {CompletedRole, "completed"},
        {PriorityRole, "priority"},
        {HasColourRole, "hasColour"},
    };
}

// The new id must be stored before readRows(), which reads m_noteId. Both happen inside the reset,
// so that no view asks for rows while the old and new ones are being exchanged.
void TodoRowsModel::setNoteId(const QString &noteId)
{
    if (noteId == m_noteId)
        return;
    beginResetModel();
    m_noteId = noteId;
    m_rows = readRows();
    endResetModel();
    Q_EMIT noteIdChanged();
    updateCounts();
}

int TodoRowsModel::indexOf(const QString &todoId) const
{
    return static_cast<int>(indexFrom(m_rows, todoId, 0));
}

QVariantMap TodoRowsModel::get(int row) const
{
    if (row < 0 || row >= count())
        return {};
    const Row &entry = m_rows[static_cast<size_t>(row)];
    return {
        {QStringLiteral("todoId"), entry.id},
        {QStringLiteral("text"), entry.text},
        {QStringLiteral("completed"), entry.completed},
        {QStringLiteral("priority"), entry.priority},
        {QStringLiteral("hasColour"), Priorities::hasColour(entry.priority)},
    };
}

std::vector<TodoRowsModel::Row> TodoRowsModel::readRows() const
{
    std::vector<Row> rows;
    if (m_noteId.isEmpty())
        return rows;
    const QJsonArray todos = m_notes.noteById(m_noteId).value(QLatin1String("todos")).toArray();
    rows.reserve(static_cast<size_t>(todos.size()));
    for (const QJsonValue &todo : NoteRecords::displayOrderedTodos(todos)) {
        const QVariantMap entry = NoteRecords::todoEntry(todo.toObject());
        rows.push_back({entry.value(QStringLiteral("id")).toString(),
                        entry.value(QStringLiteral("text")).toString(),
                        entry.value(QStringLiteral("completed")).toBool(),
                        entry.value(QStringLiteral("priority")).toString()});
    }
    return rows;
}

// Works in passes whose order matters: rows no longer wanted go first, then each position from the
// top gets its wanted id, then surplus rows at the end go, and only then are fields compared,
// because by that time row i and wanted[i] have the same id.
void TodoRowsModel::follow(const std::vector<Row> &wanted)
{
    QSet<QString> wantedIds;
    for (const Row &row : wanted)
        wantedIds.insert(row.id);
    const bool shares
        = std::any_of(m_rows.begin(), m_rows.end(), [&](const Row &row) { return wantedIds.contains(row.id); });
    // A note that shares no todo with the rows shown (replaced as a whole) is shown anew.
    if (!shares && !m_rows.empty())
        removeRun(0, count() - 1);

    // Runs backwards so that a removal doesn't shift the rows still to be checked. Neighbours go
    // in one removal: with B and C unwanted in A, B, C, D, `last` stops at 2, `first` falls to 1,
    // and rows 1 to 2 are removed together.
    for (qsizetype last = count() - 1; last >= 0; --last) {
        if (wantedIds.contains(m_rows[last].id))
            continue;
        qsizetype first = last;
        while (first > 0 && !wantedIds.contains(m_rows[first - 1].id))
            --first;
        removeRun(first, last);
        last = first;
    }

    const qsizetype wantedCount = static_cast<qsizetype>(wanted.size());
    // Before each turn, rows 0 to i - 1 already carry the wanted ids, so searches for a row to
    // bring up need only look below i.
    for (qsizetype i = 0; i < wantedCount; ++i) {
        const QString &id = wanted[i].id;
        if (idAt(m_rows, i, id))
            continue;
        const qsizetype from = indexFrom(m_rows, id, i + 1);
        if (from < 0) {
            // New todos next to each other come in one insertion.
            qsizetype end = i + 1;
            // The run ends at the first wanted id that is still among the rows from i on. Rows A,
            // B with A, X, Y, B wanted: at i = 1 X is missing, so is Y, B is found, and rows 1 to
            // 2 are inserted at once.
            while (end < wantedCount && indexFrom(m_rows, wanted[end].id, i) < 0)
                ++end;
            beginInsertRows({}, static_cast<int>(i), static_cast<int>(end - 1));
            m_rows.insert(m_rows.begin() + i, wanted.begin() + i, wanted.begin() + end);
            endInsertRows();
            // The loop's own increment then goes on at `end`, the first position not filled here.
            i = end - 1;
            continue;
        }
        // When the row here belongs further down (a ticked todo), it moves, not all the others.
        const qsizetype leavingTo = from == i + 1 ? indexFrom(wanted, m_rows[i].id, 0) : -1;
        if (leavingTo > i)
            moveRow(i, std::min<qsizetype>(count() - 1, leavingTo));
        else
            moveRow(from, i);
    }
    // Rows of todos that share an id with an earlier one.
    if (count() > wantedCount)
        removeRun(wantedCount, count() - 1);

    for (qsizetype i = 0; i < wantedCount; ++i)
        updateRoles(i, wanted[i]);
    updateCounts();
}

// Both ends are inclusive, as Qt counts them, while erase() wants the end after the last row,
// hence the + 1. Callers pass first <= last.
void TodoRowsModel::removeRun(qsizetype first, qsizetype last)
{
    beginRemoveRows({}, static_cast<int>(first), static_cast<int>(last));
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
    endRemoveRows();
}

void TodoRowsModel::moveRow(qsizetype from, qsizetype to)
{
    if (from == to)
        return;
    // Qt names the place before which the row goes, counted before the move.
    const qsizetype destination = to > from ? to + 1 : to;
    beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {}, static_cast<int>(destination));
    Row row = std::move(m_rows[from]);
    m_rows.erase(m_rows.begin() + from);
    // `to` is the index after the move, so it needs no correction once the row has been erased,
    // unlike `destination`: moving 0 to 2 announces 3 but inserts at 2.
    m_rows.insert(m_rows.begin() + to, std::move(row));
    endMoveRows();
}

void TodoRowsModel::updateRoles(qsizetype row, const Row &wanted)
{
    Row &shown = m_rows[row];
    QList<int> roles;
    if (shown.text != wanted.text) {
        shown.text = wanted.text;
        roles << TextRole;
    }
    if (shown.completed != wanted.completed) {
        shown.completed = wanted.completed;
        roles << CompletedRole;
    }
    if (shown.priority != wanted.priority) {
        // Compared before the priority is overwritten. The colour flag is derived from the
        // priority, so it is announced only when it flips, not when one coloured priority replaces
        // another.
        if (Priorities::hasColour(shown.priority) != Priorities::hasColour(wanted.priority))
            roles << HasColourRole;
        shown.priority = wanted.priority;
        roles << PriorityRole;
    }
    if (roles.isEmpty())
        return;
    const QModelIndex changed = index(static_cast<int>(row));
    Q_EMIT dataChanged(changed, changed, roles);
}

void TodoRowsModel::updateCounts()
{
    int openRows = 0;
    int completed = 0;
    int total = 0;
    int priority = 0;
    for (const Row &row : m_rows) {
        if (!row.completed)
            ++openRows;
        if (row.text.trimmed().isEmpty())
            continue;
        ++total;
        if (row.completed)
            ++completed;
        else if (Priorities::hasColour(row.priority))
            ++priority;
    }
    // The row count is compared too because a blank completed row changes none of the four
    // counters, yet `count` has changed and shares this signal.
    if (openRows == m_openRows && completed == m_completed && total == m_total && priority == m_priority
        && static_cast<int>(m_rows.size()) == m_shownCount)
        return;
    m_openRows = openRows;
    m_completed = completed;
    m_total = total;
    m_priority = priority;
    m_shownCount = static_cast<int>(m_rows.size());
    Q_EMIT countsChanged();
}
