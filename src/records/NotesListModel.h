#pragma once

#include "NotesList.h"

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The main window's list of notes as a model for a lazy list view: the notes that match the
// search, newest created first. A view builds rows only for what it shows, and a change of the
// notes or of the search moves, adds and removes just the rows it concerns, so that a store of
// a hundred thousand notes neither copies itself into the scene nor rebuilds every row.
//
// The list is built the first time it is read and follows every change from then on.
class NotesListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString searchTerm READ searchTerm WRITE setSearchTerm NOTIFY searchTermChanged)

public:
    enum Role {
        NoteIdRole = Qt::UserRole + 1,
        // The note's entry of the notes list (see NotesList::entry).
        EntryRole,
    };

    using Notes = std::function<const QJsonArray &()>;

    NotesListModel(Notes notes, NotesList::WindowVisible windowVisible, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Rows: the notes that match the search.
    int count() const;
    QString searchTerm() const { return m_searchTerm; }
    void setSearchTerm(const QString &term);

    // The row of the note among those that match, or -1.
    Q_INVOKABLE int indexOfNote(const QString &noteId) const;
    // The note id of a row, or "" outside the rows.
    Q_INVOKABLE QString noteIdAt(int row) const;
    // The entry of any note, matching or not, read now; null when there is no such note.
    Q_INVOKABLE QVariant entryFor(const QString &noteId) const;

    // Takes in a change of the notes or of their windows.
    void refresh();

Q_SIGNALS:
    void countChanged();
    void searchTermChanged();

private:
    struct Entry
    {
        QJsonObject note;
        QString id;
        QString key;
        // The lower-cased title and todo texts, made when a search first needs them.
        std::optional<QStringList> lowerTexts;
    };

    void ensureBuilt() const;
    // Sorts the notes into m_sorted, keeping the entries of notes that did not change.
    void rebuild();
    bool matches(Entry &entry) const;
    QStringList matchingIds() const;
    // Brings the rows in step with `ids`, in as few moves as it takes.
    void showRows(const QStringList &ids);
    const Entry *entryOf(const QString &noteId) const;

    const Notes m_notes;
    const NotesList::WindowVisible m_windowVisible;
    QString m_searchTerm;
    bool m_built = false;
    QJsonArray m_source; // what m_sorted was made from
    mutable std::vector<Entry> m_sorted;
    QHash<QString, qsizetype> m_sortedIndex; // note id to its first entry
    QStringList m_rowIds;
};
