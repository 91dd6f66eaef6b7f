// One instance per user: later launches, raw socket peers, a stale socket and a peer of
// another user, all against the real binary.

#include "AppProcess.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTest>

#include <memory>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ProcessTest;

namespace {

// Lets a routing line carrying the instance's own arguments be told apart from any other. Not
// an option, which the app would point out as unknown.
const QString InstanceMarker = QStringLiteral("instance-marker");
const QString RefusedLine = QStringLiteral("Refused a single instance connection from another user");
const QString TooLongLine = QStringLiteral("Refused a single instance message longer than 65536 bytes");
constexpr uid_t OtherUid = 65534;

QStringList ownArguments()
{
    return {appPath(), InstanceMarker};
}

} // namespace

// The instance of one test, with a home and a runtime folder of its own.
class Instance
{
public:
    Instance()
        : app(appEnvironment(home.path(), runtime.path()))
    { }

    bool isValid() const { return home.isValid() && runtime.isValid(); }
    // Starts the instance and waits until it has finished starting (it listens by then).
    bool start()
    {
        if (!app.start({InstanceMarker}) || !app.waitUntilStarted() || !isSocket(runtime.socketPath()))
            return false;
        // Its own launch is routed during start-up; only what follows is of interest.
        markRoutes();
        return true;
    }
    // Starts counting routed launches afresh.
    void markRoutes() { m_routesBefore = int(app.routingLines().size()); }
    // The launches routed since the last mark.
    QStringList laterRoutes() const { return app.routingLines().mid(m_routesBefore); }
    // Counts `problems` among the warnings this instance is expected to have logged.
    void expectProblems(const QStringList &problems) { m_expectedProblems << problems; }
    const QStringList &expectedProblems() const { return m_expectedProblems; }
    bool waitForRoute(const QString &route) const
    {
        const auto routed = [&] { return laterRoutes().contains(route); };
        return waitFor([&] { return routed() || !app.isRunning(); }) && routed();
    }

    PrivateHome home;
    PrivateRuntime runtime;
    AppProcess app;

private:
    int m_routesBefore = 0;
    QStringList m_expectedProblems;
};

class SingleInstanceTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanupTestCase();
    void laterLaunchIsForwarded_data();
    void laterLaunchIsForwarded();
    void rawPeerMessages_data();
    void rawPeerMessages();
    void idleConnectionsHoldNothingUp();
    void staleSocketIsReplaced();
    void otherUserIsRefused_data();
    void otherUserIsRefused();

private:
    // The instance the forwarding cases share, as a real one serves launch after launch.
    bool startSharedInstance();
    // Launches the real binary as a second instance (own empty home) and waits for it to exit.
    void
    launchSecond(const PrivateRuntime &runtime, const QStringList &arguments, const QStringList &expectedProblems = {});
    // Ends the instance with SIGTERM; checks the launches it routed since the last mark and
    // its warnings.
    void stopInstance(Instance &instance, const QStringList &expectedRoutes, const QStringList &expectedProblems = {});

    std::unique_ptr<Instance> m_shared;
};

void SingleInstanceTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void SingleInstanceTest::cleanupTestCase()
{
    if (!m_shared)
        return;
    m_shared->markRoutes();
    stopInstance(*m_shared, {});
}

bool SingleInstanceTest::startSharedInstance()
{
    if (m_shared && m_shared->app.isRunning())
        return true;
    m_shared = std::make_unique<Instance>();
    return m_shared->isValid() && m_shared->start();
}

void SingleInstanceTest::launchSecond(const PrivateRuntime &runtime,
                                      const QStringList &arguments,
                                      const QStringList &expectedProblems)
{
    // A home of its own: anything the second launch stored would show up here.
    PrivateHome home;
    QVERIFY(home.isValid());
    AppProcess second(appEnvironment(home.path(), runtime.path()));
    QVERIFY(second.start(arguments));
    QVERIFY2(second.waitForExit(), "the second launch kept running instead of handing over");
    QVERIFY2(second.exitedCleanly(), qPrintable(second.describe()));
    QCOMPARE(second.problemLines(), expectedProblems);
    QCOMPARE(home.entries(), QStringList());
}

