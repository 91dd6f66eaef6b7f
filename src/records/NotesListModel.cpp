/*
 * Presents the stored notes that match the search term as list rows and turns later changes into
 * row signals. Nothing is computed until a first read calls ensureBuilt(), which has rebuild()
 * sort the notes into m_sorted and matchingIds() fill m_rowIds. From then on refresh() and
 * setSearchTerm() hand a new id list to showRows(), and rowChanges() works out the steps from the
 * old rows. Rows hold note ids alone; entries are looked up through m_sortedIndex, so m_sorted
 * must be current before rows are announced.
 */
#include "NotesListModel.h"

#include "NoteRecords.h"

#include <QSet>

#include <algorithm>

namespace {

// More separate changes than this are shown as one reset: each change costs the view a pass
// over its rows, and a reset costs one.
constexpr int MostRowChanges = 32;

// One step of a change. `row` counts in the list as the earlier steps left it, so the steps must
// be applied in order.
struct RowChange
{
    qsizetype row;
    qsizetype removed; // rows removed at `row`
    QStringList inserted; // rows inserted at `row`, after the removal
};

// The removals and insertions that turn `rows` into `ids`, keeping every row that stays in
// the same order. Rows are removed in runs and added in runs, from the top down.
std::vector<RowChange> rowChanges(QStringList rows, const QStringList &ids)
{
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    std::vector<RowChange> changes;
    qsizetype row = 0;
    qsizetype next = 0;
    // From rows a, b, c, d to ids a, x, c, d this yields {1, 1, {}} and {1, 0, {x}}. A note that
    // moves up is inserted first and its old row dropped later: from a, b, c to c, a, b, c goes in
    // at 0 and then row 3 is removed.
    while (next < ids.size()) {
        qsizetype stale = row;
        while (stale < rows.size() && !wanted.contains(rows.at(stale)))
            ++stale;
        if (stale > row) {
            changes.push_back({row, stale - row, {}});
            rows.remove(row, stale - row);
        }
        if (row < rows.size() && rows.at(row) == ids.at(next)) {
            ++row;
            ++next;
            continue;
        }
        // The notes before the next one that has this row go in ahead of it, at once.
        const QString following = row < rows.size() ? rows.at(row) : QString();
        QStringList added;
        // The first id differs from `following` here, so at least one is taken and the outer loop
        // advances. Past the last row, all remaining ids are taken.
        while (next < ids.size() && (row >= rows.size() || ids.at(next) != following))
            added.append(ids.at(next++));
        for (qsizetype i = 0; i < added.size(); ++i)
            rows.insert(row + i, added.at(i));
        changes.push_back({row, 0, added});
        row += added.size();
    }
    if (row < rows.size())
        changes.push_back({row, rows.size() - row, {}});
    return changes;
}

} // namespace

NotesListModel::NotesListModel(Notes notes, NotesList::WindowVisible windowVisible, QObject *parent)
    : QAbstractListModel(parent)
    , m_notes(std::move(notes))
    , m_windowVisible(std::move(windowVisible))
{ }

int NotesListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    ensureBuilt();
    return static_cast<int>(m_rowIds.size());
}

QVariant NotesListModel::data(const QModelIndex &index, int role) const
{
    // checkIndex() calls rowCount(), which builds the list if needed, so the row is within
    // m_rowIds below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString &noteId = m_rowIds.at(index.row());
    switch (role) {
    case NoteIdRole:
        return noteId;
    case EntryRole:
        return entryFor(noteId);
    }
    return {};
}

QHash<int, QByteArray> NotesListModel::roleNames() const
{
    return {{NoteIdRole, QByteArrayLiteral("noteId")}, {EntryRole, QByteArrayLiteral("entry")}};
}

int NotesListModel::count() const
{
    return rowCount();
}

void NotesListModel::setSearchTerm(const QString &term)
{
    if (term == m_searchTerm)
        return;
    m_searchTerm = term;
    Q_EMIT searchTermChanged();
    // Before the first read there are no rows to update; the first build filters by the term
    // stored above.
    if (m_built)
        showRows(matchingIds());
}

int NotesListModel::indexOfNote(const QString &noteId) const
{
    ensureBuilt();
    return static_cast<int>(m_rowIds.indexOf(noteId));
}

QString NotesListModel::noteIdAt(int row) const
{
    ensureBuilt();
    return row >= 0 && row < m_rowIds.size() ? m_rowIds.at(row) : QString();
}

