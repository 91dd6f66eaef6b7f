#pragma once

#include <QString>

// The folder that holds the store files. Notes are personal: the folder and everything the app
// keeps in it are the user's alone (folders 0700, files 0600).
namespace StorageFolder {

// `folder` + "/" + `fileName`.
QString filePath(const QString &folder, const QString &fileName);
// Creates the folder (0700) and its parents when missing and takes group and other access from
// an existing one; logs and returns false when it cannot be made.
bool ensure(const QString &folder);
// Takes group and other access from every file and folder below `folder`, left by an earlier
// version or a umask; links are not followed.
void restrictContents(const QString &folder);
// Shows the folder in the desktop's file manager, creating it first when missing; returns the
// message for the user.
QString openInFileManager(const QString &folder);

} // namespace StorageFolder