void SingleInstanceTest::stopInstance(Instance &instance,
                                      const QStringList &expectedRoutes,
                                      const QStringList &expectedProblems)
{
    QVERIFY(instance.app.sendSignal(SIGTERM));
    QVERIFY(instance.app.waitForExit());
    QVERIFY2(instance.app.exitedCleanly(), qPrintable(instance.app.describe()));
    QVERIFY2(instance.app.hasLine(infoLine(quitLine(SIGTERM))), qPrintable(instance.app.describe()));
    QCOMPARE(instance.laterRoutes(), expectedRoutes);
    QCOMPARE(instance.app.problemLines(), instance.expectedProblems() + expectedProblems);
}

void SingleInstanceTest::laterLaunchIsForwarded_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expectedProblems");

    QTest::newRow("list") << QStringList {QStringLiteral("--list")} << QStringList();
    QTest::newRow("plain relaunch") << QStringList {} << QStringList();
    QTest::newRow("spaces and CJK") << QStringList {QStringLiteral("购物 清单"), QStringLiteral("周报=本周")}
                                    << QStringList();
    // Pointed out, then forwarded all the same: the instance routes it as a plain launch.
    QTest::newRow("unknown option") << QStringList {QStringLiteral("--open"), QStringLiteral("--list")}
                                    << QStringList {QStringLiteral(
                                           "quillet-todo: unknown option --open (usage: quillet-todo [--autostart | "
                                           "--show-all | --list | --effects | --settings] [--help] [--version])")};
}

void SingleInstanceTest::laterLaunchIsForwarded()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expectedProblems);

    QVERIFY2(startSharedInstance(), qPrintable(m_shared->app.describe()));
    Instance &instance = *m_shared;
    instance.markRoutes();

    launchSecond(instance.runtime, arguments, expectedProblems);
    if (QTest::currentTestFailed())
        return;
    const QString routed = routingLine(QStringList {appPath()} + arguments);
    QVERIFY2(instance.waitForRoute(routed), qPrintable(instance.app.describe()));
    QCOMPARE(instance.laterRoutes(), QStringList {routed});
    QCOMPARE(instance.app.problemLines(), instance.expectedProblems());
}

void SingleInstanceTest::rawPeerMessages_data()
{
    QTest::addColumn<QByteArray>("firstPart");
    QTest::addColumn<QByteArray>("secondPart");
    QTest::addColumn<bool>("holdOpen");
    // Empty when the message must not be routed at all.
    QTest::addColumn<QStringList>("routedArguments");
    QTest::addColumn<QStringList>("expectedProblems");

    const QByteArray tooLong = "[\"" + QByteArray(70000, 'a') + "\"]";
    QTest::newRow("silent, hangs up") << QByteArray() << QByteArray() << false << QStringList() << QStringList();
    QTest::newRow("silent, stays connected") << QByteArray() << QByteArray() << true << QStringList() << QStringList();
    QTest::newRow("empty object") << QByteArray("{}") << QByteArray() << false << ownArguments() << QStringList();
    QTest::newRow("empty array") << QByteArray("[]") << QByteArray() << false << ownArguments() << QStringList();
    QTest::newRow("JSON string") << QByteArray("\"--list\"") << QByteArray() << false << ownArguments()
                                 << QStringList();
    QTest::newRow("not JSON") << QByteArray("\x01quillet \xff\xfe") << QByteArray() << false << ownArguments()
                              << QStringList();
    QTest::newRow("argument list") << QByteArray(R"(["/opt/quillet-todo","--list"])") << QByteArray() << false
                                   << QStringList {QStringLiteral("/opt/quillet-todo"), QStringLiteral("--list")}
                                   << QStringList();
    QTest::newRow("argument list, stays connected") << QByteArray(R"(["--settings"])") << QByteArray() << true
                                                    << QStringList {QStringLiteral("--settings")} << QStringList();
    QTest::newRow("argument list in two writes")
        << QByteArray(R"(["--open",)") << QByteArray(R"("a b"])") << false
        << QStringList {QStringLiteral("--open"), QStringLiteral("a b")} << QStringList();
    QTest::newRow("too long") << tooLong << QByteArray() << false << QStringList()
                              << QStringList {warningLine(TooLongLine)};
    QTest::newRow("too long, stays connected")
        << tooLong << QByteArray() << true << QStringList() << QStringList {warningLine(TooLongLine)};
}

