#include "StorageFolder.h"

#include <QDebug>
#include <QDir>

namespace StorageFolder {

QString filePath(const QString &folder, const QString &fileName)
{
    return folder + QLatin1Char('/') + fileName;
}

bool ensure(const QString &folder)
{
    if (QDir().mkpath(folder))
        return true;
    qWarning().noquote() << "Failed to create the storage folder" << folder;
    return false;
}

} // namespace StorageFolder
