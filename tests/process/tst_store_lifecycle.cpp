// The store files across a real run: first start, orderly quit by signal, restart, and store
// files that cannot be read.

#include "AppProcess.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>

#include <sys/stat.h>

using namespace ProcessTest;

namespace {

// Runs the real app as a child process against a throw-away home and checks what it leaves in its
// storage folder. Tests build a fresh PrivateHome and PrivateRuntime, often seed store files, then
// go through startApp and quitApp and compare the files, the kept-aside copies and the logged
// problem lines. The checks inside the helpers return from the helper only, so a test looks at
// QTest::currentTestFailed() after calling one before it relies on the result. Order matters:
// files are seeded before the app starts, and those written on the way out are read only after it
// has exited.
const QString NotesFile = QStringLiteral("notes.json");
const QString EventsFile = QStringLiteral("events.json");
const QString SettingsFile = QStringLiteral("settings.json");

// The document in a store file; null when it is missing or not JSON.
QJsonDocument readJson(const QString &path)
{
    // A null document still gives an empty array() or object(), so callers that must tell a
    // missing file from an empty store check isArray() or isObject(), or compare whole documents.
    return QJsonDocument::fromJson(readFile(path));
}

// Checks that `notes` holds exactly the tips note a new store starts with.
void verifyTipsNote(const QJsonDocument &notes)
{
    QVERIFY(notes.isArray());
    QCOMPARE(notes.array().size(), 1);
    const QJsonObject note = notes.array().first().toObject();
    QCOMPARE(note.value(QStringLiteral("title")).toString(), QStringLiteral("待办使用技巧"));
    const QJsonArray todos = note.value(QStringLiteral("todos")).toArray();
    QCOMPARE(todos.size(), 11);
    int red = 0;
    for (const QJsonValue &todo : todos) {
        QCOMPARE(todo.toObject().value(QStringLiteral("completed")), QJsonValue(false));
        if (todo.toObject().value(QStringLiteral("priority")).toString() == QStringLiteral("red"))
            ++red;
    }
    QCOMPARE(red, 4);
}

// The kept-aside copies of `fileName` in the storage folder.
QStringList keptAside(const PrivateHome &home, const QString &fileName)
{
    // For "notes.json" the base is "notes" and the pattern "notes.unreadable-*", so the live file
    // itself never matches. QDir::Files leaves out FIFOs and devices, which is why
    // storeFilesThatAreNoRegularFiles() lists the folder itself.
    const QString base = QFileInfo(fileName).completeBaseName();
    return QDir(home.storageFolder()).entryList({base + QStringLiteral(".unreadable-*")}, QDir::Files, QDir::Name);
}

} // namespace

class StoreLifecycleTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Qt Test pairs the functions by name: the one ending in _data supplies the rows, and the slot
    // without the suffix runs once for each of them.
    void firstStartAndQuit_data();
    void firstStartAndQuit();
    void restartKeepsStore();
    void unreadableFile_data();
    void unreadableFile();
    void earlierCopiesAreKept();
    void storeFilesThatAreNoRegularFiles_data();
    void storeFilesThatAreNoRegularFiles();
    void everyFileIsTheUsersAlone();

private:
    // Starts the app and waits until it has finished starting.
    bool startApp(AppProcess &app, const PrivateRuntime &runtime);
    // Quits the app with `signalNumber`; it must exit cleanly, logging the quit.
    void quitApp(AppProcess &app, int signalNumber = SIGTERM);
};

