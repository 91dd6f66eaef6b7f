// Launches of the real binary: the autostart restore at login, and later launches handed to
// the running instance, with the windows each one opens as the window manager sees them.

#include "ApplicationManagerDouble.h"
#include "DesktopApp.h"
#include "SilentDouble.h"
#include "TestMain.h"
#include "X11Probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace DesktopTest;
using namespace ProcessTest;

namespace {

struct StoredNote
{
    QString id;
    QRect geometry;
    QString layer;
    bool visible;
    QString createdDate;
};

// Three notes that were on the desktop, one per layer, and two hidden ones; the newest note
// is a hidden one.
const QList<StoredNote> Notes {
    {QStringLiteral("1740819600001"),
     QRect(80, 120, 300, 420),
     QStringLiteral("top"),
     true,
     QStringLiteral("2025-03-01T09:00:00")},
    {QStringLiteral("1740906000002"),
     QRect(440, 160, 280, 400),
     QStringLiteral("normal"),
     true,
     QStringLiteral("2025-03-02T09:00:00")},
    {QStringLiteral("1740992400003"),
     QRect(780, 200, 320, 380),
     QStringLiteral("bottom"),
     true,
     QStringLiteral("2025-03-03T09:00:00")},
    {QStringLiteral("1741078800004"),
     QRect(1120, 240, 280, 400),
     QStringLiteral("normal"),
     false,
     QStringLiteral("2025-03-04T09:00:00")},
    {QStringLiteral("1741165200005"),
     QRect(1460, 280, 280, 400),
     QStringLiteral("top"),
     false,
     QStringLiteral("2025-03-05T09:00:00")},
};
const QStringList VisibleIds {Notes.at(0).id, Notes.at(1).id, Notes.at(2).id};
const QStringList HiddenIds {Notes.at(3).id, Notes.at(4).id};
const QString NewestId = Notes.at(4).id;

const QString NormalRouteLine = QStringLiteral("External launch routing: mode = normal");
const QString RestoreThreeLine = QStringLiteral("Autostart restore: opening 3 previously visible note window(s)");
// The settings window and the effects test panel are told from note windows by their sizes.
const QSize SettingsWindowSize(760, 560);
const QSize EffectsPanelSize(280, 156);

// How long the windows must stay as they are: a window a launch opens shows up well within this
// after the launch's last log line.
constexpr int SettleMs = 1000;

QJsonArray store(const QStringList &ids)
{
    QJsonArray notes;
    for (const StoredNote &note : Notes) {
        if (ids.contains(note.id)) {
            notes.append(noteRecord(note.id,
                                    note.geometry,
                                    note.layer,
                                    note.visible,
                                    note.createdDate,
                                    {todoRecord(note.id + QStringLiteral("1"), QStringLiteral("Todo of ") + note.id)}));
        }
    }
    return notes;
}

const StoredNote &storedNote(const QString &id)
{
    return *std::find_if(Notes.cbegin(), Notes.cend(), [&](const StoredNote &note) { return note.id == id; });
}

QList<QRect> geometriesOf(const QStringList &ids)
{
    QList<QRect> geometries;
    for (const QString &id : ids)
        geometries.append(storedNote(id).geometry);
    return geometries;
}

// The information the app logged, from line `from` of its stderr on.
QStringList infoLines(const AppProcess &app, qsizetype from = 0)
{
    QStringList lines;
    for (const QString &line : app.stderrLines().mid(from)) {
        if (line.startsWith(infoLine({})))
            lines.append(line.mid(infoLine({}).size()));
    }
    return lines;
}

// The instance the desktop's application manager would run the app in, as its cgroup names it.
const QString InstanceId = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString ManagedCgroup = QStringLiteral("0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
                                             "app-DDE-quillet\\x2dtodo@%1.service\n")
                                  .arg(InstanceId);

// Runs the app in a mount namespace of its own, where /proc/self/cgroup reads `cgroupFile`: the
// app then takes itself for a launch of the desktop's application manager.
QStringList managedWrapperArguments(const QString &cgroupFile)
{
    return {QStringLiteral("--mount"),
            QStringLiteral("--propagation"),
            QStringLiteral("private"),
            QStringLiteral("sh"),
            QStringLiteral("-c"),
            QStringLiteral("mount --bind '%1' /proc/$$/cgroup && exec \"$0\" \"$@\"").arg(cgroupFile)};
}

// The app's warning about a call that the desktop service `peer` left unanswered.
bool isUnansweredCall(const QString &problemLine, const QString &peer)
{
    return problemLine.startsWith(warningLine(QStringLiteral("D-Bus call ")))
        && problemLine.contains(QStringLiteral(" of %1 failed: org.freedesktop.DBus.Error.NoReply ").arg(peer));
}

QStringList allIds()
{
    QStringList ids;
    for (const StoredNote &note : Notes)
        ids.append(note.id);
    return ids;
}

} // namespace

class LaunchTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void autostartRestoresVisibleNotes_data();
    void autostartRestoresVisibleNotes();
    void laterLaunchIsRouted_data();
    void laterLaunchIsRouted();
    void hangingDesktopServices_data();
    void hangingDesktopServices();

private:
    // The app shows windows exactly for the notes `ids`, each on its stored layer, the main
    // window when `mainWindowShown` and the settings window when `settingsWindowShown`; no
    // other window follows.
    void verifyWindows(const DesktopApp &app,
                       const QStringList &ids,
                       bool mainWindowShown,
                       bool settingsWindowShown = false);
};

void LaunchTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void LaunchTest::verifyWindows(const DesktopApp &app,
                               const QStringList &ids,
                               bool mainWindowShown,
                               bool settingsWindowShown)
{
    const QList<QRect> expected = sorted(geometriesOf(ids));
    const auto shownAsExpected = [&] {
        QList<QRect> notes = app.noteWindowGeometries();
        notes.removeIf([](const QRect &window) { return window.size() == EffectsPanelSize; });
        const qsizetype before = notes.size();
        notes.removeIf([](const QRect &window) { return window.size() == SettingsWindowSize; });
        return notes == expected && (app.mainWindow() != 0) == mainWindowShown
            && (notes.size() < before) == settingsWindowShown;
    };
    QVERIFY2(waitFor(shownAsExpected, X11Probe::WaitMs), app.describe().constData());
    for (const QString &id : ids) {
        const WId window = app.windowAt(storedNote(id).geometry);
        QTRY_COMPARE_WITH_TIMEOUT(layerOnX(window), storedNote(id).layer, X11Probe::WaitMs);
    }
    QVERIFY2(holdsFor(shownAsExpected, SettleMs), app.describe().constData());
}

void LaunchTest::autostartRestoresVisibleNotes_data()
{
    QTest::addColumn<QStringList>("storedIds");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("openedIds");
    QTest::addColumn<QString>("restoreLine");

    const QString autostart = QStringLiteral("--autostart");
    QTest::newRow("the visible notes, each on its layer")
        << allIds() << QStringList {autostart} << VisibleIds << RestoreThreeLine;
    QTest::newRow("--list beside it opens no main window")
        << allIds() << QStringList {autostart, QStringLiteral("--list")} << VisibleIds << RestoreThreeLine;
    QTest::newRow("no visible note: the newest only")
        << HiddenIds << QStringList {autostart} << QStringList {NewestId}
        << QStringLiteral("Autostart restore: no visible notes, opening the latest created note only");
}

void LaunchTest::autostartRestoresVisibleNotes()
{
    QFETCH(QStringList, storedIds);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, openedIds);
    QFETCH(QString, restoreLine);

    DesktopApp app;
    QVERIFY(app.isValid());
    QVERIFY(app.seedNotes(store(storedIds)));
    QVERIFY2(app.start(arguments), app.describe().constData());
    QVERIFY2(app.process().waitForLine(infoLine(restoreLine)), app.describe().constData());
    verifyWindows(app, openedIds, false);
    if (QTest::currentTestFailed())
        return;

    const QStringList expectedLines {QStringLiteral("Startup routing: arguments = ")
                                         + (QStringList {appPath()} + arguments).join(QLatin1Char(' ')),
                                     QStringLiteral("Startup routing: mode = autostart (explicit argument)"),
                                     restoreLine};
    QCOMPARE(infoLines(app.process()), expectedLines);
    for (const QString &id : storedIds)
        QCOMPARE(app.note(id).value(QStringLiteral("visible")).toBool(), openedIds.contains(id));
    endApp(app);
}

