/*
 * Picks defaults for Qt, input method and Qt Quick environment variables from what the system has
 * installed. The probes look for plugins, render nodes and QML modules, and their results are
 * passed to the apply functions, which write the environment. These must run before Qt reads the
 * variables, for the platform before the application object is constructed.
 */
#include "StartupEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

namespace StartupEnvironment {

namespace {

void setIfEmpty(const char *name, const QByteArray &value)
{
    // A variable set to an empty string is treated like an unset one.
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}

QStringList pathListFromEnvironment(const char *name)
{
    return qEnvironmentVariable(name).split(QDir::listSeparator(), Qt::SkipEmptyParts);
}

} // namespace

QStringList pluginDirs()
{
    // Folders from the environment come first, Qt's own last.
    return pathListFromEnvironment("QT_PLUGIN_PATH") << QLibraryInfo::path(QLibraryInfo::PluginsPath);
}

bool platformPluginAvailable(const QString &pluginName, const QStringList &dirs)
{
    const QString fileName = QStringLiteral("lib") + pluginName + QStringLiteral(".so");
    for (const QString &dir : dirs) {
        if (QFileInfo::exists(dir + QStringLiteral("/platforms/") + fileName))
            return true;
    }
    return false;
}

void applyDefaults(bool dxcbAvailable)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A plain "xcb" is upgraded too, to "dxcb:xcb" when the plugin is there; another value, such
    // as "wayland", stays.
    if (platform.isEmpty() || platform == "xcb")
        qputenv("QT_QPA_PLATFORM", dxcbAvailable ? QByteArray("dxcb:xcb") : QByteArray("xcb"));
    setIfEmpty("QT_IM_MODULE", "fcitx");
    setIfEmpty("XMODIFIERS", "@im=fcitx");
    setIfEmpty("GTK_IM_MODULE", "fcitx");
    setIfEmpty("QSG_RENDER_LOOP", "basic");
}

bool renderNodeAvailable(const QString &driFolder)
{
    // Render nodes are device files, which QDir leaves out unless QDir::System is given.
    return !QDir(driFolder).entryList({QStringLiteral("renderD*")}, QDir::System | QDir::Files).isEmpty();
}

void applyRendererDefault(bool renderNodeAvailable)
{
    if (!renderNodeAvailable)
        setIfEmpty("QT_QUICK_BACKEND", "software");
}

QStringList qmlImportDirs()
{
    return pathListFromEnvironment("QML_IMPORT_PATH")
        << pathListFromEnvironment("QML2_IMPORT_PATH") << QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
}

bool qmlModuleAvailable(const QString &moduleName, const QStringList &importDirs)
{
    for (const QString &dir : importDirs) {
        // `moduleName` is used as a path, so a nested module needs slashes, as in
        // "QtQuick/Controls".
        if (QFileInfo::exists(dir + QLatin1Char('/') + moduleName + QStringLiteral("/qmldir")))
            return true;
    }
    return false;
}

QString quickControlsStyle(const QStringList &importDirs)
{
    // Basic comes with Qt Quick Controls, so it serves where the Chameleon module is not found.
    const QString chameleon = QStringLiteral("Chameleon");
    return qmlModuleAvailable(chameleon, importDirs) ? chameleon : QStringLiteral("Basic");
}

void applyQuickControlsStyle(const QStringList &importDirs)
{
    setIfEmpty("QT_QUICK_CONTROLS_STYLE", quickControlsStyle(importDirs).toUtf8());
}

} // namespace StartupEnvironment
