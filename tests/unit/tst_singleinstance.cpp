/*
 * Qt Test cases for the single-instance handshake: which folder holds the local socket, how a
 * launch's arguments travel as a JSON array to a listening server, and how a lock in the store
 * folder decides which launch becomes the instance. Files, sockets and locks are real ones inside
 * temporary folders. Rows for a data-driven case come from the function of the same name ending in
 * _data, which Qt Test runs first. Server and client share the test thread, so a forwarded launch
 * arrives while the test waits on a signal spy. A warning that a case has not announced beforehand
 * fails it.
 */
#include "TestMain.h"
#include "TestSupport.h"
#include "shell/SingleInstance.h"
#include "shell/StoreLock.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace TestSupport;

namespace {

// Asks the user database for the effective user id and ignores $USER, so the result holds while a
// case changes that variable.
QString accountName()
{
    const passwd *entry = ::getpwuid(::geteuid());
    // The entry lives in storage that a later getpw call may overwrite, so the name is copied into
    // a QString at once.
    return QString::fromLocal8Bit(entry->pw_name);
}

// What a candidate socket folder looks like before the choice.
enum class FolderState { Private, Missing, Mode0755, Mode0711, PlainFile, SymbolicLink, OtherUser, TooLong };

// Puts `state` at `path`; false when the state cannot be made here.
bool makeFolder(const QString &path, FolderState state)
{
    const QByteArray name = QFile::encodeName(path);
    switch (state) {
    // Absence is the wanted state, so there is nothing to make and the caller's check passes.
    case FolderState::Missing:
        return true;
    case FolderState::PlainFile:
        return writeFile(path, "x");
    case FolderState::SymbolicLink:
        // Pointing at a folder that would pass every other check.
        return QDir().mkpath(path + u".target"_s) && ::chmod(QFile::encodeName(path + u".target"_s), 0700) == 0
            && QFile::link(path + u".target"_s, path);
    // TooLong gets the same good folder as Private. Only the length of the path, which the caller
    // picks, sets them apart.
    case FolderState::Private:
    case FolderState::TooLong:
        // mkpath() is subject to the umask: with 0022 the folder would come out as 0755. The
        // chmod() after it sets the exact mode.
        return QDir().mkpath(path) && ::chmod(name.constData(), 0700) == 0;
    case FolderState::Mode0755:
        return QDir().mkpath(path) && ::chmod(name.constData(), 0755) == 0;
    case FolderState::Mode0711:
        return QDir().mkpath(path) && ::chmod(name.constData(), 0711) == 0;
    // The mode is 0700, so the owner is the only ground for refusal. Giving a folder away needs
    // root, and the caller skips this state without it.
    case FolderState::OtherUser:
        return QDir().mkpath(path) && ::chmod(name.constData(), 0700) == 0
            && ::chown(name.constData(), 65534, 65534) == 0;
    }
    // Each enumerator returns above, so this is reached only for a value outside the enum.
    return false;
}

// Gives the permission bits, or -1 when nothing is at `path`. lstat() looks at a symbolic link
// itself, not at its target. The mask drops the file type: 040700 for a private folder becomes
// 0700.
int modeOf(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

// Lets QVariant carry the enum, which addColumn() and QFETCH need. The macro has to stand at
// global scope, hence its place after the anonymous namespace.
Q_DECLARE_METATYPE(FolderState)

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void serverNameFollowsTheUserDatabase_data();
    void serverNameFollowsTheUserDatabase();
    void socketFolderChoice_data();
    void socketFolderChoice();
    void socketFolderIsMadePrivate();
    void socketFoldersOfThisUser();
    void encodeMessageIsCompactArray();
    void decodeMessage_data();
    void decodeMessage();
    void forwardedLaunchReachesServer_data();
    void forwardedLaunchReachesServer();
    void forwardWithoutServerFails();
    void listenReplacesStaleSocket();
    void listenFailureIsReported_data();
    void listenFailureIsReported();
    void serverSocketIsPrivate();

    void storeLockIsHeldByOneAtATime();
    void storeLockTakesOverLeftovers_data();
    void storeLockTakesOverLeftovers();
    void storeLockInUnusableFolder();
    void claimWithoutOwnerMakesTheInstance();
    void claimForwardsToTheOwner_data();
    void claimForwardsToTheOwner();
    void claimGivesUpOnSilentOwner();
};

// Qt Test calls this before each test function and row. The pattern holds only for the current
// test function, so it has to be set here each time.
void TestSingleInstance::init()
{
    // Matches any text. A message announced with QTest::ignoreMessage() is taken out first, and
    // one that is announced but never arrives fails the case as well.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestSingleInstance::serverNameFollowsTheUserDatabase_data()
{
    QTest::addColumn<bool>("isSet");
    QTest::addColumn<QByteArray>("user");

    QTest::newRow("USER of another account") << true << QByteArray("alice");
    QTest::newRow("USER unset") << false << QByteArray();
    QTest::newRow("USER empty") << true << QByteArray();
}

void TestSingleInstance::serverNameFollowsTheUserDatabase()
{
    QFETCH(bool, isSet);
    QFETCH(QByteArray, user);

    EnvironmentGuard guard {"USER"};
    // An unset variable and one set to nothing are different states, so `isSet` decides and an
    // empty `user` alone would not tell.
    if (isSet)
        qputenv("USER", user);
    else
        qunsetenv("USER");
    // The expected name is the same in each row: with USER=alice the account name from the user
    // database still wins.
    QCOMPARE(SingleInstance::serverName(), u"quillet-todo-single-instance-"_s + accountName());
}

void TestSingleInstance::socketFolderChoice_data()
{
    QTest::addColumn<FolderState>("state");
    QTest::addColumn<bool>("create");
    // Empty when the folder is used.
    QTest::addColumn<QString>("refusal");

    QTest::newRow("private") << FolderState::Private << false << QString();
    QTest::newRow("private, may be made") << FolderState::Private << true << QString();
    // The same absent folder twice: with `create` it is made and used, without it the folder is
    // refused.
    QTest::newRow("missing, may be made") << FolderState::Missing << true << QString();
    QTest::newRow("missing") << FolderState::Missing << false << u"it does not exist"_s;
    QTest::newRow("mode 0755") << FolderState::Mode0755 << false << u"its mode is 0755, not 0700"_s;
    // `create` permits making a folder, not repairing one. Search permission for others is enough
    // to refuse a folder that is already there.
    QTest::newRow("mode 0711, may be made") << FolderState::Mode0711 << true << u"its mode is 0711, not 0700"_s;
    QTest::newRow("plain file") << FolderState::PlainFile << true << u"it is not a folder"_s;
    QTest::newRow("symbolic link") << FolderState::SymbolicLink << true << u"it is a symbolic link"_s;
    QTest::newRow("another user's") << FolderState::OtherUser << true << u"it belongs to user id 65534"_s;
    // Refused without a warning: a long runtime path is no fault.
    QTest::newRow("too long for a socket") << FolderState::TooLong << false << QString();
}

// The candidate under test comes first and a fallback that may be made comes second, so the
// returned path tells whether the first was taken.
void TestSingleInstance::socketFolderChoice()
{
    QFETCH(FolderState, state);
    QFETCH(bool, create);
    QFETCH(QString, refusal);

    if (state == FolderState::OtherUser && ::geteuid() != 0)
        QSKIP("Giving a folder to another user needs root");
    QTemporaryDir dir;
    const QString name = u"quillet-todo-single-instance-tester"_s;
    // A socket path on Linux has room for 108 bytes. A folder name of 90 characters, a slash and
    // the 35 characters of `name` make 126, too long wherever the temporary folder is, while 90
    // still fits a single folder name.
    const QString first = state == FolderState::TooLong ? dir.filePath(QString(90, u'r')) : dir.filePath(u"first"_s);
    const QString fallback = dir.filePath(u"fallback"_s);
    QVERIFY(makeFolder(first, state));
    // For a missing folder this is -1, so the comparison at the end also shows that a refused
    // folder was not made.
    const int firstModeBefore = modeOf(first);

    // An empty `refusal` stands for a used folder and also for the silent refusal of a long path.
    // The second condition separates them.
    const bool used = refusal.isEmpty() && state != FolderState::TooLong;
    // The warning has to name the folder and the exact reason. For a long path nothing is
    // announced, so a warning there would fail the row through init().
    if (!used && state != FolderState::TooLong)
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(u"Single instance folder "_s + first + u" not used: "_s + refusal));
    const QString path = SingleInstance::socketPathIn({{first, create}, {fallback, true}}, name);

    QCOMPARE(path, (used ? first : fallback) + u'/' + name);
    // In the refused rows this checks the fallback, which did not exist before the call and so was
    // made with mode 0700.
    QCOMPARE(modeOf(used ? first : fallback), 0700);
    // A refused folder is left as it was, and the one not reached is not made.
    if (!used)
        QCOMPARE(modeOf(first), firstModeBefore);
    else
        QVERIFY(!QFileInfo::exists(fallback));
}

void TestSingleInstance::socketFolderIsMadePrivate()
{
    // Whatever the umask, a folder this launch makes is 0700 at once.
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"quillet-todo-1000"_s);
    // The mask 0277 also takes away the owner's write permission, so a plain mkdir() with 0700
    // would leave 0500. Only a mode set explicitly gives the 0700 expected below.
    const mode_t previous = ::umask(0077 | 0200);
    const QString path = SingleInstance::socketPathIn({{folder, true}}, u"name"_s);
    ::umask(previous);
    // The umask belongs to the whole process and a failing QCOMPARE returns from the function, so
    // the checks wait until the old mask is back.
    QCOMPARE(path, folder + u"/name"_s);
    QCOMPARE(modeOf(folder), 0700);
}

