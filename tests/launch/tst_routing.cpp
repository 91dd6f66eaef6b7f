/*
 * Checks how a launch of the note program is turned into windows to open, log lines and retries,
 * without a desktop or a real clock. The functions under test get plain arguments, two callbacks
 * for what the desktop would answer, and a time budget whose clock is a lambda. Table rows hold
 * both the canned answers and the expected outcome; enum results become words before they are
 * compared. The callbacks count their calls, so a row also fixes which questions may be asked at
 * all. One test drives attempt after attempt on simulated time to show that retries and slow
 * answers share a single budget.
 */
#include "TestMain.h"
#include "launch/LaunchRouting.h"
#include "launch/RoutingBudget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace LaunchRouting;

namespace {

// Heads the argument lists and reappears in the expected arguments lines, which join the list with
// single spaces. The literal log texts below repeat this path, so changing it here means changing
// them too.
const QString Program = u"/usr/bin/quillet-todo"_s;
// D-Bus path elements take only letters, digits and underscores, hence the _2d where the program
// name has its hyphen. The routing is expected to print the path unchanged.
const QString InstancePath = u"/org/desktopspec/ApplicationManager1/quillet_2dtodo/0123456789abcdef0123456789abcdef"_s;
// Only text to the tests: the verdict is returned separately as a bool, and the routing must
// append this description to its log line as it is.
const QString TimingWithin = u"entry=enabled, elapsedSinceDdeAutostartMs=30000, withinWindow=1"_s;

// Turns the branch into words so that a failed comparison prints something readable. The switch
// has no default, which lets compilers warn when an enumerator is added without a name here; a
// value outside the enum gives a null string, which matches no row.
QString branchName(InitialBranch branch)
{
    switch (branch) {
    case InitialBranch::RestoreAutostartNotes:
        return u"restore autostart notes"_s;
    case InitialBranch::RouteAsExternalLaunch:
        return u"route as external launch"_s;
    case InitialBranch::RetryLater:
        return u"retry later"_s;
    }
    return {};
}

// Keeps order and duplicates, so comparing the names also checks the sequence in which windows
// open. A value without a case adds nothing and shows up as a list that is too short.
QStringList actionNames(const QList<LaunchAction> &actions)
{
    QStringList names;
    for (const LaunchAction action : actions) {
        switch (action) {
        case LaunchAction::RestoreAutostartNotes:
            names << u"restore autostart notes"_s;
            break;
        case LaunchAction::OpenLatestNoteOrCreate:
            names << u"open latest note"_s;
            break;
        case LaunchAction::ShowListWindow:
            names << u"main window"_s;
            break;
        case LaunchAction::ShowSettingsWindow:
            names << u"settings window"_s;
            break;
        case LaunchAction::ShowEffectsTestWindow:
            names << u"effects window"_s;
            break;
        }
    }
    return names;
}

} // namespace

// Qt Test runs the private slots as tests and fills each table from the slot of the same name plus
// _data. That suffix is the only link between the two, so rename them together.
class TestLaunchRouting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void externalLaunch_data();
    void externalLaunch();
    void initialLaunch_data();
    void initialLaunch();
    void budgetTimeouts_data();
    void budgetTimeouts();
    void budgetBoundsTheDecision_data();
    void budgetBoundsTheDecision();
    void autostartRestore_data();
    void autostartRestore();
};

