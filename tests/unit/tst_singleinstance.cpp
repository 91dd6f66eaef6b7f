#include "TestSupport.h"
#include "shell/SingleInstance.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace TestSupport;

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void serverName_data();
    void serverName();
    void serverAddress_data();
    void serverAddress();
    void encodeMessageIsCompactArray();
    void decodeMessage_data();
    void decodeMessage();
    void forwardedLaunchReachesServer_data();
    void forwardedLaunchReachesServer();
    void forwardWithoutServerFails();
    void listenReplacesStaleSocket();
    void listenFailureIsReported();
};

void TestSingleInstance::init()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestSingleInstance::serverName_data()
{
    QTest::addColumn<bool>("isSet");
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QString>("expected");

    QTest::newRow("user") << true << QByteArray("alice") << u"quillet-todo-single-instance-alice"_s;
    QTest::newRow("unset") << false << QByteArray() << u"quillet-todo-single-instance-default"_s;
    QTest::newRow("empty") << true << QByteArray() << u"quillet-todo-single-instance-default"_s;
}

void TestSingleInstance::serverName()
{
    QFETCH(bool, isSet);
    QFETCH(QByteArray, user);
    QFETCH(QString, expected);

    EnvironmentGuard guard {"USER"};
    if (isSet)
        qputenv("USER", user);
    else
        qunsetenv("USER");
    QCOMPARE(SingleInstance::serverName(), expected);
}

void TestSingleInstance::serverAddress_data()
{
    QTest::addColumn<QString>("runtimeDir"); // relative to a temporary folder; empty: unset
    QTest::addColumn<bool>("insideRuntimeDir");

    QTest::newRow("existing folder") << u"runtime"_s << true;
    QTest::newRow("missing folder") << u"missing"_s << false;
    QTest::newRow("a plain file") << u"file"_s << false;
    QTest::newRow("unset") << QString() << false;
}

void TestSingleInstance::serverAddress()
{
    QFETCH(QString, runtimeDir);
    QFETCH(bool, insideRuntimeDir);

    EnvironmentGuard guard {"XDG_RUNTIME_DIR", "USER"};
    qputenv("USER", "bob");
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"runtime"_s));
    QVERIFY(writeFile(dir.filePath(u"file"_s), "x"));
    if (runtimeDir.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath(runtimeDir)));

    const QString name = u"quillet-todo-single-instance-bob"_s;
    QCOMPARE(SingleInstance::serverAddress(), insideRuntimeDir ? dir.filePath(runtimeDir) + u'/' + name : name);
}

void TestSingleInstance::encodeMessageIsCompactArray()
{
    const QStringList arguments {u"/usr/bin/quillet-todo"_s, u"--list"_s, u"a \"quoted\" 待办"_s};
    const QByteArray message = SingleInstance::encodeMessage(arguments);
    QCOMPARE(message, QByteArray("[\"/usr/bin/quillet-todo\",\"--list\",\"a \\\"quoted\\\" 待办\"]"));
    QCOMPARE(SingleInstance::decodeMessage(message, {}), std::optional<QStringList>(arguments));
}

void TestSingleInstance::decodeMessage_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("routed");
    QTest::addColumn<QStringList>("expected");

    const QStringList own {u"/usr/bin/quillet-todo"_s};
    QTest::newRow("empty") << QByteArray() << false << QStringList();
    QTest::newRow("argument list") << QByteArray(R"(["/usr/bin/quillet-todo","--list"])") << true
                                   << QStringList {u"/usr/bin/quillet-todo"_s, u"--list"_s};
    QTest::newRow("object") << QByteArray("{}") << true << own;
    QTest::newRow("empty array") << QByteArray("[]") << true << own;
    QTest::newRow("not JSON") << QByteArray("not json") << true << own;
    QTest::newRow("string") << QByteArray(R"("str")") << true << own;
    QTest::newRow("white space") << QByteArray(" ") << true << own;
    QTest::newRow("non-string elements") << QByteArray(R"(["app",1,null,"--x"])") << true
                                         << QStringList {u"app"_s, QString(), QString(), u"--x"_s};
}

void TestSingleInstance::decodeMessage()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, routed);
    QFETCH(QStringList, expected);

    const std::optional<QStringList> arguments
        = SingleInstance::decodeMessage(message, QStringList {u"/usr/bin/quillet-todo"_s});
    QCOMPARE(arguments.has_value(), routed);
    if (routed)
        QCOMPARE(*arguments, expected);
}

void TestSingleInstance::forwardedLaunchReachesServer_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("arguments") << QStringList {u"/usr/bin/quillet-todo"_s, u"--list"_s}
                               << QStringList {u"/usr/bin/quillet-todo"_s, u"--list"_s};
    // An empty list is no usable argument list, so the server stands in its own.
    QTest::newRow("no arguments") << QStringList() << QStringList {u"own"_s, u"--args"_s};
}

void TestSingleInstance::forwardedLaunchReachesServer()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    const QString address = dir.filePath(u"instance"_s);
    SingleInstance::Server server(QStringList {u"own"_s, u"--args"_s});
    QVERIFY(server.listen(address));
    QSignalSpy spy(&server, &SingleInstance::Server::launchRequested);

    QVERIFY(SingleInstance::forwardToRunningInstance(address, arguments));
    QVERIFY(spy.wait());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toStringList(), expected);

    // The server keeps serving later launches.
    QVERIFY(SingleInstance::forwardToRunningInstance(address, {u"again"_s}));
    QTRY_COMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1).first().toStringList(), QStringList {u"again"_s});
}

void TestSingleInstance::forwardWithoutServerFails()
{
    QTemporaryDir dir;
    QVERIFY(!SingleInstance::forwardToRunningInstance(dir.filePath(u"nobody"_s), {u"app"_s}));
    // A left-over file where the socket was is no running instance either.
    QVERIFY(writeFile(dir.filePath(u"stale"_s), QByteArray()));
    QVERIFY(!SingleInstance::forwardToRunningInstance(dir.filePath(u"stale"_s), {u"app"_s}));
}

void TestSingleInstance::listenReplacesStaleSocket()
{
    QTemporaryDir dir;
    const QString address = dir.filePath(u"instance"_s);
    QVERIFY(writeFile(address, QByteArray()));

    SingleInstance::Server server(QStringList {u"own"_s});
    QVERIFY(server.listen(address));
    QSignalSpy spy(&server, &SingleInstance::Server::launchRequested);
    QVERIFY(SingleInstance::forwardToRunningInstance(address, {u"app"_s}));
    QVERIFY(spy.wait());
}

void TestSingleInstance::listenFailureIsReported()
{
    QTemporaryDir dir;
    SingleInstance::Server server(QStringList {u"own"_s});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Failed to create single instance server"_s));
    QVERIFY(!server.listen(dir.filePath(u"missing/instance"_s)));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
