#pragma once

#include <QString>
#include <QStringList>

// Process set-up that must happen before any Qt object exists.
namespace StartupEnvironment {

// True when a platform plugin named `pluginName` ("dxcb") is in one of `pluginDirs`.
bool platformPluginAvailable(const QString &pluginName, const QStringList &pluginDirs);
// Qt's plugin folders: QT_PLUGIN_PATH entries, then Qt's own.
QStringList pluginDirs();

// Sets the deepin defaults for variables that are empty. The dxcb platform is chosen only
// when `dxcbAvailable`, since Qt aborts at start-up when a named platform plugin is missing.
void applyDefaults(bool dxcbAvailable);

// True when `driFolder` holds a DRM render node, that is a GPU that can draw for us.
bool renderNodeAvailable(const QString &driFolder);
// Without a GPU, Mesa would rasterise OpenGL on the CPU: Qt Quick's own software renderer
// starts more than twice as fast and needs half the memory, so it becomes the default then.
void applyRendererDefault(bool renderNodeAvailable);

// True when a QML module folder `moduleName` with a qmldir is in one of `importDirs`.
bool qmlModuleAvailable(const QString &moduleName, const QStringList &importDirs);
// QML import folders: QML_IMPORT_PATH and QML2_IMPORT_PATH entries, then Qt's own.
QStringList qmlImportDirs();
// "Chameleon" when the deepin style is installed, else Qt's "Basic" style.
QString quickControlsStyle(const QStringList &importDirs);
// Names that style for Qt Quick Controls unless the user chose one. Set through the
// environment, the controls' modules load with the first scene that uses them: a process that
// shows only notes never loads them.
void applyQuickControlsStyle(const QStringList &importDirs);

} // namespace StartupEnvironment
