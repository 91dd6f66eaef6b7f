// One instance and one owner of the store, whatever the environment of each launch: USER and
// XDG_RUNTIME_DIR unset, different, foreign or open to others, socket paths too long for a
// local socket, a squatted private folder, an owner that no longer answers, and a burst of
// launches at the same moment. All against the real binary.

#include "AppProcess.h"
#include "TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>

#include <memory>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ProcessTest;

namespace {

// Given to folders that should belong to somebody else, as owner and as group. Handing a folder
// over takes root, so the cases that use it are skipped for other users.
constexpr uid_t OtherUid = 65534;
// Has to be the name the app uses: lockOwner() reads the file and stopInstance() expects it to be
// gone.
const QString LockFileName = QStringLiteral(".quillet-todo.lock");

// The states a launch can find its runtime folder in. RuntimeFolders makes the folder for a value
// and runtimeWarnings() lists the complaints expected about it, so a new value needs a case in
// both.
enum class Runtime {
    Private, // a runtime folder as logind makes it
    Unset,
    Mode0755,
    OtherUser,
    TooLong, // the socket path in it would not fit a local socket address
};

// What USER holds in a launch. Tester leaves it as appEnvironment() set it; the other two must
// make no difference to which instance is found.
enum class User { Tester, Unset, Other };

// Asks the account database instead of USER, because the expected warning names the real account
// even in launches where USER is unset.
QString accountName()
{
    return QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
}

// The private socket folder the app makes in its temporary folder.
QString privateSocketFolder(const QString &tempFolder)
{
    return tempFolder + QStringLiteral("/quillet-todo-%1").arg(::geteuid());
}

// The pid recorded in the store's lock file; 0 when there is none.
qint64 lockOwner(const PrivateHome &home)
{
    // The pid stands on the first line, so "4242" followed by more lines gives 4242. Splitting
    // empty content still yields one empty part, which converts to 0, so first() has something to
    // return.
    return readFile(home.storageFile(LockFileName)).split('\n').first().toLongLong();
}

// What the app and Qt say about the runtime folder of a launch.
QStringList runtimeWarnings(Runtime runtime, const QString &path)
{
    // The lists are compared in order, Qt's warning before the app's own. Both quote the path, so
    // it has to be the very path the launch was given.
    const QString refused = QStringLiteral("Single instance folder %1 not used: ").arg(path);
    switch (runtime) {
    case Runtime::Private:
    // A path that is too long is passed over without a word, so it expects as little as a good
    // folder.
    case Runtime::TooLong:
        return {};
    case Runtime::Unset:
        // Only Qt complains here: with no folder named, the app has none to refuse.
        return {warningLine(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '%1/runtime-%2'")
                                .arg(privateTempFolder(), accountName()))};
    case Runtime::Mode0755:
        return {warningLine(
                    QStringLiteral("QStandardPaths: wrong permissions on runtime directory %1, 0755 instead of 0700")
                        .arg(path)),
                warningLine(refused + QStringLiteral("its mode is 0755, not 0700"))};
    // UID 0 can stand in the text as it is, because this folder is made only when the test runs as
    // root. The second placeholder serves as user and group id, matching the chown in make().
    case Runtime::OtherUser:
        return {warningLine(QStringLiteral("QStandardPaths: runtime directory '%1' is not owned by UID 0, but a "
                                           "directory permissions 0700 owned by UID %2 GID %2")
                                .arg(path)
                                .arg(OtherUid)),
                warningLine(refused + QStringLiteral("it belongs to user id %1").arg(OtherUid))};
    }
    return {};
}

// One runtime folder of each kind, shared by the launches of a test.
class RuntimeFolders
{
public:
    bool isValid() const { return m_dir.isValid(); }

    // Only works out the name; make() creates the folder. The empty result for Unset is what tells
    // launchEnvironment() to remove the variable.
    QString path(Runtime runtime) const
    {
        switch (runtime) {
        case Runtime::Private:
            return m_dir.filePath(QStringLiteral("private"));
        case Runtime::Unset:
            return {};
        case Runtime::Mode0755:
            return m_dir.filePath(QStringLiteral("open"));
        case Runtime::OtherUser:
            return m_dir.filePath(QStringLiteral("other"));
        case Runtime::TooLong:
            // A socket address on Linux holds 108 bytes with its closing null. This folder name
            // takes 100 of them, which leaves too few for the temporary folder before it and the
            // socket name after it.
            return m_dir.filePath(QString(100, QLatin1Char('r')));
        }
        return {};
    }