// Pins the order of the candidates: the runtime folder, a per-user folder in the temporary folder,
// then one in the home cache. The runtime folder is the only one that a launch may not make
// itself.
void TestSingleInstance::socketFoldersOfThisUser()
{
    EnvironmentGuard guard {"XDG_RUNTIME_DIR", "TMPDIR", "HOME"};
    QTemporaryDir temp;
    qputenv("XDG_RUNTIME_DIR", "/run/user/test");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    qputenv("HOME", "/home/test");
    // The user id in the name keeps accounts apart that share one temporary folder.
    const QString privateName = u"/quillet-todo-"_s + QString::number(::geteuid());
    const QList<SingleInstance::SocketFolder> folders = SingleInstance::socketFolders();
    QCOMPARE(folders.size(), 3);
    QCOMPARE(folders.at(0).path, u"/run/user/test"_s);
    QVERIFY(!folders.at(0).create);
    // The expected path has its symbolic links resolved, so a TMPDIR that runs through a link must
    // come back resolved too.
    QCOMPARE(folders.at(1).path, QDir(temp.path()).canonicalPath() + privateName);
    QVERIFY(folders.at(1).create);
    QCOMPARE(folders.at(2).path, u"/home/test/.cache/quillet-todo"_s);
    QVERIFY(folders.at(2).create);

    qunsetenv("XDG_RUNTIME_DIR");
    // Without the variable its entry drops out instead of staying with an empty path, and the
    // temporary folder moves up to first place.
    QCOMPARE(SingleInstance::socketFolders().first().path, QDir(temp.path()).canonicalPath() + privateName);
    // Qt has no temporary folder for a TMPDIR that does not exist; /tmp stands in.
    qputenv("TMPDIR", QFile::encodeName(temp.filePath(u"missing"_s)));
    QCOMPARE(SingleInstance::socketFolders().first().path, u"/tmp"_s + privateName);
}

