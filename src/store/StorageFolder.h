#pragma once

#include <QString>

// The folder that holds the store files.
namespace StorageFolder {

// `folder` + "/" + `fileName`.
QString filePath(const QString &folder, const QString &fileName);
// Creates the folder and its parents when missing; logs and returns false when that fails.
bool ensure(const QString &folder);

} // namespace StorageFolder