void TestLaunchRouting::init()
{
    // The pattern matches any text, so a single warning from the code under test fails the row.
    // The setting lasts only for the running test function, which is why it is made in init(), run
    // before each row, and not once at the start.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

// The rows fix a precedence: --autostart beats --list, --show-all beats --effects, and with no
// recognised flag the normal mode opens the latest note and then the main window. Explicit window
// flags leave the mode line empty.
void TestLaunchRouting::externalLaunch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLog");
    QTest::addColumn<QString>("modeLog"); // written when the routing runs; empty: none
    QTest::addColumn<QStringList>("actions");

    const QString autostartLog = u"External launch routing: mode = autostart"_s;
    const QString normalLog = u"External launch routing: mode = normal"_s;
    const QStringList normal {u"open latest note"_s, u"main window"_s};

    // The list window must not be added to the restored notes: the flag that loses is dropped, not
    // combined.
    QTest::newRow("--autostart --list: autostart wins")
        << QStringList {Program, u"--autostart"_s, u"--list"_s}
        << u"External launch routing: arguments = /usr/bin/quillet-todo --autostart --list"_s << autostartLog
        << QStringList {u"restore autostart notes"_s};
    // This row and the next pass the same two flags in both orders and expect one result, so the
    // order of actions comes from the routing and not from the command line.
    QTest::newRow("--list --settings: main then settings window")
        << QStringList {Program, u"--list"_s, u"--settings"_s}
        << u"External launch routing: arguments = /usr/bin/quillet-todo --list --settings"_s << QString()
        << QStringList {u"main window"_s, u"settings window"_s};
    QTest::newRow("--settings --list: still main window first")
        << QStringList {Program, u"--settings"_s, u"--list"_s}
        << u"External launch routing: arguments = /usr/bin/quillet-todo --settings --list"_s << QString()
        << QStringList {u"main window"_s, u"settings window"_s};
    QTest::newRow("--show-all") << QStringList {Program, u"--show-all"_s}
                                << u"External launch routing: arguments = /usr/bin/quillet-todo --show-all"_s
                                << QString()
                                << QStringList {u"open latest note"_s, u"main window"_s, u"settings window"_s};
    // Showing all means three windows, and the effects window is not among them, even when
    // --effects is given as well.
    QTest::newRow("--show-all outranks --effects")
        << QStringList {Program, u"--effects"_s, u"--show-all"_s}
        << u"External launch routing: arguments = /usr/bin/quillet-todo --effects --show-all"_s << QString()
        << QStringList {u"open latest note"_s, u"main window"_s, u"settings window"_s};
    QTest::newRow("--effects") << QStringList {Program, u"--effects"_s}
                               << u"External launch routing: arguments = /usr/bin/quillet-todo --effects"_s << QString()
                               << QStringList {u"effects window"_s};
    // Arguments in the order settings, effects, list must come out as main, effects, settings. No
    // two of the three flags are given in the order in which their windows open.
    QTest::newRow("--settings --effects --list: fixed order")
        << QStringList {Program, u"--settings"_s, u"--effects"_s, u"--list"_s}
        << u"External launch routing: arguments = /usr/bin/quillet-todo --settings --effects --list"_s << QString()
        << QStringList {u"main window"_s, u"effects window"_s, u"settings window"_s};
    // Flags match as whole arguments and in exact letter case. This row and the next one therefore
    // fall through to normal mode instead of opening only the main window.
    QTest::newRow("--LIST is not a flag")
        << QStringList {Program, u"--LIST"_s} << u"External launch routing: arguments = /usr/bin/quillet-todo --LIST"_s
        << normalLog << normal;
    QTest::newRow("--list=1 is not a flag")
        << QStringList {Program, u"--list=1"_s}
        << u"External launch routing: arguments = /usr/bin/quillet-todo --list=1"_s << normalLog << normal;
    QTest::newRow("no arguments") << QStringList {Program}
                                  << u"External launch routing: arguments = /usr/bin/quillet-todo"_s << normalLog
                                  << normal;
    // Without even a program name the joined text is empty, so the expected line ends in the space
    // after the equals sign. The mode is still normal.
    QTest::newRow("empty list") << QStringList() << u"External launch routing: arguments = "_s << normalLog << normal;
}

void TestLaunchRouting::externalLaunch()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLog);
    QFETCH(QString, modeLog);
    QFETCH(QStringList, actions);

    // The arguments line has its own function and is not part of the route, so it is checked
    // separately from the mode line.
    QCOMPARE(externalLaunchLogLine(arguments), firstLog);
    const ExternalRoute route = routeExternalLaunch(arguments);
    QCOMPARE(route.logLine, modeLog);
    QCOMPARE(actionNames(route.actions), actions);
}