void StoreLifecycleTest::init()
{
    // Applies to Qt warnings raised in the test process itself; what the app logs is checked
    // through problemLines(). The setting lasts for one test function only, hence init(), which
    // runs before each function and each data row.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

bool StoreLifecycleTest::startApp(AppProcess &app, const PrivateRuntime &runtime)
{
    // The order counts: the socket is looked for only once the app reports that it has started.
    // The result is a bool rather than a QVERIFY so that the caller can attach app.describe() to
    // the failure.
    return app.start() && app.waitUntilStarted() && isSocket(runtime.socketPath());
}

void StoreLifecycleTest::quitApp(AppProcess &app, int signalNumber)
{
    // Signal, exit, exit status and log line are checked in that order, since the later ones mean
    // something only once the process is gone. The expected line depends on the signal, so a quit
    // logged for a different one fails.
    QVERIFY(app.sendSignal(signalNumber));
    QVERIFY(app.waitForExit());
    QVERIFY2(app.exitedCleanly(), qPrintable(app.describe()));
    QVERIFY2(app.hasLine(infoLine(quitLine(signalNumber))), qPrintable(app.describe()));
}

void StoreLifecycleTest::firstStartAndQuit_data()
{
    QTest::addColumn<int>("signalNumber");

    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    // A closed terminal.
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void StoreLifecycleTest::firstStartAndQuit()
{
    QFETCH(int, signalNumber);

    PrivateHome home;
    PrivateRuntime runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    // Makes sure that this is a first start: the folder and everything found in it later come from
    // the app.
    QVERIFY(!QFileInfo::exists(home.storageFolder()));

    AppProcess app(appEnvironment(home.path(), runtime.path()));
    QVERIFY2(startApp(app, runtime), qPrintable(app.describe()));
    // The tips note is written as soon as the store turns out empty.
    const QJsonDocument startNotes = readJson(home.storageFile(NotesFile));
    // Checked while the app still runs, which shows that the note does not wait for the quit. The
    // same document is compared again after the exit.
    verifyTipsNote(startNotes);
    if (QTest::currentTestFailed())
        return;
    // The rest is written on the way out.
    QVERIFY(!QFileInfo::exists(home.storageFile(EventsFile)));
    // Together with the check above, this proves that the versions read after quitApp() were
    // written during the quit.
    QVERIFY(!QFileInfo::exists(home.storageFile(SettingsFile)));

    quitApp(app, signalNumber);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(app.problemLines(), QStringList());
    QCOMPARE(noteContent(readJson(home.storageFile(NotesFile)).array()), noteContent(startNotes.array()));
    // An empty array document differs from a null one, so a missing events file fails here as
    // well.
    QCOMPARE(readJson(home.storageFile(EventsFile)), QJsonDocument(QJsonArray()));
    const QJsonDocument settings = readJson(home.storageFile(SettingsFile));
    QVERIFY(settings.isObject());
    QCOMPARE(settings.object().value(QStringLiteral("storagePath")).toString(), home.storageFolder());
    // An exact listing, hidden entries included, so a leftover temporary or lock file fails the
    // test. entryList() sorts by name by default, and the expected names have to stay in that
    // order.
    QCOMPARE(QDir(home.storageFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList {EventsFile,
                           NotesFile,
                           SettingsFile,
                           QStringLiteral("telemetry-queue.json"),
                           QStringLiteral("telemetry-state.json")}));
}

void StoreLifecycleTest::restartKeepsStore()
{
    PrivateHome home;
    PrivateRuntime runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    // Both runs share this environment, and with it the home folder; that is what makes the second
    // one a restart.
    const QProcessEnvironment environment = appEnvironment(home.path(), runtime.path());
    {
        // The inner scope destroys the first process object before the files are edited and the
        // second run begins.
        AppProcess first(environment);
        QVERIFY2(startApp(first, runtime), qPrintable(first.describe()));
        quitApp(first);
        if (QTest::currentTestFailed())
            return;
    }
    const QJsonDocument notes = readJson(home.storageFile(NotesFile));
    verifyTipsNote(notes);
    if (QTest::currentTestFailed())
        return;

    // What a user changed between runs: a setting, one of our own keys and an event. (The main
    // window's theme would also bring its appearance defaults on load, so the notes' one it is.)
    QJsonObject settings = readJson(home.storageFile(SettingsFile)).object();
    settings.insert(QStringLiteral("noteTheme"), QStringLiteral("dark"));
    // A key the app is expected not to know, holding an array of mixed types: it has to come
    // through a load and a save unchanged.
    settings.insert(QStringLiteral("someLaterKey"), QJsonArray {1, QStringLiteral("二")});
    QVERIFY(writeFile(home.storageFile(SettingsFile), QJsonDocument(settings).toJson()));
    const QJsonArray events {QJsonObject {{QStringLiteral("id"), QStringLiteral("event-1")},
                                          {QStringLiteral("title"), QStringLiteral("周会")}}};
    QVERIFY(writeFile(home.storageFile(EventsFile), QJsonDocument(events).toJson()));

    AppProcess second(environment);
    QVERIFY2(startApp(second, runtime), qPrintable(second.describe()));
    quitApp(second);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(second.problemLines(), QStringList());
    // A store that has notes gets no second tips note.
    QCOMPARE(noteContent(readJson(home.storageFile(NotesFile)).array()), noteContent(notes.array()));
    QCOMPARE(readJson(home.storageFile(EventsFile)), QJsonDocument(events));
    // Compares the whole parsed object, so a lost key, a changed value or a key added by the
    // second run all fail; layout and key order in the file do not matter.
    QCOMPARE(readJson(home.storageFile(SettingsFile)), QJsonDocument(settings));
    // The joined list is empty only if none of the three files was set aside, so a readable store
    // leaves no copies behind.
    QCOMPARE(keptAside(home, NotesFile) + keptAside(home, EventsFile) + keptAside(home, SettingsFile), QStringList());
}

void StoreLifecycleTest::unreadableFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("keepAside");

    QTest::newRow("notes: cut off") << NotesFile << QByteArray(R"({"notes": [)") << true;
    // Well-formed JSON, but with an object at the top where the notes file holds an array. The
    // wrong top-level type counts as unreadable just as broken syntax does.
    QTest::newRow("notes: object") << NotesFile << QByteArray(R"({"notes": []})") << true;
    // The length is explicit because the data starts with a NUL, at which a plain C string would
    // end and leave the content empty. The 13 bytes are the 12 written ones plus the literal's own
    // terminating NUL.
    QTest::newRow("notes: binary") << NotesFile << QByteArray("\x00\xff\xfe garbage\x01", 13) << true;
    // Whitespace alone holds nothing worth keeping: this row expects neither a copy nor a warning.
    QTest::newRow("notes: blank") << NotesFile << QByteArray(" \n\t\n") << false;
    QTest::newRow("events: cut off") << EventsFile << QByteArray(R"([{"id": )") << true;
    QTest::newRow("events: object") << EventsFile << QByteArray("{}") << true;
    QTest::newRow("settings: array") << SettingsFile << QByteArray(R"([{"theme": "dark"}])") << true;
    QTest::newRow("settings: not JSON") << SettingsFile << QByteArray("theme=dark\n") << true;
    QTest::newRow("settings: number") << SettingsFile << QByteArray("42") << true;
}

void StoreLifecycleTest::unreadableFile()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(bool, keepAside);

    PrivateHome home;
    PrivateRuntime runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    // The app has not run yet, so the folder has to be made here before a file can be seeded into
    // it.
    QVERIFY(QDir().mkpath(home.storageFolder()));
    const QString path = home.storageFile(fileName);
    QVERIFY(writeFile(path, content));

    AppProcess app(appEnvironment(home.path(), runtime.path()));
    QVERIFY2(startApp(app, runtime), qPrintable(app.describe()));
    // The copy is made while loading, before anything is written.
    const QStringList copiesWhileRunning = keptAside(home, fileName);
    quitApp(app);
    if (QTest::currentTestFailed())
        return;

    const QStringList copies = keptAside(home, fileName);
    const QStringList problems = app.problemLines();
    if (keepAside) {
        QCOMPARE(copies.size(), 1);
        // The same single name before and after the quit: saving on the way out neither makes
        // another copy nor renames the first.
        QCOMPARE(copiesWhileRunning, copies);
        const QString copy = copies.first();
        // Matches names such as "notes.unreadable-20240601-080000.json": base name, eight date
        // digits, six time digits. The anchors rule out anything added at either end.
        QVERIFY2(QRegularExpression(QStringLiteral("^%1\\.unreadable-\\d{8}-\\d{6}\\.json$")
                                        .arg(QRegularExpression::escape(QFileInfo(fileName).completeBaseName())))
                     .match(copy)
                     .hasMatch(),
                 qPrintable(copy));
        // Still the very bytes the user had, after the app wrote a new file in its place.
        QCOMPARE(readFile(home.storageFile(copy)), content);
        // One warning, naming both the file and its copy.
        QVERIFY2(problems.size() == 1, qPrintable(app.describe()));
        // Only the two ends of the warning are fixed; the reason between the path and the copy's
        // name is not checked.
        QVERIFY2(problems.first().startsWith(warningLine(QStringLiteral("Store file ") + path + QLatin1Char(' ')))
                     && problems.first().endsWith(QStringLiteral(" - kept aside as ") + home.storageFile(copy)),
                 qPrintable(problems.first()));
    } else {
        QCOMPARE(copies, QStringList());
        QCOMPARE(problems, QStringList());
    }

    // The store went on as if the file had been missing.
    const QJsonDocument notes = readJson(home.storageFile(NotesFile));
    if (fileName == NotesFile)
        verifyTipsNote(notes);
    QVERIFY(notes.isArray());
    // Holds for every row: the events file was either unreadable, and so replaced, or never there.
    QCOMPARE(readJson(home.storageFile(EventsFile)), QJsonDocument(QJsonArray()));
    const QJsonDocument settings = readJson(home.storageFile(SettingsFile));
    QVERIFY(settings.isObject());
    QCOMPARE(settings.object().value(QStringLiteral("storagePath")).toString(), home.storageFolder());
    // Two of the settings rows mention "dark", so "system" here also shows that nothing was
    // salvaged from an unreadable file.
    QCOMPARE(settings.object().value(QStringLiteral("theme")).toString(), QStringLiteral("system"));
}