void LaunchTest::laterLaunchIsRouted_data()
{
    QTest::addColumn<QStringList>("arguments");
    // What the instance logs after the line that names the forwarded arguments.
    QTest::addColumn<QStringList>("routeLines");
    QTest::addColumn<QStringList>("openedIds");
    QTest::addColumn<bool>("mainWindowShown");

    QTest::newRow("no arguments") << QStringList() << QStringList {NormalRouteLine} << QStringList {NewestId} << true;
    // The launch points it out as an unknown option.
    QTest::newRow("--LIST is no flag") << QStringList {QStringLiteral("--LIST")} << QStringList {NormalRouteLine}
                                       << QStringList {NewestId} << true;
    QTest::newRow("--show-all") << QStringList {QStringLiteral("--show-all")} << QStringList() << QStringList {NewestId}
                                << true;
    QTest::newRow("--list --settings") << QStringList {QStringLiteral("--list"), QStringLiteral("--settings")}
                                       << QStringList() << QStringList() << true;
    // The effects test panel opens without a line of its own.
    QTest::newRow("--effects") << QStringList {QStringLiteral("--effects")} << QStringList() << QStringList() << false;
    QTest::newRow("--autostart --list") << QStringList {QStringLiteral("--autostart"), QStringLiteral("--list")}
                                        << QStringList {QStringLiteral("External launch routing: mode = autostart"),
                                                        RestoreThreeLine}
                                        << VisibleIds << false;
}

void LaunchTest::laterLaunchIsRouted()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, routeLines);
    QFETCH(QStringList, openedIds);
    QFETCH(bool, mainWindowShown);

    DesktopApp app;
    QVERIFY(app.isValid());
    QVERIFY(app.seedNotes(store(allIds())));
    // This start opens the settings window only; every other window that shows up comes from
    // the later launch.
    QVERIFY2(app.start({QStringLiteral("--settings")}), app.describe().constData());
    verifyWindows(app, {}, false, true);
    if (QTest::currentTestFailed())
        return;
    const qsizetype linesBefore = app.process().stderrLines().size();

    // A home of its own: a second launch only forwards its arguments and stores nothing.
    PrivateHome secondHome;
    QVERIFY(secondHome.isValid());
    AppProcess second(appEnvironment(secondHome.path(), app.runtime().path()));
    QVERIFY(second.start(arguments));
    QVERIFY2(second.waitForExit(), "the second launch kept running instead of handing over");
    QVERIFY2(second.exitedCleanly(), qPrintable(second.describe()));
    QStringList expectedProblems;
    if (arguments.contains(QStringLiteral("--LIST")))
        expectedProblems << QStringLiteral("quillet-todo: unknown option --LIST (usage: quillet-todo [--autostart | "
                                           "--show-all | --list | --effects | --settings] [--help] [--version])");
    QCOMPARE(second.problemLines(), expectedProblems);
    QCOMPARE(secondHome.entries(), QStringList());

    const QStringList expectedLines = QStringList {routingLine(QStringList {appPath()} + arguments)} + routeLines;
    QVERIFY2(waitFor([&] { return infoLines(app.process(), linesBefore).size() >= expectedLines.size(); }),
             app.describe().constData());
    verifyWindows(app, openedIds, mainWindowShown, true);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(infoLines(app.process(), linesBefore), expectedLines);
    endApp(app);
}

