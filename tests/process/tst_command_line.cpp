// The command line of the real binary: --help and --version work without a display and never
// reach a running instance, a start without a reachable display ends with one clear line,
// and an unknown option is pointed out but the launch goes on.

#include "AppProcess.h"
#include "TestMain.h"

#include <QTest>

#include <memory>

using namespace ProcessTest;

namespace {

// Compared as a whole line, so a change to the app's options or their order has to be made here
// too.
const QString UsageLine = QStringLiteral("quillet-todo: unknown option --foo (usage: quillet-todo [--autostart | "
                                         "--show-all | --list | --effects | --settings] [--help] [--version])");

// A session without any display; the app picks its X11 platform as it would at login.
QProcessEnvironment withoutDisplay(const PrivateHome &home, const PrivateRuntime &runtime)
{
    QProcessEnvironment environment = appEnvironment(home.path(), runtime.path());
    // Without DISPLAY alone, a platform named in QT_QPA_PLATFORM would still be taken, and that
    // one might need no display.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

} // namespace

// Every test launches the binary in a home folder of its own and judges it from outside: by its
// output, its exit code, the files it left and the launches an instance logged. Launches that
// share a runtime folder can find each other through the socket in it.
class CommandLineTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void printsAndExits_data();
    void printsAndExits();
    void noDisplay_data();
    void noDisplay();
    void unknownOptionStartsOrdinaryLaunch();
};

void CommandLineTest::init()
{
    // Applies to warnings of the test process and lasts for one test function, hence its place in
    // init(). What the launched app prints is captured and compared separately.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void CommandLineTest::printsAndExits_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("outputStart");
    QTest::addColumn<bool>("instanceRuns");

    // The complete output, line end included, so it changes with each version of the app.
    const QByteArray version("quillet-todo 2.1.1\n");
    const QByteArray usage("Usage: quillet-todo [option...]\n");
    QTest::newRow("--version, no display") << QStringList {QStringLiteral("--version")} << version << false;
    QTest::newRow("-v, no display") << QStringList {QStringLiteral("-v")} << version << false;
    QTest::newRow("--help, no display") << QStringList {QStringLiteral("--help")} << usage << false;
    // Asking for help wins although another valid option stands before it.
    QTest::newRow("-h among flags, no display")
        << QStringList {QStringLiteral("--list"), QStringLiteral("-h")} << usage << false;
    // The running instance hears nothing of it.
    QTest::newRow("--version, instance running") << QStringList {QStringLiteral("--version")} << version << true;
    QTest::newRow("--help, instance running") << QStringList {QStringLiteral("--help")} << usage << true;
}

// Without an instance the launch gets no display at all. With one, it gets an environment in which
// it could reach the instance, and a second, ordinary launch afterwards serves as a marker in the
// instance's log.
void CommandLineTest::printsAndExits()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, outputStart);
    QFETCH(bool, instanceRuns);

    PrivateHome home;
    // The instance writes into a home of its own, so that anything found in the other one must
    // come from the launch under test.
    PrivateHome instanceHome;
    PrivateRuntime runtime;
    QVERIFY(home.isValid() && instanceHome.isValid() && runtime.isValid());
    std::unique_ptr<AppProcess> instance;
    if (instanceRuns) {
        instance = std::make_unique<AppProcess>(appEnvironment(instanceHome.path(), runtime.path()));
        QVERIFY(instance->start());
        QVERIFY2(instance->waitUntilStarted() && isSocket(runtime.socketPath()), qPrintable(instance->describe()));
    }
    // Skips what the instance logged about its own start. If that was one line, mid(1) below
    // leaves just the lines that came later.
    const int routesBefore = instance ? int(instance->routingLines().size()) : 0;

    AppProcess app(instanceRuns ? appEnvironment(home.path(), runtime.path()) : withoutDisplay(home, runtime));
    QVERIFY(app.start(arguments));
    QVERIFY(app.waitForExit());
    QVERIFY2(app.exitedCleanly(), qPrintable(app.describe()));
    const QByteArray output = app.standardOutput();
    QVERIFY2(output.startsWith(outputStart), output.constData());
    // Holds for the version rows, whose expected text is the whole output. The usage text begins
    // with "Usage: ", and only its first line is compared.
    if (outputStart.startsWith("quillet-todo "))
        QCOMPARE(output, outputStart);
    // Asking for help or the version is no error, so nothing may go to the error output, and no
    // file may appear in the home folder.
    QCOMPARE(app.stderrLines(), QStringList());
    QCOMPARE(home.entries(), QStringList());

    if (instance) {
        // A routed launch would have been logged by now: the instance routes forwarded
        // launches in the order they come, and this one's own launch comes next.
        AppProcess next(appEnvironment(home.path(), runtime.path()));
        QVERIFY(next.start({QStringLiteral("next")}));
        QVERIFY(next.waitForExit() && next.exitedCleanly());
        const QString nextRouted = routingLine({appPath(), QStringLiteral("next")});
        QVERIFY2(waitFor([&] { return instance->routingLines().contains(nextRouted); }),
                 qPrintable(instance->describe()));
        // The marker has to be the sole new line; a forwarded --version or --help would stand
        // before it.
        QCOMPARE(instance->routingLines().mid(routesBefore), QStringList {nextRouted});
        QVERIFY(instance->sendSignal(SIGTERM));
        QVERIFY(instance->waitForExit() && instance->exitedCleanly());
    }
}