void SingleInstanceTest::rawPeerMessages()
{
    QFETCH(QByteArray, firstPart);
    QFETCH(QByteArray, secondPart);
    QFETCH(bool, holdOpen);
    QFETCH(QStringList, routedArguments);
    QFETCH(QStringList, expectedProblems);

    QVERIFY2(startSharedInstance(), qPrintable(m_shared->app.describe()));
    Instance &instance = *m_shared;
    instance.markRoutes();

    QLocalSocket peer;
    peer.connectToServer(instance.runtime.socketPath());
    QVERIFY(peer.waitForConnected(EventTimeoutMs));
    if (!firstPart.isEmpty()) {
        peer.write(firstPart);
        QVERIFY(peer.waitForBytesWritten(EventTimeoutMs));
    }
    if (!secondPart.isEmpty()) {
        // Well inside the instance's read window, but a separate read on its side.
        QThread::msleep(10);
        peer.write(secondPart);
        QVERIFY(peer.waitForBytesWritten(EventTimeoutMs));
    }
    if (!holdOpen)
        peer.disconnectFromServer();

    // Connections are read side by side, so the peer's message is dealt with (or the instance
    // has hung up on it) before the next launch, to keep the order of what is routed.
    QStringList expected;
    if (!routedArguments.isEmpty()) {
        expected << routingLine(routedArguments);
        QVERIFY2(instance.waitForRoute(expected.constLast()), qPrintable(instance.app.describe()));
    }
    // The instance hangs up on a peer that does not.
    QVERIFY(peer.state() == QLocalSocket::UnconnectedState || peer.waitForDisconnected(EventTimeoutMs));
    for (const QString &problem : std::as_const(expectedProblems))
        QVERIFY2(instance.app.waitForLine(problem), qPrintable(instance.app.describe()));

    launchSecond(instance.runtime, {QStringLiteral("next")});
    if (QTest::currentTestFailed())
        return;
    const QString nextRouted = routingLine({appPath(), QStringLiteral("next")});
    QVERIFY2(instance.waitForRoute(nextRouted), qPrintable(instance.app.describe()));

    expected << nextRouted;
    QCOMPARE(instance.laterRoutes(), expected);
    instance.expectProblems(expectedProblems);
    QCOMPARE(instance.app.problemLines(), instance.expectedProblems());
}

void SingleInstanceTest::idleConnectionsHoldNothingUp()
{
    QVERIFY2(startSharedInstance(), qPrintable(m_shared->app.describe()));
    Instance &instance = *m_shared;
    instance.markRoutes();

    constexpr int IdleConnections = 300;
    AppProcess peer(QProcessEnvironment::systemEnvironment(), QStringLiteral(QUILLET_SOCKET_PEER_PATH));
    QVERIFY(peer.start({QStringLiteral("--idle"), QString::number(IdleConnections), instance.runtime.socketPath()}));
    QVERIFY2(peer.waitForOutput(QByteArrayLiteral("connected 300\n")), qPrintable(peer.describe()));

    launchSecond(instance.runtime, {QStringLiteral("--list")});
    if (QTest::currentTestFailed())
        return;
    QElapsedTimer sinceHandedOver;
    sinceHandedOver.start();
    const QString routed = routingLine({appPath(), QStringLiteral("--list")});
    QVERIFY2(instance.waitForRoute(routed), qPrintable(instance.app.describe()));
    // Read one after the other, the idle connections held it up for 100 ms each: 30 s.
    QVERIFY2(sinceHandedOver.elapsed() < 5000,
             qPrintable(QStringLiteral("routed %1 ms after the launch handed over").arg(sinceHandedOver.elapsed())));

    // Each idle connection is closed at its own deadline.
    QVERIFY2(peer.waitForOutput(QByteArrayLiteral("hung up\n")), qPrintable(peer.describe()));
    QVERIFY(peer.waitForExit());
    QVERIFY2(peer.exitedCleanly(), qPrintable(peer.describe()));
    QCOMPARE(instance.laterRoutes(), QStringList {routed});
    QCOMPARE(instance.app.problemLines(), instance.expectedProblems());
}

void SingleInstanceTest::staleSocketIsReplaced()
{
    Instance instance;
    QVERIFY(instance.isValid());
    {
        AppProcess killed(appEnvironment(instance.home.path(), instance.runtime.path()));
        QVERIFY(killed.start());
        QVERIFY2(killed.waitUntilStarted(), qPrintable(killed.describe()));
        QVERIFY(killed.sendSignal(SIGKILL));
        QVERIFY(killed.waitForExit());
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
    }
    QVERIFY2(isSocket(instance.runtime.socketPath()), "a killed instance leaves its socket file behind");

    QVERIFY2(instance.start(), qPrintable(instance.app.describe()));
    launchSecond(instance.runtime, {QStringLiteral("--list")});
    if (QTest::currentTestFailed())
        return;
    const QString routed = routingLine({appPath(), QStringLiteral("--list")});
    QVERIFY2(instance.waitForRoute(routed), qPrintable(instance.app.describe()));

    stopInstance(instance, {routed});
}

