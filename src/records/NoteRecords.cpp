#include "NoteRecords.h"

#include "Priorities.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace NoteRecords {

QString newIdAtLeast(qint64 floor)
{
    // Lives as long as the process and is shared by all callers without a lock, so ids must be
    // issued from one thread.
    static qint64 lastIssued = 0;
    // The third term keeps ids rising when the clock stands still or is set back. With the clock
    // at 1000 and 1000 already issued, the result is 1001; a floor of 5000 then gives 5000, and
    // the next call gives 5001 although the clock is still behind.
    lastIssued = std::max({QDateTime::currentMSecsSinceEpoch(), floor, lastIssued + 1});
    return QString::number(lastIssued);
}

QString newId()
{
    return newIdAtLeast(0);
}

QString currentDateText()
{
    // Local time is written without a zone suffix, so displayDay reads it back as local time and
    // the day does not shift.
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

QString displayDay(const QString &stored, DayForm form)
{
    const QDateTime parsed = QDateTime::fromString(stored, Qt::ISODate);
    if (!parsed.isValid())
        return QString();
    return parsed.date().toString(form == DayForm::Short ? QStringLiteral("yyyy/M/d") : QStringLiteral("yyyy/MM/dd"));
}

QString fieldText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Below this bound a double holds every whole number exactly and the cast to qint64 cannot
        // overflow. Such numbers are written as plain digits without an exponent, so an id stored
        // as the number 1718010300000 matches the same id stored as text.
        if (std::trunc(number) == number && std::abs(number) < 9.0e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

qsizetype noteIndexById(const QJsonArray &notes, const QString &noteId)
{
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (fieldText(notes.at(i).toObject().value(QLatin1String("id"))) == noteId)
            return i;
    }
    return -1;
}

QJsonArray withUniqueNoteIds(const QJsonArray &notes, qsizetype *renamed)
{
    // Every id in the array is taken, including those of notes further on.
    QSet<QString> taken;
    taken.reserve(notes.size());
    for (const QJsonValue &note : notes)
        taken.insert(fieldText(note.toObject().value(QLatin1String("id"))));
    QSet<QString> kept;
    kept.reserve(notes.size());
    // Keeps the length and order of `notes`, so index i means the same element in both; elements
    // that are not objects stay where they are.
    QJsonArray unique = notes;
    qsizetype count = 0;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (!notes.at(i).isObject())
            continue;
        QJsonObject note = notes.at(i).toObject();
        const QString id = fieldText(note.value(QLatin1String("id")));
        // A note without an id is reached by no operation; it is left as it came.
        if (id.isEmpty())
            continue;
        // For the ids "7", "8" and the number 7, the first two notes keep theirs; the third also
        // reads as "7", so it is renamed and the count becomes 1.
        if (!kept.contains(id)) {
            kept.insert(id);
            continue;
        }
        QString fresh = newId();
        // Stored ids can lie ahead of the clock, so a new one may already be in use. Each newId()
        // is higher than the last, so the loop gets past them.
        while (taken.contains(fresh))
            fresh = newId();
        taken.insert(fresh);
        kept.insert(fresh);
        note.insert(QStringLiteral("id"), fresh);
        unique.replace(i, note);
        ++count;
    }
    if (renamed)
        *renamed = count;
    return unique;
}

QJsonObject noteById(const QJsonArray &notes, const QString &noteId)
{
    const qsizetype index = noteIndexById(notes, noteId);
    return index < 0 ? QJsonObject() : notes.at(index).toObject();
}

QJsonArray displayOrderedTodos(const QJsonArray &todos)
{
    QJsonArray open;
    QJsonArray completed;
    for (const QJsonValue &todo : todos) {
        if (todo.toObject().value(QLatin1String("completed")).toBool())
            completed.append(todo);
        else
            open.append(todo);
    }
    for (const QJsonValue &todo : std::as_const(completed))
        open.append(todo);
    return open;
}

bool isBlankTodo(const QJsonObject &todo)
{
    return fieldText(todo.value(QLatin1String("text"))).trimmed().isEmpty();
}

bool isVisibleOnDesktop(const QJsonObject &note)
{
    return note.value(QLatin1String("visible")).toBool();
}

QString normalizeWindowLayer(const QString &layer)
{
    if (layer == TopLayer || layer == BottomLayer)
        return layer;
    return NormalLayer;
}

QString windowLayer(const QJsonObject &note)
{
    return normalizeWindowLayer(note.value(QLatin1String("windowLayer")).toString());
}

QString typedText(const QString &text)
{
    // Only tabs are replaced, so line breaks inside the text stay: "\tbuy\tmilk " becomes "buy
    // milk".
    return QString(text).replace(QLatin1Char('\t'), QLatin1Char(' ')).trimmed();
}

QString normalizedTitle(const QString &title)
{
    const QString trimmed = typedText(title);
    return trimmed.isEmpty() ? QStringLiteral("未命名待办") : trimmed;
}

QVariantMap todoEntry(const QJsonObject &todo)
{
    const QJsonValue text = todo.value(QLatin1String("text"));
    return {
        {QStringLiteral("id"), fieldText(todo.value(QLatin1String("id")))},
        {QStringLiteral("text"), text.isString() ? text.toString() : QString()},
        {QStringLiteral("completed"), todo.value(QLatin1String("completed")) == QJsonValue(true)},
        {QStringLiteral("priority"), Priorities::valueOf(todo.value(QLatin1String("priority")))},
    };
}

} // namespace NoteRecords