    // May be called again for a folder that exists, as happens when an instance and a launch use
    // the same kind: mkpath() succeeds then and the mode is simply set once more.
    bool make(Runtime runtime) const
    {
        if (runtime == Runtime::Unset)
            return true;
        const QByteArray folder = QFile::encodeName(path(runtime));
        if (!QDir().mkpath(path(runtime)))
            return false;
        // Set with chmod because the mode of a new folder depends on the umask. Another user's
        // folder gets 0700 too, so that its owner is the one thing wrong with it.
        const mode_t mode = runtime == Runtime::Mode0755 ? 0755 : 0700;
        if (::chmod(folder.constData(), mode) != 0)
            return false;
        // Changes the owner for that one kind only; for the others the folder is ready at this
        // point.
        return runtime != Runtime::OtherUser || ::chown(folder.constData(), OtherUid, OtherUid) == 0;
    }

private:
    // Deletes the folders when it goes, so it has to outlive the processes that use them.
    QTemporaryDir m_dir;
};

QProcessEnvironment launchEnvironment(const PrivateHome &home, const QString &runtimePath, User user)
{
    QProcessEnvironment environment = appEnvironment(home.path(), runtimePath);
    // An unset variable is the case wanted here, which is not the same as one set to an empty
    // path.
    if (runtimePath.isEmpty())
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    if (user == User::Unset)
        environment.remove(QStringLiteral("USER"));
    else if (user == User::Other)
        environment.insert(QStringLiteral("USER"), QStringLiteral("someone-else"));
    return environment;
}

// One more launch of the app while an instance runs.
struct Launch
{
    const char *name; // also its argument, so the instance's routing of it can be told apart
    Runtime runtime;
    User user;
};

} // namespace

// Lets these types be columns of the test data. The macro specialises a Qt template and so has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Runtime)
Q_DECLARE_METATYPE(User)
Q_DECLARE_METATYPE(QList<Launch>)

class InstanceClaimTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void launchReachesTheOwner_data();
    void launchReachesTheOwner();
    void squattedPrivateFolder_data();
    void squattedPrivateFolder();
    void silentOwnerTurnsLaunchAway();
    void burstOfLaunches();

private:
    // Starts `app` as the instance and checks it listens at `socketPath` and owns the store.
    void startInstance(AppProcess &app, const PrivateHome &home, const QString &socketPath);
    // Runs one more launch, with `argument`, to its end and checks that `instance` routed it.
    void launchAnother(AppProcess &instance,
                       const QProcessEnvironment &environment,
                       const QStringList &expectedProblems,
                       const QString &argument = QStringLiteral("another"));
    // `expectedProblems` covers the whole life of the instance, from its start to its exit.
    void stopInstance(AppProcess &instance, const PrivateHome &home, const QStringList &expectedProblems);
};

