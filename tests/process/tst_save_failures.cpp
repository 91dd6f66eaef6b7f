// The real app on a storage folder that refuses every write: it runs on, keeps the files on
// disk as they were, and on quit rescues the notes it could not save to the user's cache folder.

#include "AppProcess.h"
#include "FullFilesystem.h"
#include "TestMain.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QTest>

#include <cerrno>

using namespace ProcessTest;

namespace {

QJsonObject note(const QString &id, const QString &title, const QString &createdDate)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("todos"),
             QJsonArray {QJsonObject {{QStringLiteral("id"), id + QStringLiteral("1")},
                                      {QStringLiteral("text"), QStringLiteral("买牛奶")},
                                      {QStringLiteral("completed"), false}}}},
            {QStringLiteral("visible"), false},
            {QStringLiteral("windowLayer"), QStringLiteral("normal")},
            {QStringLiteral("createdDate"), createdDate},
            {QStringLiteral("updatedDate"), createdDate}};
}

// Every file below `folder` whose name matches `pattern`.
QStringList filesBelow(const QString &folder, const QString &pattern)
{
    QStringList files;
    QDirIterator it(folder, {pattern}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

} // namespace

class SaveFailuresTest final : public QObject
{
    Q_OBJECT

public:
    // Why the process has no private mount namespace; empty when it has one, or needs none.
    SaveFailuresTest(QString namespaceError, bool privateMounts)
        : m_namespaceError(std::move(namespaceError))
        , m_privateMounts(privateMounts)
    { }

private Q_SLOTS:
    void init();
    void readOnlyStorageFolder();

private:
    QString m_namespaceError;
    bool m_privateMounts;
};

void SaveFailuresTest::init()
{
    if (!m_namespaceError.isEmpty())
        QSKIP(qPrintable(QStringLiteral("Root writes into read-only folders unless a read-only mount stops it, and no "
                                        "private mount namespace could be had (")
                         + m_namespaceError + QStringLiteral(")")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void SaveFailuresTest::readOnlyStorageFolder()
{
    PrivateHome home;
    PrivateRuntime runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    QVERIFY(QDir().mkpath(home.storageFolder()));
    // The newest note opens, which marks it visible: a change the folder refuses.
    const QJsonArray seeded {
        note(QStringLiteral("1700000000000"), QStringLiteral("购物"), QStringLiteral("2024-06-01T08:00:00")),
        note(QStringLiteral("1700000000001"), QStringLiteral("工作"), QStringLiteral("2024-06-02T08:00:00"))};
    const QByteArray onDisk = QJsonDocument(seeded).toJson();
    QVERIFY(writeFile(home.storageFile(QStringLiteral("notes.json")), onDisk));
    FullFilesystem::ReadOnlyFolder readOnly(home.storageFolder(), m_privateMounts);
    QVERIFY2(readOnly.isValid(), qPrintable(readOnly.errorString()));
    const QString reason = qt_error_string(m_privateMounts ? EROFS : EACCES);

    AppProcess app(appEnvironment(home.path(), runtime.path()));
    QVERIFY2(app.start() && app.waitUntilStarted(), qPrintable(app.describe()));
    QVERIFY(app.sendSignal(SIGTERM));
    QVERIFY(app.waitForExit());
    QVERIFY2(app.exitedCleanly(), qPrintable(app.describe()));

    // Nothing on disk changed, and the notes as the app last had them are in the rescue file
    // the log names.
    QCOMPARE(readFile(home.storageFile(QStringLiteral("notes.json"))), onDisk);
    QCOMPARE(QDir(home.storageFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList {QStringLiteral("notes.json")});
    const QStringList rescued
        = filesBelow(home.path() + QStringLiteral("/.cache"), QStringLiteral("notes-rescue-*.json"));
    QVERIFY2(rescued.size() == 1, qPrintable(app.describe()));
    const QJsonArray notes = QJsonDocument::fromJson(readFile(rescued.first())).array();
    QCOMPARE(noteContent(notes), noteContent(seeded));
    QCOMPARE(notes.at(1).toObject().value(QStringLiteral("visible")), QJsonValue(true));
    const QString notesPath = home.storageFile(QStringLiteral("notes.json"));
    QVERIFY2(
        app.hasLine(warningLine(QStringLiteral("Unsaved content of %1 written to %2").arg(notesPath, rescued.first()))),
        qPrintable(app.describe()));
    // Every other problem is a refused write, with the system's reason.
    for (const QString &line : app.problemLines()) {
        if (line.startsWith(warningLine(QStringLiteral("Unsaved content of "))))
            continue;
        QVERIFY2(line.startsWith(warningLine(QStringLiteral("Failed to write ") + home.storageFolder()))
                     || line.startsWith(warningLine(QStringLiteral("Failed to create ") + home.storageFolder()
                                                    + QStringLiteral("/telemetry-")))
                     || line.startsWith(warningLine(QStringLiteral("Cannot lock the storage folder: "))),
                 qPrintable(line));
        QVERIFY2(line.endsWith(reason), qPrintable(line));
    }
}

namespace {

int run(int argc, char **argv)
{
    // Before Qt starts any thread. Root needs a read-only mount, which wants a private mount
    // namespace; anyone else is stopped by the folder's mode.
    const bool root = ::geteuid() == 0;
    QString namespaceError = root ? FullFilesystem::enterPrivateMountNamespace() : QString();
    QCoreApplication app(argc, argv);
    SaveFailuresTest test(std::move(namespaceError), root);
    return QTest::qExec(&test, argc, argv);
}

} // namespace

QUILLET_TEST_RUN(run)

#include "tst_save_failures.moc"