void CommandLineTest::noDisplay_data()
{
    // The columns give the environment and the arguments separately, as the display can be named
    // in either.
    QTest::addColumn<QByteArray>("display"); // empty: DISPLAY unset
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");

    const QString unset = QStringLiteral("quillet-todo: cannot connect to the X display: DISPLAY is not set");
    const QString gone = QStringLiteral("quillet-todo: cannot connect to the X display \":65000\"");
    QTest::newRow("DISPLAY unset") << QByteArray() << QStringList() << unset;
    QTest::newRow("DISPLAY unset, --list") << QByteArray() << QStringList {QStringLiteral("--list")} << unset;
    QTest::newRow("display gone") << QByteArray(":65000") << QStringList() << gone;
    // DISPLAY is unset here, yet the message names the display from the argument: the argument has
    // to be looked at before the variable is found missing.
    QTest::newRow("-display gone") << QByteArray() << QStringList {QStringLiteral("-display"), QStringLiteral(":65000")}
                                   << gone;
}

void CommandLineTest::noDisplay()
{
    QFETCH(QByteArray, display);
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);

    PrivateHome home;
    PrivateRuntime runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    QProcessEnvironment environment = withoutDisplay(home, runtime);
    // withoutDisplay() has already removed the variable, so an empty column needs nothing more.
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));

    AppProcess app(environment);
    QVERIFY(app.start(arguments));
    QVERIFY(app.waitForExit());
    // Not a core dump (SIGABRT) as Qt's platform plugin would end it.
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 1);
    // The whole error output is compared, so a message of Qt's own next to the app's line would
    // fail the test as well.
    QCOMPARE(app.stderrLines(), QStringList {line});
    // The launch has to give up before it creates any file or listens on a socket, or a failed
    // start could get in the way of the next one.
    QCOMPARE(home.entries(), QStringList());
    QVERIFY(!isSocket(runtime.socketPath()));
}

void CommandLineTest::unknownOptionStartsOrdinaryLaunch()
{
    PrivateHome home;
    PrivateRuntime runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    AppProcess app(appEnvironment(home.path(), runtime.path()));
    QVERIFY(app.start({QStringLiteral("--foo")}));
    QVERIFY2(app.waitUntilStarted(), qPrintable(app.describe()));
    // The unknown option selects no mode of its own, so the launch is handled like one without
    // options.
    QVERIFY2(app.waitForLine(infoLine(QStringLiteral("External launch routing: mode = normal"))),
             qPrintable(app.describe()));
    // The option still reaches the routing as it was typed; it is not dropped from the arguments.
    QCOMPARE(app.routingLines(), QStringList {routingLine({appPath(), QStringLiteral("--foo")})});
    // This launch became the running instance and would not end by itself.
    QVERIFY(app.sendSignal(SIGTERM));
    QVERIFY(app.waitForExit());
    QVERIFY2(app.exitedCleanly(), qPrintable(app.describe()));
    // Read after the exit, so that problems reported while quitting count too. The usage line must
    // be the only one.
    QCOMPARE(app.problemLines(), QStringList {UsageLine});
}

QUILLET_TEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
