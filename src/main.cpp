/*
 * Starts the program in a strict order: environment defaults, requests that need no application
 * object, the application itself, then the claim on the note store. Only the process that wins the
 * claim builds the server and the main object; another launch passes its arguments on and exits,
 * or reports that the owner does not answer. The winner connects forwarded launches to the main
 * object before routing its own arguments, and then runs the event loop.
 */
#include "app/TodoApp.h"
#include "files/StorageLocation.h"
#include "shell/ApplicationIcon.h"
#include "shell/CommandLine.h"
#include "shell/DisplayCheck.h"
#include "shell/QuitSignals.h"
#include "shell/SingleInstance.h"
#include "shell/StartupEnvironment.h"
#include "shell/StoreLock.h"

#include <DApplication>
#include <DGuiApplicationHelper>
#include <DWindowManagerHelper>

#include <QSurfaceFormat>
#include <QTranslator>

#include <cstdio>

namespace {

// How long a launch that finds the store owned keeps trying to reach its owner, which may
// still be starting (a burst of launches at login).
constexpr int HandOverTimeoutMs = 5000;

// Adds no line break, so the text has to bring its own.
void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Reads argv directly because this runs before the application object exists, when Qt has no
// argument list to offer.
QStringList rawArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// What the process has to do before it may start an application object: 0 or 1 when it is
// done (help, version, no display), nullopt to go on.
std::optional<int> handleEarlyRequests(const QStringList &arguments)
{
    // Help and version are answered before the display check, so they also work where no display
    // can be reached.
    switch (CommandLine::request(arguments)) {
    case CommandLine::Request::Help:
        print(stdout, CommandLine::helpText());
        return 0;
    case CommandLine::Request::Version:
        print(stdout, CommandLine::versionText());
        return 0;
    case CommandLine::Request::Launch:
        break;
    }
    // Without a display name there is nothing to test and the launch goes on.
    const std::optional<QByteArray> display = DisplayCheck::xDisplayName(arguments);
    if (display && !DisplayCheck::canConnect(*display)) {
        print(stderr, DisplayCheck::unreachableLine(*display));
        return 1;
    }
    return std::nullopt;
}

void setApplicationIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quillet待办"));
    QCoreApplication::setApplicationVersion(CommandLine::version());
    QCoreApplication::setOrganizationName(QStringLiteral("Quillet"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillet-todo"));
    // The default format only reaches surfaces created later, so the alpha channel has to be
    // requested before the first window exists.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setAlphaBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
}

void loadToolkitTranslations(QCoreApplication &app)
{
    // Installing a translator does not hand over ownership; as a child of the application it lives
    // as long as it is in use. One that fails to load is deleted at once.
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
    StorageLocation::setHomeFromUserDatabase();
    // Qt chooses its platform plugin while the application object is constructed, so these
    // defaults have to be in the environment before that.
    StartupEnvironment::applyDefaults(
        StartupEnvironment::platformPluginAvailable(QStringLiteral("dxcb"), StartupEnvironment::pluginDirs()));
    StartupEnvironment::applyRendererDefault(StartupEnvironment::renderNodeAvailable(QStringLiteral("/dev/dri")));
    StartupEnvironment::applyQuickControlsStyle(StartupEnvironment::qmlImportDirs());
    if (const std::optional<int> exitCode = handleEarlyRequests(rawArguments(argc, argv)))
        return *exitCode;
    setApplicationIdentity();

    Dtk::Widget::DApplication app(argc, argv);
    Dtk::Gui::DWindowManagerHelper::setWmClassName(QByteArrayLiteral("quillet-todo"));
    app.setProductName(QStringLiteral("Quillet待办"));
    QApplication::setWindowIcon(applicationIcon());
    loadToolkitTranslations(app);
    // The program lives on in the tray, so closing the last window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // Qt has by now removed the options it handles itself, such as "-platform", so they are not
    // reported as unknown. Options that are unknown only produce a message; the launch continues.
    const QStringList arguments = QCoreApplication::arguments();
    if (const QStringList unknown = CommandLine::unknownOptions(arguments); !unknown.isEmpty())
        print(stderr, CommandLine::usageLine(unknown));

    const QString serverAddress = SingleInstance::serverAddress();
    // The lock is a local of main and so exists until the event loop has ended.
    StoreLock storeLock(StorageLocation::defaultStorageFolder());
    // Exit code 0 means the running instance took over this launch, 1 that the store is in use but
    // its owner could not be reached within 5 seconds.
    switch (SingleInstance::claim(storeLock, serverAddress, arguments, HandOverTimeoutMs)) {
    case SingleInstance::Role::Forwarded:
        return 0;
    case SingleInstance::Role::Unreachable:
        print(stderr,
              QStringLiteral("quillet-todo: the notes in %1 are open in another instance, which does not answer\n")
                  .arg(storeLock.folder()));
        return 1;
    case SingleInstance::Role::Instance:
        break;
    }

    SingleInstance::Server server(arguments);
    // The address is recorded only once the server listens on it and the lock is held, so that
    // other launches are not pointed at an address nobody serves. If listening fails, the program
    // still starts.
    if (server.listen(serverAddress) && storeLock.isHeld())
        storeLock.recordAddress(serverAddress);

    TodoApp todoApp(storeLock.folder());
    // Connected before the event loop runs, so that a launch forwarded during startup finds its
    // receiver.
    QObject::connect(&server, &SingleInstance::Server::launchRequested, &todoApp, &TodoApp::handleExternalLaunch);
    todoApp.start();
    todoApp.createTrayIcon();
    todoApp.watchLauncher();
    todoApp.handleInitialLaunch(arguments, 0);

    // Declared last, so it lasts through the event loop and is destroyed before the objects above.
    QuitSignals quitSignals;
    return QApplication::exec();
}
