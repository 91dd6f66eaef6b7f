#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The two notes arrays the crash writer alternates between. The second is large (long texts
// rather than many objects, which would make building the JSON slow), so writing it takes long
// enough for a kill to land in the middle.
namespace CrashWriterNotes {

inline QJsonArray notes(bool large)
{
    const int noteCount = large ? 40 : 1;
    const QString filler = large ? QStringLiteral("很长的待办文字 long todo text ").repeated(16) : QString();
    QJsonArray notes;
    for (int n = 0; n < noteCount; ++n) {
        QJsonArray todos;
        for (int t = 0; t < 5; ++t) {
            todos.append(QJsonObject {
                {QStringLiteral("id"), QStringLiteral("todo-%1-%2").arg(n).arg(t)},
                {QStringLiteral("text"), QStringLiteral("第%1条便笺的第%2个待办").arg(n).arg(t) + filler},
                {QStringLiteral("completed"), t % 2 == 0},
                {QStringLiteral("priority"), large ? QStringLiteral("red") : QStringLiteral("blue")},
            });
        }
        notes.append(QJsonObject {
            {QStringLiteral("id"), QStringLiteral("note-%1").arg(n)},
            {QStringLiteral("title"), large ? QStringLiteral("大便笺 %1").arg(n) : QStringLiteral("小便笺")},
            {QStringLiteral("todos"), todos},
        });
    }
    return notes;
}

// The exact bytes the store writes for `notes(large)`.
inline QByteArray fileBytes(bool large)
{
    return QJsonDocument(notes(large)).toJson(QJsonDocument::Indented);
}

} // namespace CrashWriterNotes