void SingleInstanceTest::otherUserIsRefused_data()
{
    QTest::addColumn<bool>("realApp");

    // The app does not even use a runtime folder of another user, so it never meets the
    // instance there and runs as an instance of its own user.
    QTest::newRow("app launched by another user") << true;
    // A hostile peer sends an argument list anyway; only the instance's own check stops it.
    QTest::newRow("raw peer of another user") << false;
}

void SingleInstanceTest::otherUserIsRefused()
{
    QFETCH(bool, realApp);

    if (::geteuid() != 0)
        QSKIP("Running a peer as another user needs root");

    Instance instance;
    PrivateHome peerHome;
    QVERIFY(instance.isValid() && peerHome.isValid());
    QVERIFY2(instance.start(), qPrintable(instance.app.describe()));
    const QString runtimePath = instance.runtime.path();
    const QString socketPath = instance.runtime.socketPath();

    // Open the way to the socket, so only the peer credential check is left to refuse.
    QVERIFY(::chmod(QFile::encodeName(runtimePath).constData(), 0711) == 0);
    QVERIFY(::chmod(QFile::encodeName(socketPath).constData(), 0777) == 0);
    QVERIFY(::chown(QFile::encodeName(peerHome.path()).constData(), OtherUid, OtherUid) == 0);

    QProcessEnvironment peerEnvironment = appEnvironment(peerHome.path(), runtimePath);
    // The test's own temporary folder is closed to the other user.
    peerEnvironment.insert(QStringLiteral("TMPDIR"), peerHome.path());
    AppProcess peer(peerEnvironment, realApp ? appPath() : QStringLiteral(QUILLET_SOCKET_PEER_PATH));
    peer.setWrapper(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=%1").arg(OtherUid),
                     QStringLiteral("--regid=%1").arg(OtherUid),
                     QStringLiteral("--clear-groups")});
    QVERIFY(peer.start(realApp ? QStringList {QStringLiteral("--list")}
                               : QStringList {socketPath, QStringLiteral(R"(["--list"])")}));

    QStringList instanceProblems;
    if (realApp) {
        QVERIFY2(peer.waitUntilStarted(), qPrintable(peer.describe()));
        QVERIFY(QFile::exists(peerHome.storageFile(QStringLiteral("notes.json"))));
        QVERIFY(isSocket(peerHome.path()
                         + QStringLiteral("/quillet-todo-%1/quillet-todo-single-instance-").arg(OtherUid)
                         + QString::fromLocal8Bit(::getpwuid(OtherUid)->pw_name)));
        QVERIFY(peer.sendSignal(SIGTERM));
        QVERIFY(peer.waitForExit());
        QVERIFY2(peer.exitedCleanly(), qPrintable(peer.describe()));
        QCOMPARE(
            peer.problemLines(),
            (QStringList {
                // Qt's own complaint about a runtime folder that belongs to someone else.
                warningLine(QStringLiteral("QStandardPaths: runtime directory '%1' is not owned by UID %2, but "
                                           "a directory permissions 0711 owned by UID 0 GID 0")
                                .arg(runtimePath)
                                .arg(OtherUid)),
                warningLine(
                    QStringLiteral("Single instance folder %1 not used: it belongs to user id 0").arg(runtimePath))}));
    } else {
        QVERIFY2(instance.app.waitForLine(warningLine(RefusedLine)), qPrintable(instance.app.describe()));
        QVERIFY(peer.waitForExit());
        QVERIFY2(peer.exitedCleanly(), qPrintable(peer.describe()));
        QCOMPARE(peer.stderrLines(), QStringList());
        instanceProblems << warningLine(RefusedLine);
    }

    // The instance still serves its own user (with the runtime folder private again, which
    // the app requires).
    QVERIFY(::chmod(QFile::encodeName(runtimePath).constData(), 0700) == 0);
    launchSecond(instance.runtime, {QStringLiteral("after")});
    if (QTest::currentTestFailed())
        return;
    const QString routed = routingLine({appPath(), QStringLiteral("after")});
    QVERIFY2(instance.waitForRoute(routed), qPrintable(instance.app.describe()));
    stopInstance(instance, {routed}, instanceProblems);
}

QUILLET_TEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
