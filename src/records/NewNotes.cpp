/*
 * Builds the record and default title of a new note and finds the newest note in a list. The
 * functions work only on the arrays passed to them and keep no state about notes. Both searches
 * compare dates as text, which follows time order because ISO dates put the largest unit first.
 */
#include "NewNotes.h"

#include "NoteRecords.h"

#include <QSet>

namespace NewNotes {

QString defaultNoteTitle(const QDate &today, const QJsonArray &notes)
{
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, hence the minus one: 2024-06-10 is a
    // Monday and gives "2024/06/10(周一)".
    static const QString weekdays = QStringLiteral("一二三四五六日");
    const QString base = today.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("(周")
        + weekdays.at(today.dayOfWeek() - 1) + QLatin1Char(')');

    QSet<QString> titles;
    for (const QJsonValue &note : notes)
        titles.insert(NoteRecords::fieldText(note.toObject().value(QLatin1String("title"))));
    if (!titles.contains(base))
        return base;
    // The plain title and its 999 numbered forms can only all be taken by 1000 notes, so below
    // NoteLimit a free one is found.
    for (int n = 1; n <= NoteLimit; ++n) {
        const QString candidate = QStringLiteral("%1 %2").arg(base).arg(n);
        if (!titles.contains(candidate))
            return candidate;
    }
    return base;
}

QJsonObject noteRecord(const QString &id, const QString &title, const QPoint &position, bool discardIfEmptyOnHide)
{
    const QString now = NoteRecords::currentDateText();
    QJsonObject note {
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("todos"), QJsonArray()},
        {QStringLiteral("position"),
         QJsonObject {{QStringLiteral("x"), position.x()}, {QStringLiteral("y"), position.y()}}},
        {QStringLiteral("size"),
         QJsonObject {{QStringLiteral("width"), NoteRecords::DefaultNoteWidth},
                      {QStringLiteral("height"), NoteRecords::DefaultNoteHeight}}},
        {QStringLiteral("visible"), true},
        {QStringLiteral("windowLayer"), NoteRecords::NormalLayer},
        {QStringLiteral("createdDate"), now},
        {QStringLiteral("updatedDate"), now},
    };
    if (discardIfEmptyOnHide) {
        note.insert(QStringLiteral("discardIfEmptyOnHide"), true);
        // The initial title is kept beside the flag, so a later title can be compared with the one
        // the note started with.
        note.insert(QStringLiteral("discardIfEmptyOnHideTitle"), title);
    }
    return note;
}

QString latestNoteId(const QJsonArray &notes)
{
    QString latestId;
    QString latestKey;
    for (const QJsonValue &value : notes) {
        const QJsonObject note = value.toObject();
        const QString id = NoteRecords::fieldText(note.value(QLatin1String("id")));
        if (id.isEmpty())
            continue;
        QString key = NoteRecords::fieldText(note.value(QLatin1String("createdDate")));
        if (key.isEmpty())
            key = NoteRecords::fieldText(note.value(QLatin1String("updatedDate")));
        // The first note with an id is taken even if its key is empty; after that only a strictly
        // greater key wins, which keeps the earlier note on a tie.
        if (latestId.isEmpty() || key > latestKey) {
            latestId = id;
            latestKey = key;
        }
    }
    return latestId;
}

QString latestShownNoteId(const QJsonArray &notes, const std::function<bool(const QString &)> &isShown)
{
    QString latestId;
    QString latestKey;
    for (const QJsonValue &value : notes) {
        const QJsonObject note = value.toObject();
        const QString id = NoteRecords::fieldText(note.value(QLatin1String("id")));
        // An empty id is skipped before isShown is asked.
        if (id.isEmpty() || !isShown(id))
            continue;
        const QString key = NoteRecords::fieldText(note.value(QLatin1String("createdDate")));
        // A note without "createdDate" has an empty key here, so it loses to any dated note.
        if (latestId.isEmpty() || key > latestKey) {
            latestId = id;
            latestKey = key;
        }
    }
    return latestId;
}

} // namespace NewNotes