void LaunchTest::hangingDesktopServices_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The service that takes calls and never answers; the application manager answers at once
    // when it is not the one.
    QTest::addColumn<QString>("hangingService");
    QTest::addColumn<QString>("hangingPath");
    QTest::addColumn<QString>("launchType"); // what the answering manager tells
    QTest::addColumn<QStringList>("openedIds");
    QTest::addColumn<bool>("mainWindowShown");
    QTest::addColumn<QString>("modeLine"); // how the launch was routed: the start of its log line

    const QString manager = QStringLiteral("org.desktopspec.ApplicationManager1");
    // At login, launched by the application manager, which does not answer: an ordinary start.
    QTest::newRow("application manager hangs")
        << QStringList() << manager << ApplicationManagerDouble::RootPath << QString() << QStringList {NewestId} << true
        << QStringLiteral("Startup routing: mode = normal, managed = true , launchType = <empty> , "
                          "instance = <unresolved> , autostartFallback = ");
    // The manager does not know the instance, so the timing check asks systemd, which hangs.
    QTest::newRow("systemd user manager hangs")
        << QStringList() << QStringLiteral("org.freedesktop.systemd1") << QStringLiteral("/org/freedesktop/systemd1")
        << QString() << QStringList {NewestId} << true
        << QStringLiteral("Startup routing: mode = normal, managed = true , launchType = <empty> , "
                          "instance = <unresolved> , autostartFallback = ");
    // The launcher is asked for its visibility before the first windows.
    QTest::newRow("launcher hangs")
        << QStringList() << QStringLiteral("org.deepin.dde.Launcher1") << QStringLiteral("/org/deepin/dde/Launcher1")
        << QStringLiteral("dde-application-manager-autostart") << VisibleIds << false
        << QStringLiteral("Startup routing: mode = autostart, launchType = dde-application-manager-autostart , "
                          "instance = %1/quillet_2dtodo/%2")
               .arg(ApplicationManagerDouble::RootPath, InstanceId);
}

void LaunchTest::hangingDesktopServices()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, hangingService);
    QFETCH(QString, hangingPath);
    QFETCH(QString, launchType);
    QFETCH(QStringList, openedIds);
    QFETCH(bool, mainWindowShown);
    QFETCH(QString, modeLine);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString cgroupFile = dir.filePath(QStringLiteral("cgroup"));
    QVERIFY(writeFile(cgroupFile, ManagedCgroup.toUtf8()));
    QProcess probe;
    probe.start(QStringLiteral("unshare"), managedWrapperArguments(cgroupFile) + QStringList {QStringLiteral("cat")});
    probe.closeWriteChannel();
    if (::geteuid() != 0 || !probe.waitForFinished(EventTimeoutMs) || probe.exitCode() != 0)
        QSKIP("Faking the application manager's cgroup needs root and mount namespaces");

    const SilentDouble hanging(hangingService, hangingPath);
    QVERIFY(hanging.isServing());
    std::unique_ptr<ApplicationManagerDouble> answering;
    if (!hangingService.contains(QStringLiteral("ApplicationManager1"))) {
        QHash<QString, QString> launchTypes;
        if (!launchType.isEmpty())
            launchTypes.insert(ApplicationManagerDouble::RootPath + QStringLiteral("/quillet_2dtodo/") + InstanceId,
                               launchType);
        answering = std::make_unique<ApplicationManagerDouble>(launchTypes, QStringList());
        QVERIFY(answering->isServing());
    }

    DesktopApp app;
    QVERIFY(app.isValid());
    QVERIFY(app.seedNotes(store(allIds())));
    // The autostart entry of a user who lets the app start at login.
    const QString entry = app.home().path() + QStringLiteral("/.config/autostart/quillet-todo.desktop");
    QVERIFY(QDir().mkpath(QFileInfo(entry).path()));
    QVERIFY(writeFile(entry, "[Desktop Entry]\nType=Application\nExec=/usr/bin/quillet-todo\n"));
    app.process().setWrapper(QStringLiteral("unshare"), managedWrapperArguments(cgroupFile));

    QElapsedTimer sinceExec;
    sinceExec.start();
    QVERIFY2(app.start(arguments), app.describe().constData());
    QVERIFY2(waitFor([&] { return !app.noteWindowGeometries().isEmpty(); }, X11Probe::WaitMs),
             app.describe().constData());
    const qint64 firstWindowMs = sinceExec.elapsed();
    qInfo("first note window %lld ms after exec", firstWindowMs);
    // A few hundred milliseconds for the service, then on; not the bus's 25 s for each call.
    QVERIFY2(firstWindowMs < 12000, app.describe().constData());
    verifyWindows(app, openedIds, mainWindowShown);
    if (QTest::currentTestFailed())
        return;

    const QStringList lines = infoLines(app.process());
    QVERIFY2(std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.startsWith(modeLine); }),
             app.describe().constData());
    QVERIFY2(app.quit(), app.describe().constData());
    for (const QString &line : app.process().problemLines())
        QVERIFY2(isUnansweredCall(line, hangingService), qPrintable(line));
}

QUILLET_TEST_MAIN(LaunchTest)
#include "tst_launch.moc"