// The rows walk down the decision: explicit flags first, then the launch type, then retries while
// a managed launch has no type, and last the timing check. Answers are filled in even where they
// must not be used, so a question asked too early gives a wrong branch or a wrong call count.
void TestLaunchRouting::initialLaunch_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Counted from 0. The arguments line is expected at attempt 0 only; the rows for attempts 9
    // and 10 leave it out, so retries do not repeat it.
    QTest::addColumn<int>("attempt");
    // What the lookups find when they are asked.
    QTest::addColumn<bool>("managed");
    // Empty means that no type was found, which the normal mode line prints as <empty>. An empty
    // instance path is printed there as <unresolved>.
    QTest::addColumn<QString>("launchType");
    QTest::addColumn<QString>("instancePath");
    QTest::addColumn<bool>("timingSaysAutostart");
    QTest::addColumn<QString>("timingDescription");
    // What the routing does.
    QTest::addColumn<bool>("looksUpLaunchType");
    // These two flags become exact call counts, 1 or 0, in the test function.
    QTest::addColumn<bool>("checksTiming");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QStringList>("logLines");

    const QStringList plain {Program};
    const QString plainArgumentsLog = u"Startup routing: arguments = /usr/bin/quillet-todo"_s;
    const QString restore = u"restore autostart notes"_s;
    const QString external = u"route as external launch"_s;
    const QString retry = u"retry later"_s;
    const QString within = TimingWithin;
    // Passed together with a false verdict. The number 60000 is not evaluated here; it only has to
    // reach the log.
    const QString outside = u"entry=enabled, elapsedSinceDdeAutostartMs=60000, withinWindow=0"_s;

    QTest::newRow("--autostart") << QStringList {Program, u"--autostart"_s} << 0 << false << QString() << QString()
                                 << false << QString() << false << false << restore
                                 << QStringList {u"Startup routing: arguments = /usr/bin/quillet-todo --autostart"_s,
                                                 u"Startup routing: mode = autostart (explicit argument)"_s};
    // The lookup would answer "unknown", which leads on to the timing check, yet both call counts
    // must stay 0: the argument settles the matter alone.
    QTest::newRow("--autostart --list: autostart wins")
        << QStringList {Program, u"--autostart"_s, u"--list"_s} << 0 << true << u"unknown"_s << InstancePath << false
        << QString() << false << false << restore
        << QStringList {u"Startup routing: arguments = /usr/bin/quillet-todo --autostart --list"_s,
                        u"Startup routing: mode = autostart (explicit argument)"_s};
    // A window flag also makes the lookup pointless. The launch goes the external way, where the
    // flags are turned into windows.
    QTest::newRow("--list --settings") << QStringList {Program, u"--list"_s, u"--settings"_s} << 0 << false << QString()
                                       << QString() << false << QString() << false << false << external
                                       << QStringList {
                                              u"Startup routing: arguments = /usr/bin/quillet-todo --list --settings"_s,
                                              u"Startup routing: mode = explicit window request"_s};
    // An unmanaged launch has no type to wait for, so one lookup is enough and no retry follows.
    // The timing check is skipped too, which leaves its description empty and the log line ending
    // in a space.
    QTest::newRow("--LIST, not managed")
        << QStringList {Program, u"--LIST"_s} << 0 << false << QString() << QString() << false << QString() << true
        << false << external
        << QStringList {u"Startup routing: arguments = /usr/bin/quillet-todo --LIST"_s,
                        u"Startup routing: mode = normal, managed = false , launchType = <empty> , "
                        u"instance = <unresolved> , autostartFallback = "_s};
    QTest::newRow("no arguments at all")
        << QStringList() << 0 << false << QString() << QString() << false << QString() << true << false << external
        << QStringList {u"Startup routing: arguments = "_s,
                        u"Startup routing: mode = normal, managed = false , launchType = <empty> , "
                        u"instance = <unresolved> , autostartFallback = "_s};
    // A type that means autostart ends the decision at once, with no timing check.
    QTest::newRow("launch type of the autostart service")
        << plain << 0 << true << u"dde-application-manager-autostart"_s << InstancePath << false << QString() << true
        << false << restore
        << QStringList {plainArgumentsLog,
                        u"Startup routing: mode = autostart, launchType = dde-application-manager-autostart , "
                        u"instance = "_s
                            + InstancePath};
    // The match on this type ignores letter case, while the log keeps the spelling that was
    // received. The sentinel "unknown" is treated differently, see the UNKNOWN row.
    QTest::newRow("launch type Autostart in other letter case")
        << plain << 0 << true << u"Autostart"_s << InstancePath << false << QString() << true << false << restore
        << QStringList {plainArgumentsLog,
                        u"Startup routing: mode = autostart, launchType = Autostart , instance = "_s + InstancePath};
    // Managed but without a type counts as not known yet, so the attempt ends after its first log
    // line and leaves the decision to a later one.
    QTest::newRow("managed, no launch type yet: retry")
        << plain << 0 << true << QString() << QString() << false << QString() << true << false << retry
        << QStringList {plainArgumentsLog};
    // Attempt 9 is the last that may ask for another. The next two rows show attempt 10 turning to
    // the timing check instead.
    QTest::newRow("managed, no launch type at attempt 9: retry, silently")
        << plain << 9 << true << QString() << QString() << false << QString() << true << false << retry
        << QStringList();
    QTest::newRow("managed, no launch type at attempt 10: timing says autostart")
        << plain << 10 << true << QString() << QString() << true << within << true << true << restore
        << QStringList {u"Startup routing: mode = autostart (DDE timing fallback), "_s + within};
    // The description appears in the log when the timing check says no as well, so the line tells
    // why the fallback did not apply.
    QTest::newRow("managed, no launch type at attempt 10: timing says no")
        << plain << 10 << true << QString() << QString() << false << u"entry=missing"_s << true << true << external
        << QStringList {u"Startup routing: mode = normal, managed = true , launchType = <empty> , "
                        u"instance = <unresolved> , autostartFallback = entry=missing"_s};
    // "unknown" is an answer, unlike an empty type: it goes straight to the timing check at
    // attempt 0, without retries.
    QTest::newRow("launch type unknown: timing says autostart")
        << plain << 0 << true << u"unknown"_s << InstancePath << true << within << true << true << restore
        << QStringList {plainArgumentsLog, u"Startup routing: mode = autostart (DDE timing fallback), "_s + within};
    QTest::newRow("launch type unknown: timing says no")
        << plain << 0 << true << u"unknown"_s << InstancePath << false << outside << true << true << external
        << QStringList {plainArgumentsLog,
                        u"Startup routing: mode = normal, managed = true , launchType = unknown , instance = "_s
                            + InstancePath + u" , autostartFallback = "_s + outside};
    // Only the lower-case spelling is the sentinel. The timing check would say autostart here, so
    // asking it by mistake would change the branch.
    QTest::newRow("launch type UNKNOWN is another type")
        << plain << 0 << true << u"UNKNOWN"_s << InstancePath << true << within << true << false << external
        << QStringList {plainArgumentsLog,
                        u"Startup routing: mode = normal, managed = true , launchType = UNKNOWN , instance = "_s
                            + InstancePath + u" , autostartFallback = "_s};
    QTest::newRow("launched from the launcher")
        << plain << 0 << true << u"dde-launchpad"_s << InstancePath << true << within << true << false << external
        << QStringList {plainArgumentsLog,
                        u"Startup routing: mode = normal, managed = true , launchType = dde-launchpad , instance = "_s
                            + InstancePath + u" , autostartFallback = "_s};
    // The timing answer is a bait again: for an unmanaged launch it must stay unasked, or an
    // ordinary start would restore the autostart notes.
    QTest::newRow("not managed: no timing check")
        << plain << 0 << false << QString() << QString() << true << within << true << false << external
        << QStringList {plainArgumentsLog,
                        u"Startup routing: mode = normal, managed = false , launchType = <empty> , "
                        u"instance = <unresolved> , autostartFallback = "_s};
}

