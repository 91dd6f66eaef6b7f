/*
 * Finds the user's home from HOME, with the user database as fallback, and builds the storage
 * folder path on it.
 */
#include "StorageLocation.h"

#include <QFile>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace StorageLocation {

namespace {

QString userDatabaseHome()
{
    // A failed lookup or an entry without a folder gives an empty string, which callers must check
    // for.
    const passwd *entry = ::getpwuid(::geteuid());
    return entry && entry->pw_dir ? QFile::decodeName(entry->pw_dir) : QString();
}

} // namespace

QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? userDatabaseHome() : home;
}

void setHomeFromUserDatabase()
{
    if (!qEnvironmentVariableIsEmpty("HOME"))
        return;
    const QString home = userDatabaseHome();
    if (!home.isEmpty())
        qputenv("HOME", QFile::encodeName(home));
}

QString defaultStorageFolder()
{
    // Without HOME, Qt would place the documents below the root folder ("//Documents").
    QString base = qEnvironmentVariableIsEmpty("HOME")
        ? QString()
        : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Reached without HOME, and also when Qt names no documents folder.
    if (base.isEmpty())
        base = homeFolder();
    return base + QStringLiteral("/Quillet待办");
}

} // namespace StorageLocation