void TestSingleInstance::encodeMessageIsCompactArray()
{
    // A space, double quotes and non-ASCII characters in one argument exercise both the JSON
    // escaping and the encoding.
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
    // Only a message without bytes gives no value at all. The other unusable messages below, a
    // single space included, still count as a launch and get the server's own arguments.
    QTest::newRow("empty") << QByteArray() << false << QStringList();
    QTest::newRow("argument list") << QByteArray(R"(["/usr/bin/quillet-todo","--list"])") << true
                                   << QStringList {u"/usr/bin/quillet-todo"_s, u"--list"_s};
    QTest::newRow("object") << QByteArray("{}") << true << own;
    QTest::newRow("empty array") << QByteArray("[]") << true << own;
    QTest::newRow("not JSON") << QByteArray("not json") << true << own;
    QTest::newRow("string") << QByteArray(R"("str")") << true << own;
    QTest::newRow("white space") << QByteArray(" ") << true << own;
    // Elements that are not strings keep their place as empty strings: 1 and null turn into two
    // empty entries, and --x stays at index 3.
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
    // The spy has to exist before the launch is forwarded, as it records only signals emitted
    // after it was connected.
    QSignalSpy spy(&server, &SingleInstance::Server::launchRequested);

    // Returns before the server has emitted anything. The signal comes from the event loop that
    // spy.wait() runs, and wait() would time out on one emitted earlier.
    QVERIFY(SingleInstance::forwardToRunningInstance(address, arguments));
    QVERIFY(spy.wait());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toStringList(), expected);

    // The server keeps serving later launches.
    QVERIFY(SingleInstance::forwardToRunningInstance(address, {u"again"_s}));
    // The spy keeps the first launch, so the second one is entry 1 of 2. QTRY_COMPARE handles
    // events until the count is reached.
    QTRY_COMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1).first().toStringList(), QStringList {u"again"_s});
}