// Runs a single attempt and plays the desktop through the two lambdas, which hand out the row's
// answers and count how often they are asked.
void TestLaunchRouting::initialLaunch()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, attempt);
    QFETCH(bool, managed);
    QFETCH(QString, launchType);
    QFETCH(QString, instancePath);
    QFETCH(bool, timingSaysAutostart);
    QFETCH(QString, timingDescription);
    QFETCH(bool, looksUpLaunchType);
    QFETCH(bool, checksTiming);
    QFETCH(QString, branch);
    QFETCH(QStringList, logLines);

    int lookups = 0;
    int timingChecks = 0;
    // Time stands still: the budget lasts.
    const RoutingBudget budget([] { return qint64(0); });
    // The first callback returns the launch type and reports managed and instance path through
    // pointers; the second returns the verdict and reports its description the same way.
    const InitialRoute route = routeInitialLaunch(
        arguments,
        attempt,
        budget,
        [&](bool *foundManaged, QString *foundInstancePath) {
            ++lookups;
            *foundManaged = managed;
            *foundInstancePath = instancePath;
            return launchType;
        },
        [&](QString *description) {
            ++timingChecks;
            *description = timingDescription;
            return timingSaysAutostart;
        });

    QCOMPARE(branchName(route.branch), branch);
    QCOMPARE(route.logLines, logLines);
    // Exact counts catch a needless question as well as a repeated one, neither of which needs to
    // show in the branch or the log.
    QCOMPARE(lookups, looksUpLaunchType ? 1 : 0);
    QCOMPARE(timingChecks, checksTiming ? 1 : 0);
}

