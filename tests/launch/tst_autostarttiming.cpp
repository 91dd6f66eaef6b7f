/*
 * Checks when a start of the app counts as an autostart: its desktop entry must be enabled, and
 * dde-autostart.service must have become active at most 45 s ago. The tests write an entry file,
 * call checkDdeAutostartTiming, and compare both the verdict and the description it fills in.
 * Budget and clock are passed in, so time is under the test's control, while systemd is played on
 * the session bus by SystemdDouble or, when it should hang, by SilentDouble. The entry file lives
 * in one folder shared by the tests, so each check is preceded by writing or removing it.
 */
#include "SilentDouble.h"
#include "SystemdDouble.h"
#include "TestMain.h"
#include "launch/AutostartTiming.h"
#include "launch/RoutingBudget.h"

#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace AutostartTiming;

// Lets optional timestamps travel through QTest's data columns, which store their values by
// meta-type.
Q_DECLARE_METATYPE(std::optional<quint64>)

namespace {

// An arbitrary reading of the monotonic clock, long after boot.
constexpr quint64 NowUs = 900'000'000'000;
constexpr quint64 SecondUs = 1'000'000;

// A visible entry with a matching Exec, so the check goes on from the file to systemd.
const QByteArray EnabledEntry = "[Desktop Entry]\nType=Application\nName=Quillet待办\nExec=/usr/bin/quillet-todo\n";

// Time stands still: the budget lasts.
const RoutingBudget LastingBudget([] { return qint64(0); });

bool writeFile(const QString &path, const QByteArray &data)
{
    // The file is closed when the function returns, so the data is on disk before the code under
    // test reads it.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

} // namespace

// The slots run in the order declared here; initTestCase comes before all of them, and init before
// every data row.
class TestAutostartTiming : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void entryDecides_data();
    void entryDecides();
    void systemdTiming_data();
    void systemdTiming();
    void hangingSystemd_data();
    void hangingSystemd();
    void defaultsReadTheUsersEntry();
    void systemClockIsMonotonic();

private:
    QString entryPath() const { return m_dir.filePath(u"quillet-todo.desktop"_s); }

    QTemporaryDir m_dir;
};

void TestAutostartTiming::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a session bus (scripts/test-session.sh)");
    // Points the default lookup into the temporary folder, so defaultsReadTheUsersEntry neither
    // reads nor changes the entry of the person running the tests.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(u"config"_s)));
}

void TestAutostartTiming::init()
{
    // Makes an unexpected warning fail the test. The tests that provoke one announce it with
    // ignoreMessage first.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

// Entries that settle the answer by themselves, because they are missing, hidden or start another
// program. In each case the result is no autostart.
void TestAutostartTiming::entryDecides_data()
{
    QTest::addColumn<QByteArray>("entry"); // null: no file
    QTest::addColumn<QString>("description");

    QTest::newRow("missing") << QByteArray() << u"entry=missing"_s;
    QTest::newRow("Hidden=TRUE, matching Exec")
        << QByteArray("[Desktop Entry]\nExec=/usr/bin/quillet-todo --autostart\nHidden=TRUE\n")
        << u"entry=hidden, executable=matched"_s;
    QTest::newRow("Exec names another program") << QByteArray("[Desktop Entry]\nHidden=false\nExec=/usr/bin/notes\n")
                                                << u"entry=enabled, executable=mismatched"_s;
    QTest::newRow("Exec is case-sensitive")
        << QByteArray("[Desktop Entry]\nExec=/usr/bin/Quillet-Todo\n") << u"entry=enabled, executable=mismatched"_s;
    QTest::newRow("no Exec line") << QByteArray("[Desktop Entry]\nName=Quillet待办\n")
                                  << u"entry=enabled, executable=mismatched"_s;
    QTest::newRow("hidden, no Exec") << QByteArray("[Desktop Entry]\nHidden=true\n")
                                     << u"entry=hidden, executable=mismatched"_s;
    // The matching Exec and Hidden=true stand in the sections before and after [Desktop Entry] and
    // must have no effect, so what counts is /usr/bin/notes and no Hidden line.
    QTest::newRow("other sections ignored")
        << QByteArray("[Desktop Action new]\nExec=/usr/bin/quillet-todo --new\nHidden=true\n"
                      "[Desktop Entry]\nExec=/usr/bin/notes\n"
                      "[X-Quillet]\nExec=quillet-todo\nHidden=true\n")
        << u"entry=enabled, executable=mismatched"_s;
    QTest::newRow("keys in any letter case, later lines win, spaces trimmed")
        << QByteArray("  [Desktop Entry]  \nexec=/usr/bin/notes\nHIDDEN=false\n  EXEC=quillet-todo  \n"
                      "hidden = no\nhidden= True \n")
        << u"entry=hidden, executable=matched"_s;
    QTest::newRow("a later line enables it again")
        << QByteArray("[Desktop Entry]\nHidden=true\nHidden=false\nExec=/usr/bin/notes\n")
        << u"entry=enabled, executable=mismatched"_s;
}

void TestAutostartTiming::entryDecides()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, description);

    // The file of the previous row would otherwise still be there for the row without one.
    QFile::remove(entryPath());
    // Null, not empty, stands for a missing file; an empty array would write an empty file.
    if (!entry.isNull())
        QVERIFY(writeFile(entryPath(), entry));

    bool clockRead = false;
    QString found;
    QVERIFY(!checkDdeAutostartTiming(&found, LastingBudget, entryPath(), [&]() -> std::optional<quint64> {
        clockRead = true;
        return NowUs;
    }));
    QCOMPARE(found, description);
    // An entry that rules out autostart must end the check before the clock is read.
    QVERIFY(!clockRead);
}