void StoreLifecycleTest::earlierCopiesAreKept()
{
    PrivateHome home;
    PrivateRuntime runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    QVERIFY(QDir().mkpath(home.storageFolder()));
    // Copies named for every second the app may start in, each holding its own bytes.
    const QDateTime now = QDateTime::currentDateTime();
    QHash<QString, QByteArray> earlier;
    // Gives 17 names, from one second before now to 15 after. With now at 10:00:00 they run from
    // 095959 to 100015, so a start within that span finds the name for its own second already
    // taken.
    for (int second = -1; second <= 15; ++second) {
        const QString name = QStringLiteral("notes.unreadable-%1.json")
                                 .arg(now.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss")));
        // The missing bracket leaves each copy as broken JSON, and its own name inside makes the
        // contents differ, so an overwritten or swapped copy shows up below.
        earlier.insert(name, "[\"earlier copy " + name.toUtf8() + "\"");
        QVERIFY(writeFile(home.storageFile(name), earlier.value(name)));
    }
    // Ends in the middle of a string, so it cannot be parsed and has to be set aside too.
    const QByteArray content = R"([{"title": "half a note)";
    QVERIFY(writeFile(home.storageFile(NotesFile), content));

    AppProcess app(appEnvironment(home.path(), runtime.path()));
    QVERIFY2(startApp(app, runtime), qPrintable(app.describe()));
    quitApp(app);
    if (QTest::currentTestFailed())
        return;

    for (auto it = earlier.cbegin(); it != earlier.cend(); ++it)
        QCOMPARE(readFile(home.storageFile(it.key())), it.value());
    QStringList added = keptAside(home, NotesFile);
    // Taking away the seeded names leaves just what this run added, whatever name the app chose to
    // avoid a clash.
    for (auto it = earlier.cbegin(); it != earlier.cend(); ++it)
        added.removeOne(it.key());
    QCOMPARE(added.size(), 1);
    QCOMPARE(readFile(home.storageFile(added.first())), content);
    const QStringList problems = app.problemLines();
    QVERIFY2(problems.size() == 1, qPrintable(app.describe()));
    QVERIFY2(problems.first().endsWith(QStringLiteral(" - kept aside as ") + home.storageFile(added.first())),
             qPrintable(problems.first()));
    verifyTipsNote(readJson(home.storageFile(NotesFile)));
}