// The expected time-out is the smaller of 300 ms and what is left of 1500 ms, and never below 0.
// After 1300 ms that is 1500 - 1300 = 200; after 1200 ms exactly 300 remain.
void TestLaunchRouting::budgetTimeouts_data()
{
    // Qt Test wants each value in exactly the type of its column, hence the qint64 around the
    // literals.
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<int>("callTimeoutMs");
    QTest::addColumn<bool>("spent");

    QTest::newRow("fresh") << qint64(0) << 300 << false;
    QTest::newRow("a full call left") << qint64(1200) << 300 << false;
    QTest::newRow("less than a call left") << qint64(1300) << 200 << false;
    QTest::newRow("1 ms left") << qint64(1499) << 1 << false;
    // The limit itself already counts as spent: 1499 ms leaves 1 ms, 1500 ms leaves none.
    QTest::newRow("spent") << qint64(1500) << 0 << true;
    // The plain difference would be 1500 - 25000 = -23500; the time-out must be 0 instead.
    QTest::newRow("overrun") << qint64(25000) << 0 << true;
}

void TestLaunchRouting::budgetTimeouts()
{
    QFETCH(qint64, elapsedMs);
    QFETCH(int, callTimeoutMs);
    QFETCH(bool, spent);

    // Starts far from zero so that the budget has to measure from its own construction. If it took
    // the clock value as elapsed time, the rows with time left would come out as spent.
    qint64 nowMs = 1'000'000;
    const RoutingBudget budget([&] { return nowMs; });
    // Must come after the budget is built, since the lambda reads this variable by reference and
    // the start time is taken from it.
    nowMs += elapsedMs;
    QCOMPARE(budget.callTimeoutMs(), callTimeoutMs);
    QCOMPARE(budget.isSpent(), spent);
}

