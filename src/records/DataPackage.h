#pragma once

#include <QByteArray>
#include <QJsonArray>

#include <optional>

// The export file: {"notes": [...]} holding every note record as stored.
namespace DataPackage {

// The package for `notes`, as indented JSON.
QByteArray encode(const QJsonArray &notes);
// The notes of a package; nullopt unless the bytes are a JSON object with a "notes" array.
std::optional<QJsonArray> decode(const QByteArray &bytes);

} // namespace DataPackage
