// Launches of the real binary: the autostart restore at login, and later launches handed to
// the running instance, with the windows each one opens as the window manager sees them.

#include "DesktopApp.h"
#include "X11Probe.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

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

QTEST_MAIN(LaunchTest)
#include "tst_launch.moc"