void InstanceClaimTest::init()
{
    // Set before each test function, since it ends with the function. Warnings of the launched
    // processes are compared as text instead.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

// A failed check returns from this helper but not from the test that called it, so callers ask
// QTest::currentTestFailed() before they go on. The same holds for launchAnother().
void InstanceClaimTest::startInstance(AppProcess &app, const PrivateHome &home, const QString &socketPath)
{
    QVERIFY(app.start({QStringLiteral("instance")}));
    QVERIFY2(app.waitUntilStarted(), qPrintable(app.describe()));
    QVERIFY2(isSocket(socketPath), qPrintable(socketPath));
    // Listening alone does not prove ownership; the pid in the lock file has to be that of this
    // very process.
    QCOMPARE(lockOwner(home), app.processId());
}

// Success takes two things: the launch ends by itself without an error, and the instance logs its
// argument. The first alone could also be a launch that gave up quietly.
void InstanceClaimTest::launchAnother(AppProcess &instance,
                                      const QProcessEnvironment &environment,
                                      const QStringList &expectedProblems,
                                      const QString &argument)
{
    AppProcess another(environment);
    QVERIFY(another.start({argument}));
    QVERIFY2(another.waitForExit(), qPrintable(argument + QStringLiteral(": kept running instead of handing over")));
    QVERIFY2(another.exitedCleanly(), qPrintable(argument + QStringLiteral(": ") + another.describe()));
    // Compared inside QVERIFY2 so that the message can name the launch, as one row of data runs
    // several of them.
    QVERIFY2(another.problemLines() == expectedProblems,
             qPrintable(argument + QStringLiteral(": expected the problems\n") + expectedProblems.join(u'\n')
                        + QStringLiteral("\n") + another.describe()));
    // The argument is the only part that differs between launches, so a test that launches more
    // than once has to pass different ones.
    const QString routed = routingLine({appPath(), argument});
    // Routed by the instance, so it did not run as one of its own.
    QVERIFY2(waitFor([&] { return instance.routingLines().contains(routed); }),
             qPrintable(argument + QStringLiteral(": ") + instance.describe()));
}

void InstanceClaimTest::stopInstance(AppProcess &instance, const PrivateHome &home, const QStringList &expectedProblems)
{
    QVERIFY(instance.sendSignal(SIGTERM));
    QVERIFY(instance.waitForExit());
    QVERIFY2(instance.exitedCleanly(), qPrintable(instance.describe()));
    // Checked after the exit, when nothing more can be added to the output.
    QCOMPARE(instance.problemLines(), expectedProblems);
    // The owner leaves no lock behind.
    QVERIFY(!QFileInfo::exists(home.storageFile(LockFileName)));
}

void InstanceClaimTest::launchReachesTheOwner_data()
{
    QTest::addColumn<Runtime>("instanceRuntime");
    QTest::addColumn<QList<Launch>>("launches");

    // Each instance serves all the launches of its row, one after the other.
    QTest::newRow("instance with a private runtime folder")
        << Runtime::Private
        << QList<Launch> {
               {"USER unset", Runtime::Private, User::Unset},
               {"USER of another account", Runtime::Private, User::Other},
               {"launch without XDG_RUNTIME_DIR", Runtime::Unset, User::Tester},
               {"launch with a runtime folder open to all", Runtime::Mode0755, User::Tester},
               {"launch with another user's runtime folder", Runtime::OtherUser, User::Tester},
               {"launch with a socket path too long", Runtime::TooLong, User::Tester},
           };
    // The launch has a good runtime folder, but the instance listens elsewhere. To find it, the
    // launch has to look further than the folder it would choose for itself.
    QTest::newRow("instance without XDG_RUNTIME_DIR")
        << Runtime::Unset
        << QList<Launch> {
               {"launch with a private runtime folder", Runtime::Private, User::Tester},
               {"both without XDG_RUNTIME_DIR, USER unset", Runtime::Unset, User::Unset},
           };
    // From here on both sides have the same unusable folder, so each has to turn to the same
    // replacement by itself.
    QTest::newRow("both with a runtime folder open to all")
        << Runtime::Mode0755 << QList<Launch> {{"launch", Runtime::Mode0755, User::Tester}};
    QTest::newRow("both with another user's runtime folder")
        << Runtime::OtherUser << QList<Launch> {{"launch", Runtime::OtherUser, User::Tester}};
    QTest::newRow("both with a socket path too long")
        << Runtime::TooLong << QList<Launch> {{"launch", Runtime::TooLong, User::Tester}};
}

// All launches share one home and so one store, while their runtime folder and USER vary.
// Whichever way a launch is set up, it has to end up at the instance that already owns that store.
void InstanceClaimTest::launchReachesTheOwner()
{
    QFETCH(Runtime, instanceRuntime);
    QFETCH(QList<Launch>, launches);

    const bool root = ::geteuid() == 0;
    // Skips the row, because without its folder there is no instance to test. A single launch of
    // this kind in another row is left out further down and the rest of that row still runs.
    if (instanceRuntime == Runtime::OtherUser && !root)
        QSKIP("Giving a runtime folder to another user needs root");
    PrivateHome home;
    RuntimeFolders runtimes;
    QVERIFY(home.isValid() && runtimes.isValid());
    QVERIFY(runtimes.make(instanceRuntime));

    // Of all the kinds only Private is fit to hold the socket; the rest send it to the private
    // folder in the temporary folder.
    const QString instanceFolder = instanceRuntime == Runtime::Private ? runtimes.path(Runtime::Private)
                                                                       : privateSocketFolder(privateTempFolder());
    AppProcess instance(launchEnvironment(home, runtimes.path(instanceRuntime), User::Tester));
    startInstance(instance, home, instanceFolder + QLatin1Char('/') + socketName());
    if (QTest::currentTestFailed())
        return;

    for (const Launch &launch : launches) {
        if (launch.runtime == Runtime::OtherUser && !root) {
            qInfo("Skipped \"%s\": giving a runtime folder to another user needs root", launch.name);
            continue;
        }
        // The folder has to be in its final state before the launch looks at it. For Unset this
        // does nothing and succeeds.
        QVERIFY2(runtimes.make(launch.runtime), launch.name);
        launchAnother(instance,
                      launchEnvironment(home, runtimes.path(launch.runtime), launch.user),
                      runtimeWarnings(launch.runtime, runtimes.path(launch.runtime)),
                      QString::fromLatin1(launch.name));
        if (QTest::currentTestFailed())
            return;
    }
    // The instance complains about its own runtime folder and not about those of the launches it
    // served. In the row with a private folder this list is empty.
    stopInstance(instance, home, runtimeWarnings(instanceRuntime, runtimes.path(instanceRuntime)));
}

void InstanceClaimTest::squattedPrivateFolder_data()
{
    // The first column selects what is put in the way, the second is the reason the app gives at
    // the end of its warning.
    QTest::addColumn<QString>("squat");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("symbolic link") << QStringLiteral("link") << QStringLiteral("it is a symbolic link");
    QTest::newRow("folder open to all") << QStringLiteral("open") << QStringLiteral("its mode is 0777, not 0700");
    QTest::newRow("plain file") << QStringLiteral("file") << QStringLiteral("it is not a folder");
    QTest::newRow("another user's folder")
        << QStringLiteral("other") << QStringLiteral("it belongs to user id %1").arg(OtherUid);
}

// Takes the name of the private folder before the app starts, then expects the app to refuse it,
// say why and still be reachable by a second launch.
void InstanceClaimTest::squattedPrivateFolder()
{
    QFETCH(QString, squat);
    QFETCH(QString, refusal);

    if (squat == QLatin1String("other") && ::geteuid() != 0)
        QSKIP("Squatting as another user needs root");
    PrivateHome home;
    // Its own temporary folder, handed over in TMPDIR below, keeps the squatted name away from the
    // folder the other tests use.
    QTemporaryDir temp;
    QVERIFY(home.isValid() && temp.isValid());
    // Another local user got to the private folder's name first.
    const QString squatted = privateSocketFolder(temp.path());
    const QByteArray squattedName = QFile::encodeName(squatted);
    const QString target = temp.filePath(QStringLiteral("target"));
    if (squat == QLatin1String("link")) {
        // The target would be acceptable by itself, with the right owner and mode 0700, so the
        // refusal can come only from the link.
        QVERIFY(QDir().mkdir(target) && ::chmod(QFile::encodeName(target).constData(), 0700) == 0);
        QVERIFY(QFile::link(target, squatted));
    } else if (squat == QLatin1String("file")) {
        QVERIFY(writeFile(squatted, QByteArray()));
    } else {
        QVERIFY(QDir().mkdir(squatted));
        // Each case has one flaw: the open folder keeps the right owner, and the other user's
        // folder has the right mode.
        QVERIFY(::chmod(squattedName.constData(), squat == QLatin1String("open") ? 0777 : 0700) == 0);
        if (squat == QLatin1String("other"))
            QVERIFY(::chown(squattedName.constData(), OtherUid, OtherUid) == 0);
    }

    // No runtime folder is given, so the app turns to the temporary folder and meets the squatted
    // name there.
    QProcessEnvironment environment = launchEnvironment(home, QString(), User::Tester);
    environment.insert(QStringLiteral("TMPDIR"), temp.path());
    // Both launches run in the same environment and each has to give these two warnings, first
    // Qt's and then the app's.
    const QStringList warnings {
        warningLine(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '%1/runtime-%2'")
                        .arg(temp.path(), accountName())),
        warningLine(QStringLiteral("Single instance folder %1 not used: %2").arg(squatted, refusal))};

    // The socket goes to a private folder in the user's cache instead.
    AppProcess instance(environment);
    startInstance(instance, home, home.path() + QStringLiteral("/.cache/quillet-todo/") + socketName());
    if (QTest::currentTestFailed())
        return;
    // The second launch refuses the squatted folder as well and has to arrive at the same
    // replacement, or it would not find the instance.
    launchAnother(instance, environment, warnings);
    if (QTest::currentTestFailed())
        return;
    stopInstance(instance, home, warnings);
    // Nothing went into the squatter's folder.
    if (squat == QLatin1String("link"))
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    else if (squat != QLatin1String("file"))
        QCOMPARE(QDir(squatted).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// The lock and the socket are separate signs of an instance. With the socket gone and the lock
// still held, a new launch may neither take over the store nor wait for ever, so it ends with an
// error.
void InstanceClaimTest::silentOwnerTurnsLaunchAway()
{
    PrivateHome home;
    PrivateRuntime runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    const QProcessEnvironment environment = appEnvironment(home.path(), runtime.path());
    AppProcess instance(environment);
    startInstance(instance, home, runtime.socketPath());
    if (QTest::currentTestFailed())
        return;

    // A cleaner took the socket away: the owner runs but nobody can reach it.
    QVERIFY(QFile::remove(runtime.socketPath()));
    const QString notesPath = home.storageFile(QStringLiteral("notes.json"));
    // Taken while the instance runs and reduced to the content of the notes, since the raw bytes
    // may change when window places are saved.
    const QJsonArray notesBefore = noteContent(QJsonDocument::fromJson(readFile(notesPath)).array());

    AppProcess turnedAway(environment);
    QVERIFY(turnedAway.start({QStringLiteral("--list")}));
    QVERIFY(turnedAway.waitForExit());
    QCOMPARE(turnedAway.exitStatus(), QProcess::NormalExit);
    // A plain exit with code 1 and a single line that names the folder, as opposed to the clean
    // end of a launch that was handed over.
    QCOMPARE(turnedAway.exitCode(), 1);
    QCOMPARE(
        turnedAway.stderrLines(),
        QStringList {QStringLiteral("quillet-todo: the notes in %1 are open in another instance, which does not answer")
                         .arg(home.storageFolder())});
    // It never got as far as the store (the instance itself may save window places meanwhile).
    QCOMPARE(noteContent(QJsonDocument::fromJson(readFile(notesPath)).array()), notesBefore);
    // The refused launch must neither write its own pid into the lock file nor remove the file
    // when it ends.
    QCOMPARE(lockOwner(home), instance.processId());

    // Nothing but the instance's own start was routed, so --list did not get through by another
    // way.
    QCOMPARE(instance.routingLines(), QStringList {routingLine({appPath(), QStringLiteral("instance")})});
    stopInstance(instance, home, {});
}

// No launch is meant to win in advance. The test waits until one is left, takes that one as the
// instance and checks that it routed its own launch and those of all the others.
void InstanceClaimTest::burstOfLaunches()
{
    constexpr int Launches = 20;
    PrivateHome home;
    PrivateRuntime runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    const QProcessEnvironment environment = appEnvironment(home.path(), runtime.path());

    std::vector<std::unique_ptr<AppProcess>> launches;
    QStringList expectedRoutes;
    for (int i = 0; i < Launches; ++i) {
        // The processes are prepared in a loop of their own, so that the starts below follow each
        // other as closely as possible.
        launches.push_back(std::make_unique<AppProcess>(environment));
        expectedRoutes << routingLine({appPath(), QStringLiteral("burst-%1").arg(i)});
    }
    for (int i = 0; i < Launches; ++i)
        QVERIFY(launches[size_t(i)]->start({QStringLiteral("burst-%1").arg(i)}));

    const auto running = [&] {
        return std::count_if(launches.cbegin(), launches.cend(), [](const auto &app) { return app->isRunning(); });
    };
    // Waits for at most one, and the next check rules out that none is left. Finding the instance
    // below relies on exactly one still running.
    QVERIFY2(waitFor([&] { return running() <= 1; }), "more than one launch kept running");
    QCOMPARE(running(), 1);
    AppProcess &instance
        = **std::find_if(launches.cbegin(), launches.cend(), [](const auto &app) { return app->isRunning(); });
    // Every loser has to have handed its launch over without an error or a complaint, although the
    // winner may still have been starting up.
    for (const auto &app : launches) {
        if (app.get() != &instance) {
            QVERIFY2(app->exitedCleanly(), qPrintable(app->describe()));
            QCOMPARE(app->problemLines(), QStringList());
        }
    }
    QCOMPARE(lockOwner(home), instance.processId());

    // Every launch is routed once, by the one instance.
    QVERIFY2(waitFor([&] { return instance.routingLines().size() >= Launches; }), qPrintable(instance.describe()));
    // The order of arrival is open, so both lists are sorted. Sorting keeps duplicates: a launch
    // routed twice would give 21 lines against 20 and fail.
    QStringList routes = instance.routingLines();
    routes.sort();
    expectedRoutes.sort();
    QCOMPARE(routes, expectedRoutes);
    // Routing can be logged before the start is complete, so this waits for the start to finish
    // before the instance is told to quit.
    QVERIFY2(instance.waitUntilStarted(), qPrintable(instance.describe()));
    stopInstance(instance, home, {});
}

QUILLET_TEST_GUILESS_MAIN(InstanceClaimTest)
#include "tst_instance_claim.moc"