// Times are in microseconds and count back from NowUs, while the description reports whole
// milliseconds.
void TestAutostartTiming::systemdTiming_data()
{
    QTest::addColumn<bool>("systemdRuns");
    QTest::addColumn<bool>("unitLoaded");
    QTest::addColumn<std::optional<quint64>>("activeEnterUs");
    QTest::addColumn<std::optional<quint64>>("clockUs");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("autostart");

    // A named optional, because the type streamed into a row must be exactly that of its column.
    const std::optional<quint64> now = NowUs;
    QTest::newRow("30 s after dde-autostart")
        << true << true << std::optional(NowUs - 30 * SecondUs) << now
        << u"entry=enabled, elapsedSinceDdeAutostartMs=30000, withinWindow=1"_s << true;
    // The window includes its end: 45 s to the microsecond still counts.
    QTest::newRow("exactly 45 s after") << true << true << std::optional(NowUs - 45 * SecondUs) << now
                                        << u"entry=enabled, elapsedSinceDdeAutostartMs=45000, withinWindow=1"_s << true;
    // 45,000,001 µs is shown as 45000 ms, the same as in the row above, yet lies outside. The
    // window must therefore be compared in microseconds, before rounding.
    QTest::newRow("1 µs too late") << true << true << std::optional(NowUs - 45 * SecondUs - 1) << now
                                   << u"entry=enabled, elapsedSinceDdeAutostartMs=45000, withinWindow=0"_s << false;
    QTest::newRow("60 s after") << true << true << std::optional(NowUs - 60 * SecondUs) << now
                                << u"entry=enabled, elapsedSinceDdeAutostartMs=60000, withinWindow=0"_s << false;
    QTest::newRow("elapsed rounds down") << true << true << std::optional(NowUs - 1999) << now
                                         << u"entry=enabled, elapsedSinceDdeAutostartMs=1, withinWindow=1"_s << true;
    // The difference of two unsigned values would wrap to a huge number here. The expected elapsed
    // time is 0, and the start is outside the window.
    QTest::newRow("clock below the timestamp")
        << true << true << std::optional(NowUs + SecondUs) << now
        << u"entry=enabled, elapsedSinceDdeAutostartMs=0, withinWindow=0"_s << false;
    QTest::newRow("timestamp 0: never active")
        << true << true << std::optional<quint64>(0) << now << u"entry=enabled, systemdTimestamp=invalid"_s << false;
    QTest::newRow("clock unreadable") << true << true << std::optional(NowUs - 30 * SecondUs)
                                      << std::optional<quint64>() << u"entry=enabled, systemdTimestamp=invalid"_s
                                      << false;
    QTest::newRow("timestamp not readable")
        << true << true << std::optional<quint64>() << now << u"entry=enabled, systemdTimestamp=unavailable"_s << false;
    // The timestamp is set although the unit is unknown, so the result must come from the failed
    // unit lookup.
    QTest::newRow("unit not loaded") << true << false << std::optional(NowUs - 30 * SecondUs) << now
                                     << u"entry=enabled, systemdUnit=unavailable"_s << false;
    QTest::newRow("no systemd on the bus")
        << false << false << std::optional<quint64>() << now << u"entry=enabled, systemdUnit=unavailable"_s << false;
}

