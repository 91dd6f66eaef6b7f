// Kills processes that keep rewriting notes.json at random moments and checks that the file
// always holds one complete version, never a torn or empty one.

#include "AppProcess.h"
#include "CrashWriterNotes.h"
#include "TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <array>
#include <memory>

using namespace ProcessTest;

namespace {

constexpr int Rounds = 300;
constexpr int MaxKillDelayUs = 30000;
// Keeps the test short on a slow machine (sanitizers); every round done still counts.
constexpr int TimeBudgetMs = 50000;

// Two stores, each with its own sequence of writers killed one after the other: one writer
// starts up while the other waits for its kill, so both processors have work.
constexpr int Lanes = 2;

struct Lane
{
    PrivateHome home;
    PrivateRuntime runtime;
    std::unique_ptr<AppProcess> writer;
    qint64 writingSinceNs = -1; // when the writer said it began, on the test's clock
    int delayUs = 0;
    bool killed = false;
    int smallSeen = 0;
    int largeSeen = 0;

    QProcessEnvironment environment() const { return appEnvironment(home.path(), runtime.path()); }
    QString notesPath() const { return home.storageFile(QStringLiteral("notes.json")); }
};

} // namespace

class CrashSafetyTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void killedWhileWriting();

private:
    // Kills each lane's writer `delayUs` after it began writing.
    void killAfterDelays(std::array<Lane, Lanes> &lanes, const QElapsedTimer &clock);
};

void CrashSafetyTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void CrashSafetyTest::killAfterDelays(std::array<Lane, Lanes> &lanes, const QElapsedTimer &clock)
{
    const QDeadlineTimer deadline(EventTimeoutMs);
    const auto allKilled
        = [&] { return std::all_of(lanes.cbegin(), lanes.cend(), [](const Lane &lane) { return lane.killed; }); };
    while (!allKilled()) {
        QCoreApplication::processEvents();
        // Polls for "writing" often enough not to stretch the delays noticeably, and wakes for each kill.
        qint64 pauseNs = 250000;
        for (Lane &lane : lanes) {
            if (lane.killed)
                continue;
            if (lane.writingSinceNs < 0) {
                if (lane.writer->standardOutput().contains("writing\n"))
                    lane.writingSinceNs = clock.nsecsElapsed();
                else
                    QVERIFY2(lane.writer->isRunning() && !deadline.hasExpired(), qPrintable(lane.writer->describe()));
            }
            if (lane.writingSinceNs < 0)
                continue;
            const qint64 leftNs = lane.writingSinceNs + qint64(lane.delayUs) * 1000 - clock.nsecsElapsed();
            if (leftNs <= 0) {
                QVERIFY(lane.writer->sendSignal(SIGKILL));
                lane.killed = true;
            } else {
                pauseNs = std::min(pauseNs, leftNs);
            }
        }
        QThread::usleep(ulong(pauseNs / 1000));
    }
}

void CrashSafetyTest::killedWhileWriting()
{
    std::array<Lane, Lanes> lanes;
    for (const Lane &lane : lanes)
        QVERIFY(lane.home.isValid() && lane.runtime.isValid());
    const QByteArray small = CrashWriterNotes::fileBytes(false);
    const QByteArray large = CrashWriterNotes::fileBytes(true);
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);

    QElapsedTimer clock;
    clock.start();
    int rounds = 0;
    while (rounds < Rounds && clock.elapsed() < TimeBudgetMs) {
        // Each round starts on what the killed one left, temporary files included.
        for (Lane &lane : lanes) {
            lane.writer = std::make_unique<AppProcess>(lane.environment(), QStringLiteral(QUILLET_CRASH_WRITER_PATH));
            lane.writingSinceNs = -1;
            lane.delayUs = random.bounded(MaxKillDelayUs + 1);
            lane.killed = false;
            QVERIFY(lane.writer->start());
        }
        killAfterDelays(lanes, clock);
        if (QTest::currentTestFailed())
            return;

        for (Lane &lane : lanes) {
            AppProcess &writer = *lane.writer;
            QVERIFY(writer.waitForExit());
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            // A torn file from an earlier round would have been reported (and kept aside) here.
            QVERIFY2(writer.problemLines().isEmpty(), qPrintable(writer.describe()));

            const QByteArray bytes = readFile(lane.notesPath());
            if (bytes == small) {
                ++lane.smallSeen;
            } else if (bytes == large) {
                ++lane.largeSeen;
            } else {
                QFAIL(qPrintable(QStringLiteral("Round %1 (seed %2), killed %3 us into writing: notes.json holds %4 "
                                                "bytes that are neither of the two versions")
                                     .arg(rounds)
                                     .arg(seed)
                                     .arg(lane.delayUs)
                                     .arg(bytes.size())));
            }
            ++rounds;
        }
    }

    for (const Lane &lane : lanes) {
        const QStringList leftovers
            = QDir(lane.home.storageFolder()).entryList({QStringLiteral("notes.json.*")}, QDir::Files | QDir::Hidden);
        qInfo("%d kills (seed %u): %d left the small version, %d the large one; %lld temporary files remain",
              lane.smallSeen + lane.largeSeen,
              seed,
              lane.smallSeen,
              lane.largeSeen,
              qlonglong(leftovers.size()));
    }

    // The real app starts on each result without complaint and keeps what the notes say.
    std::array<QByteArray, Lanes> last;
    std::array<std::unique_ptr<AppProcess>, Lanes> apps;
    for (int i = 0; i < Lanes; ++i) {
        last[size_t(i)] = readFile(lanes[size_t(i)].notesPath());
        apps[size_t(i)] = std::make_unique<AppProcess>(lanes[size_t(i)].environment());
        QVERIFY(apps[size_t(i)]->start());
    }
    for (int i = 0; i < Lanes; ++i) {
        AppProcess &app = *apps[size_t(i)];
        QVERIFY2(app.waitUntilStarted(), qPrintable(app.describe()));
        QVERIFY(app.sendSignal(SIGTERM));
        QVERIFY(app.waitForExit());
        QVERIFY2(app.exitedCleanly(), qPrintable(app.describe()));
        QVERIFY2(app.hasLine(infoLine(quitLine(SIGTERM))), qPrintable(app.describe()));
        QCOMPARE(app.problemLines(), QStringList());
        QCOMPARE(noteContent(QJsonDocument::fromJson(readFile(lanes[size_t(i)].notesPath())).array()),
                 noteContent(QJsonDocument::fromJson(last[size_t(i)]).array()));
    }
}

QUILLET_TEST_GUILESS_MAIN(CrashSafetyTest)
#include "tst_crash_safety.moc"