// Here the lookups cost time. Once the budget is spent, neither a retry nor a timing check may
// follow, but an answer that did arrive still counts.
void TestLaunchRouting::budgetBoundsTheDecision_data()
{
    QTest::addColumn<QString>("launchType"); // what the manager tells once it answers
    QTest::addColumn<int>("lookupMs"); // how long each lookup of the launch type takes
    QTest::addColumn<bool>("timingSaysAutostart");
    QTest::addColumn<int>("lookups");
    QTest::addColumn<int>("timingChecks");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QStringList>("logLines"); // after the arguments line

    // The 1500 is spelled out, so this text has to follow if RoutingBudget::TotalMs changes.
    const QString given = u"Startup routing: the desktop did not tell how it started this launch within 1500 ms"_s;
    const QString normal = u"Startup routing: mode = normal, managed = true , launchType = <empty> , "
                           u"instance = <unresolved> , autostartFallback = "_s;

    // Every call of the first lookup waits its full time-out, until nothing is left.
    QTest::newRow("manager hangs: ordinary start, no retry")
        << QString() << RoutingBudget::TotalMs << true << 1 << 0 << u"route as external launch"_s
        << QStringList {given, normal};
    // Six lookups take 6 x 200 = 1200 ms by themselves; the five delays between them are charged
    // to the same budget and use up the rest, well before the limit on attempts.
    QTest::newRow("manager slow: the budget ends the retries")
        << QString() << 200 << true << 6 << 0 << u"route as external launch"_s << QStringList {given, normal};
    // "unknown" would normally lead to the timing check, which would say autostart. With the
    // budget spent by the lookup the launch is routed as ordinary instead.
    QTest::newRow("manager slow, type unknown: no timing check")
        << u"unknown"_s << RoutingBudget::TotalMs << true << 1 << 0 << u"route as external launch"_s
        << QStringList {given,
                        u"Startup routing: mode = normal, managed = true , launchType = unknown , "
                        u"instance = <unresolved> , autostartFallback = "_s};
    // The answer comes just as the time is used up and is still obeyed, without the line about the
    // missing answer. The timing verdict is false, so the restore can only come from the type. The
    // instance stays empty because this test's lookup sets no path.
    QTest::newRow("manager slow, but it tells autostart")
        << u"dde-application-manager-autostart"_s << RoutingBudget::TotalMs << false << 1 << 0
        << u"restore autostart notes"_s
        << QStringList {u"Startup routing: mode = autostart, launchType = dde-application-manager-autostart , "
                        u"instance = "_s};
    // Instance not registered, each "no such object" at once: all retries, then the timing check.
    QTest::newRow("manager quick: ten retries, then timing")
        << QString() << 1 << true << 11 << 1 << u"restore autostart notes"_s
        << QStringList {u"Startup routing: mode = autostart (DDE timing fallback), "_s + TimingWithin};
}

// Repeats the attempts until one decides, moving a simulated clock by the retry delays and the
// lookup times, so that no real waiting is needed.
void TestLaunchRouting::budgetBoundsTheDecision()
{
    QFETCH(QString, launchType);
    QFETCH(int, lookupMs);
    QFETCH(bool, timingSaysAutostart);
    QFETCH(int, lookups);
    QFETCH(int, timingChecks);
    QFETCH(QString, branch);
    QFETCH(QStringList, logLines);

    qint64 nowMs = 0;
    // One budget for all attempts. Built inside the loop it would start afresh each time, and the
    // retries would no longer use it up.
    const RoutingBudget budget([&] { return nowMs; });
    int lookupCount = 0;
    int timingCount = 0;
    QStringList logged;
    // This starting value only lets the loop begin; the first pass overwrites it.
    InitialRoute route {InitialBranch::RetryLater, {}};
    // Attempt after attempt, as the dispatcher runs them.
    for (int attempt = 0; route.branch == InitialBranch::RetryLater; ++attempt) {
        // The delay lies between attempts, so the first one starts with the full budget.
        if (attempt > 0)
            nowMs += RetryDelayMs;
        route = routeInitialLaunch(
            {Program},
            attempt,
            budget,
            [&](bool *managed, QString *) {
                ++lookupCount;
                // Time passes before the answer is returned, so the routing already sees the
                // reduced budget when it judges that answer.
                nowMs += lookupMs;
                *managed = true;
                return launchType;
            },
            [&](QString *description) {
                ++timingCount;
                *description = TimingWithin;
                return timingSaysAutostart;
            });
        // Collected over all attempts, so a line repeated on a retry would make the comparison
        // fail.
        logged << route.logLines;
        // Stops the test if the routing keeps asking for retries, which would otherwise loop on.
        // In the row with the quick manager, attempts 0 to 10 make the 11 lookups.
        QVERIFY(attempt <= MaxLaunchTypeAttempts);
    }

    QCOMPARE(branchName(route.branch), branch);
    QCOMPARE(logged, QStringList {u"Startup routing: arguments = /usr/bin/quillet-todo"_s} + logLines);
    QCOMPARE(lookupCount, lookups);
    QCOMPARE(timingCount, timingChecks);
}

