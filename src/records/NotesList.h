#pragma once

#include <QJsonArray>
#include <QVariantList>

#include <QJsonObject>
#include <QString>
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
