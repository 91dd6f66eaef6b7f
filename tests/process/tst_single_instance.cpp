// One instance per user: later launches, raw socket peers, a stale socket and a peer of
// another user, all against the real binary.

#include "AppProcess.h"

#include <QFile>
#include <QLocalSocket>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace ProcessTest;

namespace {

// Lets a routing line carrying the instance's own arguments be told apart from any other.
const QString InstanceMarker = QStringLiteral("--instance-marker");
const QString RefusedLine = QStringLiteral("Refused a single instance connection from another user");
constexpr uid_t OtherUid = 65534;

QStringList ownArguments()
{
    return {appPath(), InstanceMarker};
}

} // namespace

class SingleInstanceTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void laterLaunchIsForwarded_data();
    void laterLaunchIsForwarded();
    void rawPeerMessages_data();
    void rawPeerMessages();
    void staleSocketIsReplaced();
    void otherUserIsRefused_data();
    void otherUserIsRefused();

private:
    // Starts the instance and waits until it listens and has finished starting.
    bool startInstance(AppProcess &instance, const PrivateRuntime &runtime);
    // Launches the real binary as a second instance (own empty home) and waits for it to exit.
    void launchSecond(const PrivateRuntime &runtime, const QStringList &arguments);
    // Ends the instance with SIGTERM and compares everything it wrote to stderr.
    void stopInstance(AppProcess &instance, const QStringList &expectedLines);
};

void SingleInstanceTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

bool SingleInstanceTest::startInstance(AppProcess &instance, const PrivateRuntime &runtime)
{
    const std::optional<ino_t> previous = socketInode(runtime.socketPath());
    return instance.start({InstanceMarker}) && instance.waitForListening(runtime.socketPath(), previous)
        && instance.waitUntilStarted();
}

void SingleInstanceTest::launchSecond(const PrivateRuntime &runtime, const QStringList &arguments)
{
    // A home of its own: anything the second launch stored would show up here.
    PrivateHome home;
    QVERIFY(home.isValid());
    AppProcess second(appEnvironment(home.path(), runtime.path()));
    QVERIFY(second.start(arguments));
    QVERIFY2(second.waitForExit(), "the second launch kept running instead of handing over");
    QVERIFY2(second.exitedCleanly(), qPrintable(second.describe()));
    QCOMPARE(second.stderrLines(), QStringList());
    QCOMPARE(home.entries(), QStringList());
}

void SingleInstanceTest::stopInstance(AppProcess &instance, const QStringList &expectedLines)
{
    QVERIFY(instance.sendSignal(SIGTERM));
    QVERIFY(instance.waitForExit());
    QVERIFY2(instance.exitedCleanly(), qPrintable(instance.describe()));
    QCOMPARE(instance.stderrLines(), expectedLines);
}

void SingleInstanceTest::laterLaunchIsForwarded_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("list") << QStringList {QStringLiteral("--list")};
    QTest::newRow("plain relaunch") << QStringList {};
    QTest::newRow("spaces and CJK") << QStringList {
        QStringLiteral("--open"), QStringLiteral("购物 清单"), QStringLiteral("--title=周报")};
}

void SingleInstanceTest::laterLaunchIsForwarded()
{
    QFETCH(QStringList, arguments);

    PrivateHome home;
    PrivateRuntime runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    AppProcess instance(appEnvironment(home.path(), runtime.path()));
    QVERIFY2(startInstance(instance, runtime), qPrintable(instance.describe()));

    launchSecond(runtime, arguments);
    if (QTest::currentTestFailed())
        return;
    const QString routed = routingLine(QStringList {appPath()} + arguments);
    QVERIFY2(instance.waitForStderrLine(routed), qPrintable(instance.describe()));

    stopInstance(instance, {routed, quitLine(SIGTERM)});
}