// Each row is a note store as JSON text with the ids to reopen and the log line that goes with
// them.
void TestLaunchRouting::autostartRestore_data()
{
    QTest::addColumn<QByteArray>("notes");
    QTest::addColumn<QStringList>("noteIds");
    QTest::addColumn<QString>("logLine");

    const QString none = u"Autostart restore: no visible notes, opening the latest created note only"_s;

    // The ids keep the order of the store: 300 stays ahead of 200, and the hidden 100 between them
    // is left out. The count in the log covers only the notes to open.
    QTest::newRow("visible notes in store order")
        << QByteArray(R"([{"id":"300","visible":true},{"id":"100","visible":false},{"id":"200","visible":true}])")
        << QStringList {u"300"_s, u"200"_s} << u"Autostart restore: opening 2 previously visible note window(s)"_s;
    // The text "true" and the number 1 do not pass as true, and an empty or absent id rules a note
    // out even when it is visible. Of the five notes only id 3 remains.
    QTest::newRow("only a real true and a non-empty id count")
        << QByteArray(
               R"([{"id":"1","visible":"true"},{"id":"","visible":true},{"visible":true},{"id":"2","visible":1},)"
               R"({"id":"3","visible":true}])")
        << QStringList {u"3"_s} << u"Autostart restore: opening 1 previously visible note window(s)"_s;
    // The id needs more than 32 bits and must appear with all its digits, not in exponent form
    // such as 1.718e+12.
    QTest::newRow("numeric ids read as their decimal text")
        << QByteArray(R"([{"id":1718000000000,"visible":true},{"id":"7","visible":true}])")
        << QStringList {u"1718000000000"_s, u"7"_s}
        << u"Autostart restore: opening 2 previously visible note window(s)"_s;
    // A note without the visible key counts as hidden. With nothing to reopen the id list is
    // empty, and the log line announces the latest note instead.
    QTest::newRow("no visible note") << QByteArray(R"([{"id":"1","visible":false},{"id":"2"}])") << QStringList()
                                     << none;
    QTest::newRow("empty store") << QByteArray("[]") << QStringList() << none;
}

void TestLaunchRouting::autostartRestore()
{
    QFETCH(QByteArray, notes);
    QFETCH(QStringList, noteIds);
    QFETCH(QString, logLine);

    // Text that does not parse gives an empty array, so a typing error in a row would behave like
    // the empty store and not be reported as bad JSON.
    const AutostartRestore restore = restoreAutostartNotes(QJsonDocument::fromJson(notes).array());
    QCOMPARE(restore.noteIds, noteIds);
    QCOMPARE(restore.logLine, logLine);
}

// The Q_OBJECT class is defined in this .cpp, so the code moc generates for it has to be included
// after the class; without it the test does not link.
QUILLET_TEST_GUILESS_MAIN(TestLaunchRouting)
#include "tst_routing.moc"
