#pragma once

#include <QJsonArray>
#include <QVariantList>

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <vector>

// The main window's view of the store: one entry per note, newest created first.
namespace NotesList {

// Creation key: "createdDate", or "updatedDate" when that is empty.
QString creationKey(const QJsonObject &note);
// Display date: "updatedDate", or "createdDate" when that is empty.
QString displayDate(const QJsonObject &note);

// Tells whether a note's desktop window is showing, by note id.
using WindowVisible = std::function<bool(const QString &)>;

// One note's entry, "visible" as given.
QVariantMap entry(const QJsonObject &note, bool visible);

// The note's title and todo texts, lower-cased, as the search looks at them.
QStringList lowerSearchTexts(const QJsonObject &note);
// Whether a search term finds a note, given its lower-cased texts: the term, lower-cased but
// not trimmed, occurs in the title or in one of the todo texts. An empty term finds every note.
bool textsMatch(const QStringList &lowerTexts, const QString &term);

// Builds the list entries.
QVariantList build(const QJsonArray &notes, const WindowVisible &windowVisible);

// Reads the list again and again, as the main window does several times per change. It keeps
// each note's entry until that note changes, so a read of unchanged notes costs a copy of the
// list; "visible" is still asked of the windows at every read. Returns what build() returns.
class Reader final
{
public:
    QVariantList read(const QJsonArray &notes, const WindowVisible &windowVisible);

private:
    struct Entry
    {
        QJsonObject note;
        QString id;
        QString key;
        QVariantMap map; // with "visible" false
    };

    void rebuild(const QJsonArray &notes);

    QJsonArray m_notes; // what m_sorted was made from
    bool m_built = false;
    std::vector<Entry> m_sorted;
};

} // namespace NotesList