void SingleInstanceTest::rawPeerMessages_data()
{
    QTest::addColumn<QByteArray>("firstPart");
    QTest::addColumn<QByteArray>("secondPart");
    QTest::addColumn<bool>("holdOpen");
    // Empty when the message must not be routed at all.
    QTest::addColumn<QStringList>("routedArguments");

    QTest::newRow("silent, hangs up") << QByteArray() << QByteArray() << false << QStringList();
    QTest::newRow("silent, stays connected") << QByteArray() << QByteArray() << true << QStringList();
    QTest::newRow("empty object") << QByteArray("{}") << QByteArray() << false << ownArguments();
    QTest::newRow("empty array") << QByteArray("[]") << QByteArray() << false << ownArguments();
    QTest::newRow("JSON string") << QByteArray("\"--list\"") << QByteArray() << false << ownArguments();
    QTest::newRow("not JSON") << QByteArray("\x01quillet \xff\xfe") << QByteArray() << false << ownArguments();
    QTest::newRow("argument list") << QByteArray(R"(["/opt/quillet-todo","--list"])") << QByteArray() << false
                                   << QStringList {QStringLiteral("/opt/quillet-todo"), QStringLiteral("--list")};
    QTest::newRow("argument list, stays connected")
        << QByteArray(R"(["--settings"])") << QByteArray() << true << QStringList {QStringLiteral("--settings")};
    QTest::newRow("argument list in two writes") << QByteArray(R"(["--open",)") << QByteArray(R"("a b"])") << false
                                                 << QStringList {QStringLiteral("--open"), QStringLiteral("a b")};
}

void SingleInstanceTest::rawPeerMessages()
{
    QFETCH(QByteArray, firstPart);
    QFETCH(QByteArray, secondPart);
    QFETCH(bool, holdOpen);
    QFETCH(QStringList, routedArguments);

    PrivateHome home;
    PrivateRuntime runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    AppProcess instance(appEnvironment(home.path(), runtime.path()));
    QVERIFY2(startInstance(instance, runtime), qPrintable(instance.describe()));

    QLocalSocket peer;
    peer.connectToServer(runtime.socketPath());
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

    // The instance serves connections in order, so once this launch is routed the peer's
    // message has been dealt with.
    launchSecond(runtime, {QStringLiteral("--next")});
    if (QTest::currentTestFailed())
        return;
    const QString nextRouted = routingLine({appPath(), QStringLiteral("--next")});
    QVERIFY2(instance.waitForStderrLine(nextRouted), qPrintable(instance.describe()));
    // The instance hangs up on a peer that does not.
    QVERIFY(peer.state() == QLocalSocket::UnconnectedState || peer.waitForDisconnected(EventTimeoutMs));

    QStringList expected;
    if (!routedArguments.isEmpty())
        expected << routingLine(routedArguments);
    expected << nextRouted << quitLine(SIGTERM);
    stopInstance(instance, expected);
}

void SingleInstanceTest::staleSocketIsReplaced()
{
    PrivateHome home;
    PrivateRuntime runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    const QProcessEnvironment environment = appEnvironment(home.path(), runtime.path());
    {
        AppProcess killed(environment);
        QVERIFY2(startInstance(killed, runtime), qPrintable(killed.describe()));
        QVERIFY(killed.sendSignal(SIGKILL));
        QVERIFY(killed.waitForExit());
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
    }
    const std::optional<ino_t> stale = socketInode(runtime.socketPath());
    QVERIFY2(stale, "a killed instance leaves its socket file behind");

    AppProcess instance(environment);
    QVERIFY2(startInstance(instance, runtime), qPrintable(instance.describe()));
    launchSecond(runtime, {QStringLiteral("--list")});
    if (QTest::currentTestFailed())
        return;
    const QString routed = routingLine({appPath(), QStringLiteral("--list")});
    QVERIFY2(instance.waitForStderrLine(routed), qPrintable(instance.describe()));

    stopInstance(instance, {routed, quitLine(SIGTERM)});
}