void StoreLifecycleTest::storeFilesThatAreNoRegularFiles_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("fifo"); // else a link to /dev/zero

    // Reading a FIFO would wait for a writer for ever, reading /dev/zero would fill the memory.
    QTest::newRow("notes: FIFO") << NotesFile << true;
    QTest::newRow("notes: link to /dev/zero") << NotesFile << false;
    QTest::newRow("events: FIFO") << EventsFile << true;
    QTest::newRow("settings: link to /dev/zero") << SettingsFile << false;
}

void StoreLifecycleTest::storeFilesThatAreNoRegularFiles()
{
    QFETCH(QString, fileName);
    QFETCH(bool, fifo);

    PrivateHome home;
    PrivateRuntime runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    QVERIFY(QDir().mkpath(home.storageFolder()));
    const QString path = home.storageFile(fileName);
    // The FIFO gets no writer, so an app that opened it for a plain blocking read would never
    // finish starting.
    if (fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));

    AppProcess app(appEnvironment(home.path(), runtime.path()));
    QVERIFY2(startApp(app, runtime), qPrintable(app.describe()));
    quitApp(app);
    if (QTest::currentTestFailed())
        return;

    // What was there is kept aside as it was, and a regular file took its place.
    const QString base = QFileInfo(fileName).completeBaseName();
    // keptAside() would miss these: QDir lists FIFOs and links to devices only when QDir::System
    // is set.
    const QStringList copies
        = QDir(home.storageFolder())
              .entryList({base + QStringLiteral(".unreadable-*")}, QDir::AllEntries | QDir::System);
    QCOMPARE(copies.size(), 1);
    const QFileInfo copy(home.storageFile(copies.first()));
    // exists() is needed because isFile() is also false for a missing path. Together the three
    // conditions say that the FIFO itself was moved, not read and rewritten as a file.
    if (fifo)
        QVERIFY(copy.isFile() == false && !copy.isSymLink() && copy.exists());
    else
        QCOMPARE(copy.symLinkTarget(), QStringLiteral("/dev/zero"));
    // isFile() follows links, so the second condition is what rules out a link to some regular
    // file.
    QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
    const QStringList problems = app.problemLines();
    QVERIFY2(problems.size() == 1, qPrintable(app.describe()));
    QVERIFY2(problems.first().contains(QStringLiteral("is not a regular file - kept aside as ") + copy.filePath()),
             qPrintable(problems.first()));
    if (fileName == NotesFile)
        verifyTipsNote(readJson(path));
}