void TestAutostartTiming::systemdTiming()
{
    QFETCH(bool, systemdRuns);
    QFETCH(bool, unitLoaded);
    QFETCH(std::optional<quint64>, activeEnterUs);
    QFETCH(std::optional<quint64>, clockUs);
    QFETCH(QString, description);
    QFETCH(bool, autostart);

    QVERIFY(writeFile(entryPath(), EnabledEntry));
    std::unique_ptr<SystemdDouble> systemd;
    if (systemdRuns) {
        systemd = std::make_unique<SystemdDouble>(
            unitLoaded ? SystemdDouble::Unit::Loaded : SystemdDouble::Unit::NotLoaded, activeEnterUs);
        // The name must be on the bus before the check asks for it, or the row would test an
        // absent systemd instead.
        QVERIFY(systemd->isServing());
    }

    // A unit whose start time cannot be read is a broken peer, worth a warning.
    if (unitLoaded && !activeEnterUs)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"D-Bus call Get ActiveEnterTimestampMonotonic of "
                                                u"org\\.freedesktop\\.systemd1 failed"_s));
    // An unknown unit or an absent systemd must stay silent: no warning is announced for them, and
    // init turns one into a failure.
    QString found;
    QCOMPARE(checkDdeAutostartTiming(&found, LastingBudget, entryPath(), [&] { return clockUs; }), autostart);
    QCOMPARE(found, description);
}

void TestAutostartTiming::hangingSystemd_data()
{
    QTest::addColumn<bool>("budgetLeft");
    QTest::addColumn<int>("calls");

    // The budget runs out while the first call waits: the timestamp is never asked for.
    QTest::newRow("budget left: one call, to its time-out") << true << 1;
    QTest::newRow("budget spent: no call") << false << 0;
}

// A systemd that never answers may cost one short wait, and nothing at all once the budget is
// spent.
void TestAutostartTiming::hangingSystemd()
{
    QFETCH(bool, budgetLeft);
    QFETCH(int, calls);

    QVERIFY(writeFile(entryPath(), EnabledEntry));
    const SilentDouble systemd(u"org.freedesktop.systemd1"_s, u"/org/freedesktop/systemd1"_s);
    QVERIFY(systemd.isServing());
    // The clock jumps past the budget once the double has taken a call.
    qint64 nowMs = 0;
    // The budget reads its time through this function, so the first call the double counts moves
    // the clock on by TotalMs. The budget is built while the clock shows 0; the spent case moves
    // nowMs afterwards.
    const RoutingBudget budget([&] { return nowMs + (systemd.callCount() > 0 ? RoutingBudget::TotalMs : 0); });
    if (!budgetLeft)
        nowMs = RoutingBudget::TotalMs;
    // Announced just for the row that makes a call, since QTest also fails a test whose expected
    // message never comes.
    if (calls > 0)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^D-Bus call GetUnit of org\\.freedesktop\\.systemd1 failed: "
                                                u"org\\.freedesktop\\.DBus\\.Error\\.NoReply "_s));

    QElapsedTimer elapsed;
    elapsed.start();
    QString found;
    QVERIFY(!checkDdeAutostartTiming(&found, budget, entryPath(), [] { return std::optional(NowUs); }));
    QCOMPARE(found, u"entry=enabled, systemdUnit=unavailable"_s);
    // Tells the two rows apart: both end with the same description, but a spent budget must not
    // reach the bus.
    QCOMPARE(systemd.callCount(), calls);
    // One short time-out, not the bus's default of 25 s.
    QVERIFY2(elapsed.elapsed() < 10000, qPrintable(QString::number(elapsed.elapsed())));
}

// Leaves out the path and the clock, so the defaults are used: the entry under XDG_CONFIG_HOME,
// which initTestCase has set.
void TestAutostartTiming::defaultsReadTheUsersEntry()
{
    const QString expected = m_dir.filePath(u"config/autostart/quillet-todo.desktop"_s);
    QCOMPARE(defaultEntryPath(), expected);

    QString found;
    QFile::remove(expected);
    QVERIFY(!checkDdeAutostartTiming(&found, LastingBudget));
    QCOMPARE(found, u"entry=missing"_s);

    // Opening a file for writing does not create its folders, and the temporary folder starts
    // without config/autostart.
    QVERIFY(QDir().mkpath(QFileInfo(expected).path()));
    QVERIFY(writeFile(expected, "[Desktop Entry]\nHidden=true\nExec=quillet-todo\n"));
    QVERIFY(!checkDdeAutostartTiming(&found, LastingBudget));
    QCOMPARE(found, u"entry=hidden, executable=matched"_s);
}

void TestAutostartTiming::systemClockIsMonotonic()
{
    const std::optional<quint64> first = systemMonotonicClock();
    const std::optional<quint64> second = systemMonotonicClock();
    QVERIFY(first.has_value());
    QVERIFY(second.has_value());
    QVERIFY(*first > 0);
    // Equal readings are allowed, as both calls can fall into the same microsecond.
    QVERIFY(*second >= *first);
}

QUILLET_TEST_GUILESS_MAIN(TestAutostartTiming)
#include "tst_autostarttiming.moc"
