// Saves on a really full filesystem: each must report the failure and leave the previous
// file exactly as it was.

#include "FullFilesystem.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "files/JsonFile.h"
#include "store/EventsStore.h"
#include "store/NotesStore.h"
#include "store/SettingsStore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace TestSupport;

using Save = std::function<bool(const QString &folder, const QString &fileName)>;
// Test data columns hold their values through Qt's meta-type system, which lets a callable be a
// column like a string.
Q_DECLARE_METATYPE(Save)

namespace {

// Below the 16 KiB write buffer of a QSaveFile: files that small were once saved as empty ones.
const QJsonArray Records {QJsonObject {{u"id"_s, u"1700000000000"_s},
                                       {u"title"_s, u"购物清单"_s},
                                       {u"todos"_s, QJsonArray {QJsonObject {{u"text"_s, QString(600, u'买')}}}}}};

// Hidden entries count, so a leftover temporary file with a leading dot would show up. Sorting by
// name makes two listings comparable.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

class TestFullDisk : public QObject
{
    Q_OBJECT

public:
    // Why no private mount namespace could be had; empty when the process has one.
    explicit TestFullDisk(QString namespaceError)
        : m_namespaceError(std::move(namespaceError))
    { }

private Q_SLOTS:
    void init();

    void failedSaveKeepsPreviousFile_data();
    void failedSaveKeepsPreviousFile();
    void failedSaveCreatesNoFile();

private:
    QString m_namespaceError;
};

// Qt Test calls this before each test function and data row, so a skip here leaves the whole body
// out.
void TestFullDisk::init()
{
    if (!m_namespaceError.isEmpty())
        QSKIP(qPrintable(u"A full filesystem needs a private tmpfs mount, which this system refuses ("_s
                         + m_namespaceError + u"); run as root or allow unprivileged user namespaces"_s));
    // The patterns are cleared after each test function, so they are set anew here. A test that
    // provokes a warning must announce it with ignoreMessage() first.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

// A row brings the file name, its earlier bytes and the save to try, so stores and the plain write
// function share one body. The store rows ignore the file name argument, because a store derives
// its own name from the folder; the column must still match that name.
void TestFullDisk::failedSaveKeepsPreviousFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("previous");
    QTest::addColumn<Save>("save");

    // Earlier contents have to be valid JSON of the store's shape: load() moves an unreadable file
    // aside with a warning, and the row would fail before its save.
    const QByteArray previousNotes = QJsonDocument(QJsonArray {QJsonObject {{u"id"_s, u"1"_s}}}).toJson();
    QTest::newRow("notes.json") << u"notes.json"_s << previousNotes << Save([](const QString &folder, const QString &) {
        NotesStore notes(folder);
        notes.load();
        return notes.replaceAll(Records);
    });
    QTest::newRow("events.json") << u"events.json"_s << QByteArray("[\n    {\"id\": \"e\"}\n]\n")
                                 << Save([](const QString &folder, const QString &) {
                                        EventsStore events(folder);
                                        events.load();
                                        return events.saveEvent(Records.first().toObject().toVariantMap());
                                    });
    QTest::newRow("settings.json") << u"settings.json"_s << QByteArray("{\n    \"theme\": \"dark\"\n}\n")
                                   << Save([](const QString &folder, const QString &) {
                                          SettingsStore settings(folder);
                                          settings.load();
                                          // 800 characters of three UTF-8 bytes each make about
                                          // 2400 bytes, so this save also stays far below 16 KiB,
                                          // like Records with its 600 characters (1800 bytes).
                                          settings.set(u"note"_s, QString(800, u'字'));
                                          return settings.commit();
                                      });
    QTest::newRow("plain file") << u"notes.before-import.json"_s << previousNotes
                                << Save([](const QString &folder, const QString &fileName) {
                                       return writeFileAtomically(folder + u'/' + fileName,
                                                                  QJsonDocument(Records).toJson());
                                   });
}

void TestFullDisk::failedSaveKeepsPreviousFile()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, previous);
    QFETCH(Save, save);

    FullFilesystem::Tmpfs disk;
    QVERIFY2(disk.isValid(), qPrintable(disk.errorString()));
    const QString path = disk.filePath(fileName);
    QVERIFY(writeFile(path, previous));
    // The order matters: the earlier file needs space, so it is written before the disk is filled,
    // and the listing comes last so that it includes the filler.
    QVERIFY(disk.fill());
    const QStringList before = entriesOf(disk.path());

    // The path is escaped because its dots would match anything. Anchoring the system's error text
    // at the end proves that the save failed for lack of space and not for another reason.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"^Failed to write "_s + QRegularExpression::escape(path)
                                            + u" .*No space left on device$"_s));
    QVERIFY(!save(disk.path(), fileName));

    QCOMPARE(readFile(path), previous);
    // No temporary file is left behind either.
    QCOMPARE(entriesOf(disk.path()), before);
}

void TestFullDisk::failedSaveCreatesNoFile()
{
    FullFilesystem::Tmpfs disk;
    QVERIFY2(disk.isValid(), qPrintable(disk.errorString()));
    QVERIFY(disk.fill());
    const QString path = disk.filePath(u"notes.before-import.json"_s);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Failed to write .*No space left on device$"_s));
    QVERIFY(!writeFileAtomically(path, QJsonDocument(Records).toJson()));
    // With no earlier file, the filler must stay the sole entry: neither an empty target nor a
    // temporary file may remain.
    QCOMPARE(entriesOf(disk.path()), QStringList {u"filler"_s});
}

namespace {

// Linux refuses to move a process with several threads into a new user namespace, so the namespace
// is entered before the application object exists. A refusal is not fatal here: its text goes to
// the test object, whose init() then skips.
int run(int argc, char **argv)
{
    // Before Qt starts any thread (Qt Test's watchdog, for one).
    QString namespaceError = FullFilesystem::enterPrivateMountNamespace();
    QCoreApplication app(argc, argv);
    TestFullDisk test(std::move(namespaceError));
    return QTest::qExec(&test, argc, argv);
}

} // namespace

QUILLET_TEST_RUN(run)

#include "tst_fulldisk.moc"
