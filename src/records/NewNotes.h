#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>

#include <functional>

// Rules for notes made through the app: their record, default title and which note is newest.
namespace NewNotes {

// A new note may be created only while fewer notes than this exist.
constexpr int NoteLimit = 999;

// "yyyy/MM/dd(周X)" for `today`, or with " 1" … " 999" appended when the title is taken.
QString defaultNoteTitle(const QDate &today, const QJsonArray &notes);

// An empty note record; with `discardIfEmptyOnHide` it carries the markers that make hiding
// it while still empty delete it.
QJsonObject noteRecord(const QString &id, const QString &title, const QPoint &position, bool discardIfEmptyOnHide);

// The id of the most recently created note (by "createdDate", else "updatedDate"); empty when
// there is none. On equal dates the earlier note in the array wins.
QString latestNoteId(const QJsonArray &notes);

// The id of the most recently created note (by "createdDate" alone) among those for which
// `isShown` holds; empty when there is none. On equal dates the earlier note wins.
QString latestShownNoteId(const QJsonArray &notes, const std::function<bool(const QString &)> &isShown);

} // namespace NewNotes
