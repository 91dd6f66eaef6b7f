#include "NotesList.h"

#include "NoteRecords.h"

#include <QDateTime>
#include <QJsonObject>

#include <algorithm>

namespace NotesList {

namespace {

QVariantMap noteEntry(const QJsonObject &note, bool visible)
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

    const QJsonValue title = note.value(QLatin1String("title"));
    const QJsonValue createdDate = note.value(QLatin1String("createdDate"));
    const QString date = displayDate(note);
    const QDateTime parsedDate = QDateTime::fromString(date, Qt::ISODate);
    return {
        {QStringLiteral("id"), NoteRecords::fieldText(note.value(QLatin1String("id")))},
        {QStringLiteral("title"), title.isString() ? title.toString() : QStringLiteral("无标题")},
        {QStringLiteral("createdDate"), createdDate.isString() ? createdDate.toString() : QString()},
        {QStringLiteral("updatedDate"), date},
        {QStringLiteral("dateText"),
         parsedDate.isValid() ? parsedDate.date().toString(QStringLiteral("yyyy/MM/dd")) : QString()},
        {QStringLiteral("visible"), visible},
        {QStringLiteral("completed"), completed},
        {QStringLiteral("total"), static_cast<int>(todos.size())},
        {QStringLiteral("todos"), todoEntries},
    };
}

} // namespace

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

QVariantList build(const QJsonArray &notes, const std::function<bool(const QString &)> &windowVisible)
{
    struct Keyed
    {
        QString key;
        QJsonObject note;
    };
    std::vector<Keyed> sorted;
    sorted.reserve(notes.size());
    for (const QJsonValue &value : notes) {
        const QJsonObject note = value.toObject();
        sorted.push_back({creationKey(note), note});
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const Keyed &a, const Keyed &b) { return a.key > b.key; });

    QVariantList entries;
    entries.reserve(static_cast<qsizetype>(sorted.size()));
    for (const Keyed &item : sorted) {
        const QString id = NoteRecords::fieldText(item.note.value(QLatin1String("id")));
        entries.append(noteEntry(item.note, windowVisible(id)));
    }
    return entries;
}

} // namespace NotesList