void TestSingleInstance::forwardWithoutServerFails()
{
    QTemporaryDir dir;
    // Finding no instance is a normal outcome: the call returns false without a warning, which
    // init() would turn into a failure.
    QVERIFY(!SingleInstance::forwardToRunningInstance(dir.filePath(u"nobody"_s), {u"app"_s}));
    // A left-over file where the socket was is no running instance either.
    QVERIFY(writeFile(dir.filePath(u"stale"_s), QByteArray()));
    QVERIFY(!SingleInstance::forwardToRunningInstance(dir.filePath(u"stale"_s), {u"app"_s}));
}

void TestSingleInstance::listenReplacesStaleSocket()
{
    QTemporaryDir dir;
    const QString address = dir.filePath(u"instance"_s);
    // Binding a local socket fails when its path already exists, so listen() has to clear this
    // file away first.
    QVERIFY(writeFile(address, QByteArray()));

    SingleInstance::Server server(QStringList {u"own"_s});
    QVERIFY(server.listen(address));
    QSignalSpy spy(&server, &SingleInstance::Server::launchRequested);
    // A launch that gets through shows that the socket really works, beyond the result of
    // listen().
    QVERIFY(SingleInstance::forwardToRunningInstance(address, {u"app"_s}));
    QVERIFY(spy.wait());
}

void TestSingleInstance::listenFailureIsReported_data()
{
    QTest::addColumn<QString>("relativeAddress");
    QTest::addColumn<QString>("warning"); // %1: the address

    // listen() does not make the parent folder, so the system's own error text ends up in the
    // warning.
    QTest::newRow("missing folder")
        << u"missing/instance"_s
        << u"Failed to create single instance server: binding %1 failed: No such file or directory"_s;
    // 120 characters are over the 108-byte limit by themselves, so the row does not depend on the
    // length of the temporary folder's path.
    QTest::newRow("too long") << QString(120, u'a')
                              << u"Failed to create single instance server: no usable socket path %1"_s;
}

void TestSingleInstance::listenFailureIsReported()
{
    QFETCH(QString, relativeAddress);
    QFETCH(QString, warning);

    QTemporaryDir dir;
    const QString address = dir.filePath(relativeAddress);
    SingleInstance::Server server(QStringList {u"own"_s});
    // The address is known only at run time, so the row carries %1 and it is filled in here.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning.arg(address)));
    QVERIFY(!server.listen(address));
}

