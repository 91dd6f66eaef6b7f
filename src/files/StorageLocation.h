#pragma once

#include <QString>

// Where the user's data lives, whatever the environment the process was started with.
namespace StorageLocation {

// The user's home folder: HOME, or the user database's entry for this user when HOME is unset
// or empty. Empty only when neither knows one.
QString homeFolder();

// Sets HOME from the user database when it is unset or empty, so that every folder Qt derives
// from the home (documents, cache, configuration) lies in the user's home and not below "/".
void setHomeFromUserDatabase();

// The storage folder: the user's Documents folder (the home when there is none) + "/Quillet待办".
QString defaultStorageFolder();

} // namespace StorageLocation