void StoreLifecycleTest::everyFileIsTheUsersAlone()
{
    PrivateHome home;
    PrivateRuntime runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    // A store an earlier version left readable by every local user, under the usual umask.
    const mode_t previousMask = ::umask(022);
    // The umask belongs to the whole process, and a failing QVERIFY returns early; the guard
    // restores it on every way out, so later tests are not affected. The app inherits 022 as well,
    // under which a file requested with 0666 ends up as 0644.
    const auto restoreMask = qScopeGuard([previousMask] { ::umask(previousMask); });
    QVERIFY(QDir().mkpath(home.storageFolder() + QStringLiteral("/wallpapers")));
    QVERIFY(writeFile(home.storageFile(NotesFile), R"([{"id": "1", "title": "购物", "todos": []}])"));
    // A file in a subfolder, so that tightening only the top level of the store would not be
    // enough.
    QVERIFY(writeFile(home.storageFile(QStringLiteral("wallpapers/main-window-wallpaper.jpg")), "jpg"));
    // Every entry whose mode is not 0600 for a file or 0700 for a folder, with its mode.
    const auto wrongModes = [&home] {
        QStringList wrong;
        // The iterator descends into subfolders but does not report the storage folder itself,
        // which is why the test checks that one separately.
        QDirIterator it(home.storageFolder(),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const int mode = TestSupport::permissionsOf(path);
            // The exact mode is required, so missing owner rights fail as well as extra ones. A
            // wrong entry is listed with its mode in octal, such as "notes.json 644".
            if (mode != (QFileInfo(path).isDir() ? 0700 : 0600))
                wrong << QStringLiteral("%1 %2").arg(QFileInfo(path).fileName()).arg(mode, 0, 8);
        }
        return wrong;
    };

    AppProcess app(appEnvironment(home.path(), runtime.path()));
    QVERIFY2(startApp(app, runtime), qPrintable(app.describe()));
    QCOMPARE(TestSupport::permissionsOf(home.storageFolder()), 0700);
    // Checked before the quit, so the seeded files must already be tightened at start and not
    // merely when they are next saved.
    QCOMPARE(wrongModes(), QStringList());
    quitApp(app);
    if (QTest::currentTestFailed())
        return;
    // Checked again because the quit writes further files; the settings file looked for next is
    // one of them, so this pass really covered a newly created file.
    QCOMPARE(wrongModes(), QStringList());
    QVERIFY(QFileInfo::exists(home.storageFile(SettingsFile)));
}

QUILLET_TEST_GUILESS_MAIN(StoreLifecycleTest)
#include "tst_store_lifecycle.moc"