void SingleInstanceTest::otherUserIsRefused_data()
{
    QTest::addColumn<bool>("realApp");

    // The app checks the instance's owner and should not even send its arguments.
    QTest::newRow("app launched by another user") << true;
    // A hostile peer sends an argument list anyway; only the instance's own check stops it.
    QTest::newRow("raw peer of another user") << false;
}

void SingleInstanceTest::otherUserIsRefused()
{
    QFETCH(bool, realApp);

    if (::geteuid() != 0)
        QSKIP("Running a peer as another user needs root");

    PrivateHome home;
    PrivateRuntime runtime;
    PrivateHome peerHome;
    QVERIFY(home.isValid() && runtime.isValid() && peerHome.isValid());
    AppProcess instance(appEnvironment(home.path(), runtime.path()));
    QVERIFY2(startInstance(instance, runtime), qPrintable(instance.describe()));

    // Open the way to the socket, so only the peer credential check is left to refuse.
    QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(), 0711) == 0);
    QVERIFY(::chmod(QFile::encodeName(runtime.socketPath()).constData(), 0777) == 0);
    QVERIFY(::chown(QFile::encodeName(peerHome.path()).constData(), OtherUid, OtherUid) == 0);

    AppProcess peer(appEnvironment(peerHome.path(), runtime.path()),
                    realApp ? appPath() : QStringLiteral(QUILLET_SOCKET_PEER_PATH));
    peer.setWrapper(
        QStringLiteral("setpriv"),
                       {QStringLiteral("--reuid=%1").arg(OtherUid),
                                       QStringLiteral("--regid=%1").arg(OtherUid), QStringLiteral("--clear-groups")});
    QVERIFY(peer.start(realApp ? QStringList {QStringLiteral("--list")}
                               : QStringList {runtime.socketPath(), QStringLiteral(R"(["--list"])")}));
    QVERIFY2(instance.waitForStderrLine(RefusedLine), qPrintable(instance.describe()));

    if (realApp) {
        // Refused, the launch carries on as an instance of its own; let it finish starting.
        QVERIFY2(peer.waitUntilStarted(), qPrintable(peer.describe()));
        QVERIFY(QFile::exists(peerHome.storageFile(QStringLiteral("notes.json"))));
        QVERIFY(peer.sendSignal(SIGTERM));
        QVERIFY(peer.waitForExit());
        QVERIFY2(peer.exitedCleanly(), qPrintable(peer.describe()));
        const QStringList lines = peer.stderrLines();
        QVERIFY2(lines.size() == 4, qPrintable(lines.join(QLatin1Char('\n'))));
        // Qt's own complaint about a runtime folder that belongs to someone else.
        QCOMPARE(lines.at(0),
                 QStringLiteral("QStandardPaths: runtime directory '%1' is not owned by UID %2, but a directory "
                                "permissions 0711 owned by UID 0 GID 0")
                                    .arg(runtime.path())
                                    .arg(OtherUid));
        QCOMPARE(lines.at(1),
                 QStringLiteral("Single instance socket %1 belongs to another user; not forwarding") .arg(
                     runtime.socketPath()));
        // Its own server cannot take over the address of the other user's instance.
        QVERIFY2(lines.at(2).startsWith(QStringLiteral("Failed to create single instance server:")),
                                        qPrintable(lines.at(2)));
        QCOMPARE(lines.at(3), quitLine(SIGTERM));
    } else {
        QVERIFY(peer.waitForExit());
        QVERIFY2(peer.exitedCleanly(), qPrintable(peer.describe()));
        QCOMPARE(peer.stderrLines(), QStringList());
    }

    // The instance still serves its own user (with the runtime folder private again, as Qt
    // warns about any other mode).
    QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(), 0700) == 0);
    launchSecond(runtime, {QStringLiteral("--after")});
    if (QTest::currentTestFailed())
        return;
    const QString routed = routingLine({appPath(), QStringLiteral("--after")});
    QVERIFY2(instance.waitForStderrLine(routed), qPrintable(instance.describe()));
    stopInstance(instance, {RefusedLine, routed, quitLine(SIGTERM)});
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