QVariant NotesListModel::entryFor(const QString &noteId) const
{
    ensureBuilt();
    const Entry *entry = entryOf(noteId);
    // Reaches QML as null, where an empty QVariant would arrive as undefined.
    if (!entry)
        return QVariant::fromValue(nullptr);
    return NotesList::entry(entry->note, m_windowVisible(entry->id));
}

void NotesListModel::refresh()
{
    if (!m_built || m_source == m_notes())
        return;
    rebuild();
    showRows(matchingIds());
    // A note that kept its row may have new content, which showRows() does not report, so
    // EntryRole is announced for the whole list.
    if (!m_rowIds.isEmpty())
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_rowIds.size()) - 1), {EntryRole});
}

void NotesListModel::ensureBuilt() const
{
    if (m_built)
        return;
    // Nothing has read the rows before, so nothing needs to hear of them.
    auto *self = const_cast<NotesListModel *>(this);
    self->rebuild();
    self->m_rowIds = self->matchingIds();
    self->m_built = true;
}

void NotesListModel::rebuild()
{
    const QJsonArray notes = m_notes();
    std::vector<Entry> sorted;
    sorted.reserve(static_cast<size_t>(notes.size()));
    for (const QJsonValue &value : notes) {
        const QJsonObject note = value.toObject();
        const QString id = NoteRecords::fieldText(note.value(QLatin1String("id")));
        // Looks in the old m_sorted, which must therefore stay in place until the loop ends. A
        // copied entry brings its lower-cased texts along.
        const Entry *kept = entryOf(id);
        // Unchanged notes share their data with the kept copy, which makes the comparison cheap.
        if (kept && kept->note == note)
            sorted.push_back(*kept);
        else
            sorted.push_back({note, id, NotesList::creationKey(note), std::nullopt});
    }
    // Notes with equal keys keep their store order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry &a, const Entry &b) { return a.key > b.key; });
    m_sorted = std::move(sorted);
    m_sortedIndex.clear();
    m_sortedIndex.reserve(static_cast<qsizetype>(m_sorted.size()));
    // Runs backwards so that the first of several entries with one id wins: for ids a, b, a the
    // index ends with a at 0, not 2.
    for (qsizetype i = static_cast<qsizetype>(m_sorted.size()) - 1; i >= 0; --i)
        m_sortedIndex.insert(m_sorted[static_cast<size_t>(i)].id, i);
    m_source = notes;
}

bool NotesListModel::matches(Entry &entry) const
{
    // Cached inside m_sorted from this const method, hence the mutable member; rebuild() starts a
    // changed note without the texts.
    if (!entry.lowerTexts)
        entry.lowerTexts = NotesList::lowerSearchTexts(entry.note);
    return NotesList::textsMatch(*entry.lowerTexts, m_searchTerm);
}

QStringList NotesListModel::matchingIds() const
{
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(m_sorted.size()));
    const bool everyNote = m_searchTerm.isEmpty();
    for (Entry &entry : m_sorted) {
        if (everyNote || matches(entry))
            ids.append(entry.id);
    }
    return ids;
}

void NotesListModel::showRows(const QStringList &ids)
{
    const qsizetype before = m_rowIds.size();
    const std::vector<RowChange> changes = rowChanges(m_rowIds, ids);
    if (changes.size() > MostRowChanges) {
        beginResetModel();
        m_rowIds = ids;
        endResetModel();
    } else {
        // The last row announced is inclusive: 2 rows removed at 3 are reported as 3 to 4.
        // m_rowIds has to change between the begin and end calls, because views read the count on
        // both sides.
        for (const RowChange &change : changes) {
            if (change.removed > 0) {
                beginRemoveRows({}, static_cast<int>(change.row), static_cast<int>(change.row + change.removed - 1));
                m_rowIds.remove(change.row, change.removed);
                endRemoveRows();
            }
            if (!change.inserted.isEmpty()) {
                beginInsertRows(
                    {}, static_cast<int>(change.row), static_cast<int>(change.row + change.inserted.size() - 1));
                for (qsizetype i = 0; i < change.inserted.size(); ++i)
                    m_rowIds.insert(change.row + i, change.inserted.at(i));
                endInsertRows();
            }
        }
    }
    if (m_rowIds.size() != before)
        Q_EMIT countChanged();
}

const NotesListModel::Entry *NotesListModel::entryOf(const QString &noteId) const
{
    const auto found = m_sortedIndex.constFind(noteId);
    return found == m_sortedIndex.cend() ? nullptr : &m_sorted[static_cast<size_t>(found.value())];
}
