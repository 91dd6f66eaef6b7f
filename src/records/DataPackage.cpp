/*
 * Wraps the notes array in a JSON object for export and unwraps it again.
 */
#include "DataPackage.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace DataPackage {

QByteArray encode(const QJsonArray &notes)
{
    return QJsonDocument(QJsonObject {{QStringLiteral("notes"), notes}}).toJson(QJsonDocument::Indented);
}

std::optional<QJsonArray> decode(const QByteArray &bytes)
{
    // Bytes that fail to parse give a null document, whose object is empty, so they end at the
    // same isArray() check.
    const QJsonValue notes = QJsonDocument::fromJson(bytes).object().value(QLatin1String("notes"));
    if (!notes.isArray())
        return std::nullopt;
    return notes.toArray();
}

} // namespace DataPackage