void TestSingleInstance::serverSocketIsPrivate()
{
    QTemporaryDir dir;
    const QString address = dir.filePath(u"instance"_s);
    {
        SingleInstance::Server server(QStringList {u"own"_s});
        // With a mask of 0 nothing is held back, so a socket bound without further care would be
        // open to everyone.
        const mode_t previousMask = ::umask(0);
        QVERIFY(server.listen(address));
        ::umask(previousMask);
        // Only this user may connect, whatever the umask.
        QCOMPARE(modeOf(address) & 0077, 0);
    }
    // The block above ended the server's life, which has to remove the socket file so that the
    // next launch finds no stale one.
    QVERIFY(!QFileInfo::exists(address));
}

void TestSingleInstance::storeLockIsHeldByOneAtATime()
{
    QTemporaryDir dir;
    // Neither this folder nor its parent exists yet, so taking the lock has to make the whole
    // path.
    const QString folder = dir.filePath(u"Documents/Quillet待办"_s);
    const QString addressFile = folder + u"/.quillet-todo.address"_s;
    // Made before the owner and outliving it: constructing a StoreLock takes nothing, and the same
    // object can try again after a refusal.
    StoreLock second(folder);
    {
        StoreLock first(folder);
        QCOMPARE(first.tryLock(), StoreLock::Result::Taken);
        QVERIFY(first.isHeld());
        first.recordAddress(u"/run/user/1000/quillet-todo-single-instance-tester"_s);

        QCOMPARE(second.tryLock(), StoreLock::Result::HeldByOther);
        QVERIFY(!second.isHeld());
        // The two objects share nothing but the folder, so the address has to travel through the
        // file that the owner wrote there.
        QCOMPARE(second.ownerAddress(), u"/run/user/1000/quillet-todo-single-instance-tester"_s);
    }
    // The owner leaves nothing behind.
    QVERIFY(!QFileInfo::exists(addressFile));
    // The lock and address files start with a dot. Without QDir::Hidden the list would be empty
    // even if they were left behind.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(second.tryLock(), StoreLock::Result::Taken);
    // A new owner must not see its predecessor's address. There is none until it records its own.
    QCOMPARE(second.ownerAddress(), QString());
}

void TestSingleInstance::storeLockTakesOverLeftovers_data()
{
    QTest::addColumn<bool>("ofEndedProcess"); // else an empty lock file
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("takenOver");

    QTest::newRow("lock of an ended process") << true << 0 << true;
    QTest::newRow("unfinished lock, long ago") << false << 60 << true;
    // Another launch may be writing it right now.
    QTest::newRow("unfinished lock, just made") << false << 0 << false;
}

void TestSingleInstance::storeLockTakesOverLeftovers()
{
    QFETCH(bool, ofEndedProcess);
    QFETCH(int, ageSeconds);
    QFETCH(bool, takenOver);

    QTemporaryDir dir;
    const QString lockPath = dir.filePath(u".quillet-todo.lock"_s);
    QByteArray content;
    if (ofEndedProcess) {
        // Running a short process to its end yields a real process id that no longer belongs to
        // it.
        QProcess ended;
        ended.start(u"true"_s);
        QVERIFY(ended.waitForStarted());
        // Read before the process ends, since processId() is 0 once it has finished.
        const qint64 pid = ended.processId();
        QVERIFY(ended.waitForFinished());
        // One value per line: process id, program name and host name. A process id means something
        // only on its own machine, so this machine's name goes with it.
        content = QByteArray::number(pid) + "\ntst_singleinstance\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    }
    QVERIFY(writeFile(lockPath, content));
    QFile lockFile(lockPath);
    QVERIFY(lockFile.open(QIODevice::ReadWrite));
    // The file was written just now, so its age is faked: 60 sets the modification time one minute
    // back, 0 leaves it at the present.
    QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    lockFile.close();

    StoreLock lock(dir.path());
    // Only the old unfinished file is removed with a warning. Taking over from an ended process is
    // silent, and a warning there fails the row.
    if (!ofEndedProcess && takenOver)
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(u"Removing the lock file "_s + lockPath + u" left unfinished by a process that was ended"_s));
    QCOMPARE(lock.tryLock(), takenOver ? StoreLock::Result::Taken : StoreLock::Result::HeldByOther);
}

