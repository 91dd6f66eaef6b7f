/*
 * Turns note records into the entries a list displays, newest created first, and supplies the
 * lower-case texts and the matching for a search. Reader keeps the sorted entries together with
 * the notes they were built from: read() rebuilds only when the notes differ, and rebuild() takes
 * over the entry of each note that has not changed. Window visibility is not part of what is kept;
 * it is asked for on every read, so showing or hiding a window needs no rebuild.
 */
#include "NotesList.h"

#include "NoteRecords.h"

#include <QHash>
#include <QJsonObject>

#include <algorithm>

namespace NotesList {

namespace {

// The title as the list shows it: "无标题" for a note without one.
QString entryTitle(const QJsonObject &note)
{
    const QJsonValue title = note.value(QLatin1String("title"));
    return title.isString() ? title.toString() : QStringLiteral("无标题");
}

} // namespace

QVariantMap entry(const QJsonObject &note, bool visible)
{
    const QJsonArray todos = note.value(QLatin1String("todos")).toArray();
    int completed = 0;
    for (const QJsonValue &todo : todos) {
        if (todo.toObject().value(QLatin1String("completed")) == QJsonValue(true))
            ++completed;
    }
    QVariantList todoEntries;
    for (const QJsonValue &todo : NoteRecords::displayOrderedTodos(todos))
        todoEntries.append(NoteRecords::todoEntry(todo.toObject()));

    const QJsonValue createdDate = note.value(QLatin1String("createdDate"));
    // The "updatedDate" of the entry is this display date, so a note that was never updated shows
    // its creation date there.
    const QString date = displayDate(note);
    return {
        {QStringLiteral("id"), NoteRecords::fieldText(note.value(QLatin1String("id")))},
        {QStringLiteral("title"), entryTitle(note)},
        {QStringLiteral("createdDate"), createdDate.isString() ? createdDate.toString() : QString()},
        {QStringLiteral("updatedDate"), date},
        {QStringLiteral("dateText"), NoteRecords::displayDay(date, NoteRecords::DayForm::Padded)},
        {QStringLiteral("visible"), visible},
        {QStringLiteral("completed"), completed},
        {QStringLiteral("total"), static_cast<int>(todos.size())},
        {QStringLiteral("todos"), todoEntries},
    };
}

QStringList lowerSearchTexts(const QJsonObject &note)
{
    // Uses the title as displayed, so searching for the placeholder finds the notes without a
    // title. Lowering the texts here leaves textsMatch only the term to lower.
    QStringList texts = {entryTitle(note).toLower()};
    for (const QJsonValue &todo : note.value(QLatin1String("todos")).toArray()) {
        const QJsonValue text = todo.toObject().value(QLatin1String("text"));
        if (text.isString())
            texts.append(text.toString().toLower());
    }
    return texts;
}

bool textsMatch(const QStringList &lowerTexts, const QString &term)
{
    const QString needle = term.toLower();
    // An empty term matches even a note with no texts. The term is not trimmed, so a single space
    // matches only texts that contain a space.
    if (needle.isEmpty())
        return true;
    return std::any_of(
        lowerTexts.cbegin(), lowerTexts.cend(), [&](const QString &text) { return text.contains(needle); });
}

QString creationKey(const QJsonObject &note)
{
    const QString created = NoteRecords::fieldText(note.value(QLatin1String("createdDate")));
    return created.isEmpty() ? NoteRecords::fieldText(note.value(QLatin1String("updatedDate"))) : created;
}

QString displayDate(const QJsonObject &note)
{
    const QString updated = NoteRecords::fieldText(note.value(QLatin1String("updatedDate")));
    return updated.isEmpty() ? NoteRecords::fieldText(note.value(QLatin1String("createdDate"))) : updated;
}

QVariantList build(const QJsonArray &notes, const WindowVisible &windowVisible)
{
    // A temporary Reader has nothing kept, so this builds every entry anew through the same code
    // as a cached read.
    return Reader().read(notes, windowVisible);
}

QVariantList Reader::read(const QJsonArray &notes, const WindowVisible &windowVisible)
{
    // Unchanged notes share their data with the kept copy, which makes the comparison cheap.
    if (!m_built || m_notes != notes)
        rebuild(notes);
    QVariantList entries;
    entries.reserve(static_cast<qsizetype>(m_sorted.size()));
    for (const Entry &entry : m_sorted) {
        if (!windowVisible(entry.id)) {
            entries.append(entry.map);
            continue;
        }
        // The kept map always says false. Inserting into a copy leaves it that way, so the entry
        // is right again once the window is hidden.
        QVariantMap map = entry.map;
        map.insert(QStringLiteral("visible"), true);
        entries.append(map);
    }
    return entries;
}

void Reader::rebuild(const QJsonArray &notes)
{
    // Points into m_sorted, which must therefore stay untouched until the loop below has copied
    // what it reuses; it is replaced only after the sort.
    QHash<QString, const Entry *> previous;
    previous.reserve(static_cast<qsizetype>(m_sorted.size()));
    for (const Entry &entry : m_sorted)
        previous.insert(entry.id, &entry);

    std::vector<Entry> sorted;
    sorted.reserve(static_cast<size_t>(notes.size()));
    for (const QJsonValue &value : notes) {
        const QJsonObject note = value.toObject();
        const QString id = NoteRecords::fieldText(note.value(QLatin1String("id")));
        const Entry *kept = previous.value(id);
        // The id alone is not enough: the note may have been edited, or another note may share the
        // id. Only an equal record may reuse the entry.
        if (kept && kept->note == note)
            sorted.push_back(*kept);
        else
            sorted.push_back({note, id, creationKey(note), entry(note, false)});
    }
    // Keys compare as text, which for ISO dates in one form is also time order:
    // "2024-06-10T09:05:00" comes before "2024-06-09T18:00:00" here. Equal keys keep their stored
    // order, and notes without a date have an empty key and go last.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry &a, const Entry &b) { return a.key > b.key; });
    m_sorted = std::move(sorted);
    m_notes = notes;
    m_built = true;
}

} // namespace NotesList
