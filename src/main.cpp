#include "app/TodoApp.h"
#include "shell/QuitSignals.h"
#include "shell/SingleInstance.h"
#include "shell/StartupEnvironment.h"

#include <DApplication>
#include <DGuiApplicationHelper>
#include <DWindowManagerHelper>

#include <QIcon>
#include <QQuickStyle>
#include <QSurfaceFormat>
#include <QTranslator>

namespace {

void setApplicationIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quillet待办"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1.1"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quillet"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillet-todo"));
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setAlphaBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
}

void loadToolkitTranslations(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("/usr/share/dtk6/DWidget/translations/dtkwidget_zh_CN.qm")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
    Dtk::Gui::DGuiApplicationHelper::loadTranslator({QLocale::system()});
}

} // namespace

int main(int argc, char **argv)
{
    StartupEnvironment::applyDefaults(
        StartupEnvironment::platformPluginAvailable(QStringLiteral("dxcb"), StartupEnvironment::pluginDirs()));
    StartupEnvironment::applyRendererDefault(StartupEnvironment::renderNodeAvailable(QStringLiteral("/dev/dri")));
    setApplicationIdentity();

    Dtk::Widget::DApplication app(argc, argv);
    Dtk::Gui::DWindowManagerHelper::setWmClassName(QByteArrayLiteral("quillet-todo"));
    app.setProductName(QStringLiteral("Quillet待办"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/assets/app-icons/quillet-todo.svg"), QSize(), QIcon::Normal, QIcon::Off);
    QApplication::setWindowIcon(icon);
    loadToolkitTranslations(app);
    QQuickStyle::setStyle(StartupEnvironment::quickControlsStyle(StartupEnvironment::qmlImportDirs()));
    QApplication::setQuitOnLastWindowClosed(false);

    const QString serverAddress = SingleInstance::serverAddress();
    const QStringList arguments = QCoreApplication::arguments();
    if (SingleInstance::forwardToRunningInstance(serverAddress, arguments))
        return 0;

    SingleInstance::Server server(arguments);
    server.listen(serverAddress);

    TodoApp todoApp;
    QObject::connect(&server, &SingleInstance::Server::launchRequested, &todoApp, &TodoApp::handleExternalLaunch);
    todoApp.start();
    todoApp.watchLauncher();
    todoApp.handleInitialLaunch(arguments, 0);

    QuitSignals quitSignals;
    return QApplication::exec();
}