void TestSingleInstance::storeLockInUnusableFolder()
{
    QTemporaryDir dir;
    // A plain file where a parent folder is needed stops even root, which missing permissions
    // would not.
    QVERIFY(writeFile(dir.filePath(u"file"_s), "x"));
    const QString folder = dir.filePath(u"file/Quillet待办"_s);
    StoreLock lock(folder);
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable(u"Cannot lock the storage folder: creating "_s + folder + u" failed: Not a directory"_s));
    QCOMPARE(lock.tryLock(), StoreLock::Result::Unavailable);

    // Without a lock, a launch still becomes the instance: only the socket keeps others out.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Cannot lock the storage folder"_s));
    // claim() tries the lock again, so the warning comes a second time and had to be announced
    // again.
    QCOMPARE(SingleInstance::claim(lock, dir.filePath(u"nobody"_s), {u"app"_s}, 0), SingleInstance::Role::Instance);
}

void TestSingleInstance::claimWithoutOwnerMakesTheInstance()
{
    QTemporaryDir dir;
    StoreLock lock(dir.filePath(u"store"_s));
    QCOMPARE(SingleInstance::claim(lock, dir.filePath(u"nobody"_s), {u"app"_s}, 0), SingleInstance::Role::Instance);
    // The lock stays held after claim() returns. It is what turns later launches away from this
    // store.
    QVERIFY(lock.isHeld());
}

void TestSingleInstance::claimForwardsToTheOwner_data()
{
    QTest::addColumn<bool>("sameAddress");

    QTest::newRow("owner at this launch's address") << true;
    // The owner started with another environment ($XDG_RUNTIME_DIR, for one).
    QTest::newRow("owner at the address it recorded") << false;
}

void TestSingleInstance::claimForwardsToTheOwner()
{
    QFETCH(bool, sameAddress);

    QTemporaryDir dir;
    const QString folder = dir.filePath(u"store"_s);
    const QString ownerAddress = dir.filePath(u"owner"_s);
    StoreLock ownerLock(folder);
    // Plays the owner's part in order: take the lock, listen, then record the address, so that a
    // recorded address already has a server behind it.
    QCOMPARE(ownerLock.tryLock(), StoreLock::Result::Taken);
    SingleInstance::Server server(QStringList {u"own"_s});
    QVERIFY(server.listen(ownerAddress));
    ownerLock.recordAddress(ownerAddress);
    QSignalSpy spy(&server, &SingleInstance::Server::launchRequested);

    StoreLock lock(folder);
    // Nothing listens at `elsewhere`, so that row passes only if claim() goes on to the address
    // the owner recorded.
    const QString address = sameAddress ? ownerAddress : dir.filePath(u"elsewhere"_s);
    QCOMPARE(SingleInstance::claim(lock, address, {u"app"_s, u"--list"_s}, 5000), SingleInstance::Role::Forwarded);
    QVERIFY(!lock.isHeld());
    QVERIFY(spy.wait());
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    QCOMPARE(spy.first().first().toStringList(), (QStringList {u"app"_s, u"--list"_s}));
}

void TestSingleInstance::claimGivesUpOnSilentOwner()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"store"_s);
    StoreLock ownerLock(folder);
    QCOMPARE(ownerLock.tryLock(), StoreLock::Result::Taken);
    // The owner holds the lock, but no server listens at the address it recorded, nor at the one
    // given to claim() below.
    ownerLock.recordAddress(dir.filePath(u"gone"_s));

    StoreLock lock(folder);
    // An owner that does not answer is still an owner: the launch ends as Unreachable and does not
    // become a second instance.
    QCOMPARE(SingleInstance::claim(lock, dir.filePath(u"nobody"_s), {u"app"_s}, 100),
             SingleInstance::Role::Unreachable);
    QVERIFY(!lock.isHeld());
    QVERIFY(ownerLock.isHeld());
}

QUILLET_TEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
