// Kills a process that keeps rewriting notes.json at random moments and checks that the file
// always holds one complete version, never a torn or empty one.

#include "AppProcess.h"
#include "CrashWriterNotes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

using namespace ProcessTest;

namespace {

constexpr int Rounds = 300;
constexpr int MaxKillDelayUs = 30000;
// Keeps the test short on a slow machine (sanitizers); every round done still counts.
constexpr int TimeBudgetMs = 50000;

} // namespace

class CrashSafetyTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void killedWhileWriting();
};

void CrashSafetyTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void CrashSafetyTest::killedWhileWriting()
{
    PrivateHome home;
    PrivateRuntime runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    const QProcessEnvironment environment = appEnvironment(home.path(), runtime.path());
    const QString notesPath = home.storageFile(QStringLiteral("notes.json"));
    const QByteArray small = CrashWriterNotes::fileBytes(false);
    const QByteArray large = CrashWriterNotes::fileBytes(true);
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);

    QElapsedTimer clock;
    clock.start();
    int rounds = 0;
    int smallSeen = 0;
    int largeSeen = 0;
    for (; rounds < Rounds && clock.elapsed() < TimeBudgetMs; ++rounds) {
        // Each round starts on what the killed one left, temporary files included.
        AppProcess writer(environment, QStringLiteral(QUILLET_CRASH_WRITER_PATH));
        QVERIFY(writer.start());
        QVERIFY2(writer.waitForOutput("writing\n"), qPrintable(writer.describe()));
        const int delayUs = random.bounded(MaxKillDelayUs + 1);
        QThread::usleep(ulong(delayUs));
        QVERIFY(writer.sendSignal(SIGKILL));
        QVERIFY(writer.waitForExit());
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        // A torn file from an earlier round would have been reported (and kept aside) here.
        QVERIFY2(writer.problemLines().isEmpty(), qPrintable(writer.describe()));

        const QByteArray bytes = readFile(notesPath);
        if (bytes == small) {
            ++smallSeen;
        } else if (bytes == large) {
            ++largeSeen;
        } else {
            QFAIL(qPrintable(QStringLiteral("Round %1 (seed %2), killed %3 us into writing: notes.json holds %4 bytes "
                                            "that are neither of the two versions")
                                 .arg(rounds)
                                 .arg(seed)
                                 .arg(delayUs)
                                 .arg(bytes.size())));
        }
    }

    const QStringList leftovers
        = QDir(home.storageFolder()).entryList({QStringLiteral("notes.json.*")}, QDir::Files | QDir::Hidden);
    qInfo("%d kills (seed %u): %d left the small version, %d the large one; %lld temporary files remain",
          rounds,
          seed,
          smallSeen,
          largeSeen,
          qlonglong(leftovers.size()));

    // The real app starts on the result without complaint and keeps what the notes say.
    const QByteArray last = readFile(notesPath);
    AppProcess app(environment);
    QVERIFY(app.start());
    QVERIFY2(app.waitUntilStarted(), qPrintable(app.describe()));
    QVERIFY(app.sendSignal(SIGTERM));
    QVERIFY(app.waitForExit());
    QVERIFY2(app.exitedCleanly(), qPrintable(app.describe()));
    QVERIFY2(app.hasLine(infoLine(quitLine(SIGTERM))), qPrintable(app.describe()));
    QCOMPARE(app.problemLines(), QStringList());
    QCOMPARE(noteContent(QJsonDocument::fromJson(readFile(notesPath)).array()),
             noteContent(QJsonDocument::fromJson(last).array()));
}

QTEST_GUILESS_MAIN(CrashSafetyTest)
#include "tst_crash_safety.moc"
