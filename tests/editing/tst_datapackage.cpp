// Export and import of the data package through the file chooser: the package's shape, what an
// import replaces and keeps, and that a wrong package changes nothing.
#include "EditingSupport.h"
#include "app/TodoApp.h"
#include "files/RegularFile.h"
#include "store/NotesStore.h"
#include "windows/NoteController.h"
#include "windows/NoteWindows.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace EditingSupport;
using TestSupport::HangGuard;

namespace {

// cancelWritesNothing compares this whole with the filter the app hands to the chooser, so a
// change to either the label or the pattern fails there.
const QString PackageFilter = u"JSON 数据包 (*.json)"_s;
// importData() reports its outcome as a text, so the tests tell a refusal from a success by
// comparing it exactly.
const QString WrongPackage = u"数据包格式不正确"_s;
const QString Imported = u"数据导入成功"_s;

// Notes with everything a package must carry through unchanged: window placement and layer,
// calendar bookkeeping on todos, markers, numbers and nested values.
QJsonArray richNotes()
{
    QJsonObject synced = todo(u"t1"_s, u"Call the bank"_s, false, u"red"_s);
    synced.insert(u"calendarSyncHash"_s, u"9f1c"_s);
    // The schedule id is a number while the hash and the time are strings. The comparisons with
    // richNotes() fail if a package turns one type into the other.
    synced.insert(u"calendarScheduleId"_s, 4711);
    synced.insert(u"calendarSyncedAt"_s, u"2024-06-02T10:00:00"_s);
    QJsonObject first = note(u"n1"_s, u"本周"_s, {synced, todo(u"t2"_s, u"Done"_s, true, u"green"_s)});
    first.insert(u"position"_s, QJsonObject {{u"x"_s, 1480}, {u"y"_s, 20}});
    first.insert(u"size"_s, QJsonObject {{u"width"_s, 360}, {u"height"_s, 420}});
    first.insert(u"windowLayer"_s, u"bottom"_s);
    first.insert(u"visible"_s, true);
    first.insert(u"updatedDate"_s, u"2024-06-03T09:30:00"_s);
    QJsonObject second = note(u"n2"_s, u"Fresh"_s, {});
    second.insert(u"discardIfEmptyOnHide"_s, true);
    second.insert(u"discardIfEmptyOnHideTitle"_s, u"Fresh"_s);
    // A negative fraction and a zero: an app that rounded or clamped positions would give back -12
    // or 0 instead of -12.5, and the whole-array comparison would fail.
    second.insert(u"position"_s, QJsonObject {{u"x"_s, -12.5}, {u"y"_s, 0}});
    second.insert(u"windowLayer"_s, u"top"_s);
    return {first, second};
}

// Builds the package without calling exportData(), so the import tests do not depend on the
// exporter being right.
QByteArray packageBytes(const QJsonValue &notes)
{
    return QJsonDocument(QJsonObject {{u"notes"_s, notes}}).toJson();
}

} // namespace

// Each test starts its own StartedApp, so no test sees notes, copies or chooser requests left by
// another. A slot ending in `_data` fills the table for the slot of the same name, which QtTest
// then runs once per row.
class TestDataPackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void exportWritesPackage();
    void exportIntoMissingFolderFails();
    void importFromMissingFileFails();
    void roundTripRestoresNotes();
    void everyImportKeepsTheNotesItReplaces();
    void wrongPackagesChangeNothing_data();
    void wrongPackagesChangeNothing();
    void acceptedPackages_data();
    void acceptedPackages();
    void notesSharingAnIdAreDeletedOneByOne_data();
    void notesSharingAnIdAreDeletedOneByOne();
    void pathsThatAreNoRegularFileAreRefusedAtOnce_data();
    void pathsThatAreNoRegularFileAreRefusedAtOnce();
};

void TestDataPackage::init()
{
    // QtTest calls init() before each test and each data row, which is needed because such
    // patterns are dropped when a test ends. Any warning then fails the test unless it was
    // announced with ignoreMessage(), as in exportIntoMissingFolderFails.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestDataPackage::cancelWritesNothing_data()
{
    QTest::addColumn<bool>("exporting");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");

    QTest::newRow("export") << true << u"已取消导出"_s << u"导出数据"_s;
    QTest::newRow("import") << false << u"已取消导入"_s << u"导入数据"_s;
}

void TestDataPackage::cancelWritesNothing()
{
    QFETCH(bool, exporting);
    QFETCH(QString, message);
    QFETCH(QString, title);

    StartedApp fixture(richNotes());
    QVERIFY(fixture.isValid());
    // Taken once the app has started, so that only a write made by the call under test can change
    // it.
    const FileStamp before = fixture.notesStamp();
    // Listing the home folder catches a file written there under any name, not just under the
    // proposed one.
    const QStringList homeBefore = QDir(fixture.home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // This has to be read before the call. If the call starts on 30 June and ends after midnight,
    // the name may carry 06-30 or 07-01, and only the two readings together cover both.
    const QDate today = QDate::currentDate();

    // Neither saveAnswer nor openAnswer is set in this test, which stands for a user who closes
    // the dialog without choosing.
    QCOMPARE(exporting ? fixture.app.exportData() : fixture.app.importData(), message);

    const auto &requests = exporting ? fixture.chooser->saveRequests : fixture.chooser->openRequests;
    // The size is checked first because first() must not be called on an empty list.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().title, title);
    QCOMPARE(requests.first().filter, PackageFilter);
    if (exporting) {
        // The date is read during the call; accept either side of a midnight.
        const QString prefix = fixture.home.path() + u"/Quillet待办-"_s;
        const QStringList proposals {prefix + today.toString(u"yyyy-MM-dd"_s) + u".json"_s,
                                     prefix + QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u".json"_s};
        QVERIFY2(proposals.contains(requests.first().startPath), qPrintable(requests.first().startPath));
    } else {
        // An import has no file name to propose, so the dialog starts at the home folder itself.
        QCOMPARE(requests.first().startPath, fixture.home.path());
    }
    QVERIFY(fixture.notesStamp() == before);
    QCOMPARE(QDir(fixture.home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), homeBefore);
    QCOMPARE(fixture.beforeImportCopies(), QStringList());
    QCOMPARE(fixture.notesChanged.size(), 0);
    QCOMPARE(fixture.usage.size(), 0);
}

void TestDataPackage::exportWritesPackage()
{
    StartedApp fixture(richNotes());
    QVERIFY(fixture.isValid());
    const FileStamp before = fixture.notesStamp();
    const QString target = fixture.home.path() + u"/导出.json"_s;
    // The chooser answers during exportData(), so the path must be in place before the call.
    fixture.chooser->saveAnswer = target;

    QCOMPARE(fixture.app.exportData(), u"数据导出成功"_s);

    const QByteArray bytes = readFile(target);
    const QJsonObject package = QJsonDocument::fromJson(bytes).object();
    // An exported package has exactly one member. An added one, such as a version, would fail here
    // even though the import accepts it, as acceptedPackages shows.
    QCOMPARE(package.keys(), QStringList({u"notes"_s}));
    QCOMPARE(package.value(u"notes"_s).toArray(), richNotes());
    // Writing the parsed package again and comparing bytes pins the layout too: a compact file
    // would parse to the same object but differ here.
    QCOMPARE(bytes, QJsonDocument(package).toJson(QJsonDocument::Indented));
    QVERIFY(fixture.notesStamp() == before);
    QCOMPARE(fixture.notesChanged.size(), 0);
}

void TestDataPackage::exportIntoMissingFolderFails()
{
    StartedApp fixture(richNotes());
    QVERIFY(fixture.isValid());
    const QString target = fixture.home.path() + u"/missing/package.json"_s;
    fixture.chooser->saveAnswer = target;

    // This must come before the call, as init() turns an unannounced warning into a failure. It
    // also demands the warning: QtTest fails a test whose announced message never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Failed to write .*missing/package\\.json"_s));
    QCOMPARE(fixture.app.exportData(), u"导出失败"_s);
    QVERIFY(!QFileInfo::exists(target));
    // The folder is checked as well as the file, so an export that creates missing parent folders
    // does not pass.
    QVERIFY(!QFileInfo::exists(fixture.home.path() + u"/missing"_s));
}

void TestDataPackage::importFromMissingFileFails()
{
    StartedApp fixture(richNotes());
    QVERIFY(fixture.isValid());
    const FileStamp before = fixture.notesStamp();
    // Nothing exists at this path. No warning is announced either, so under init() the app has to
    // refuse a missing file without logging one.
    fixture.chooser->openAnswer = fixture.home.path() + u"/nowhere.json"_s;

    QCOMPARE(fixture.app.importData(), u"导入失败"_s);
    QVERIFY(fixture.notesStamp() == before);
    QCOMPARE(fixture.app.notesStore().notes(), richNotes());
    QCOMPARE(fixture.beforeImportCopies(), QStringList());
    QCOMPARE(fixture.notesChanged.size(), 0);
}

void TestDataPackage::roundTripRestoresNotes()
{
    StartedApp fixture(richNotes());
    QVERIFY(fixture.isValid());
    const QString package = fixture.home.path() + u"/round-trip.json"_s;
    // One path answers both dialogs, so the import reads the very bytes the export wrote.
    fixture.chooser->saveAnswer = package;
    fixture.chooser->openAnswer = package;
    QCOMPARE(fixture.app.exportData(), u"数据导出成功"_s);

    TodoApp &app = fixture.app;
    QVERIFY(!app.addTodoToNote(u"n1"_s, u"extra"_s).isEmpty());
    app.toggleNoteTodo(u"n1"_s, u"t1"_s);
    app.updateNoteTitle(u"n2"_s, u"Renamed"_s);
    app.notesStore().patch(u"n1"_s,
                           {{u"position"_s, QJsonObject {{u"x"_s, 3}, {u"y"_s, 4}}}, {u"windowLayer"_s, u"top"_s}});
    const QJsonArray changed = app.notesStore().notes();
    // Without a real difference at this point, finding richNotes() after the import would prove
    // nothing.
    QVERIFY(changed != richNotes());

    // The controllers play the part of two open note windows and are registered so that the import
    // can reach them. They and their spies are made after the edits, so the spies count what the
    // import causes and nothing earlier.
    NoteController first(app.notesStore(), app.noteWindows(), u"n1"_s);
    NoteController second(app.notesStore(), app.noteWindows(), u"n2"_s);
    app.noteWindows().registerNoteController(&first);
    app.noteWindows().registerNoteController(&second);
    QSignalSpy firstSummary(&first, &NoteController::summaryTemplateChanged);
    QSignalSpy secondSummary(&second, &NoteController::summaryTemplateChanged);
    // Drops whatever the edits above announced, so that the count of 1 further down belongs to the
    // import alone.
    fixture.notesChanged.clear();
    // Starts as false, so the test also fails if the signal never comes.
    bool writtenWhenAnnounced = false;
    connect(&app, &TodoApp::notesChanged, this, [&] {
        // Evaluated while the signal is being delivered: a listener that reads notes.json at that
        // moment must already find the imported notes, so the write has to come before the
        // announcement.
        writtenWhenAnnounced = fixture.storedNotes() == app.notesStore().notes();
    });

    QCOMPARE(app.importData(), Imported);

    QCOMPARE(app.notesStore().notes(), richNotes());
    QCOMPARE(fixture.storedNotes(), richNotes());
    QCOMPARE(fixture.notesChanged.size(), 1);
    QVERIFY(writtenWhenAnnounced);
    // Each open window is told exactly once, and its controller then reads the imported values:
    // the layer is back from top to bottom, and the title from Renamed to Fresh.
    QCOMPARE(firstSummary.size(), 1);
    QCOMPARE(secondSummary.size(), 1);
    QCOMPARE(first.windowLayer(), u"bottom"_s);
    QCOMPARE(second.title(), u"Fresh"_s);

    const QStringList copies = fixture.beforeImportCopies();
    QCOMPARE(copies.size(), 1);
    // The copy must hold the notes as they stood just before the import, edits included. The
    // unedited notes are in the package already and would not need keeping.
    QCOMPARE(readNotesArray(fixture.home.storageFile(copies.first())), changed);
}

void TestDataPackage::everyImportKeepsTheNotesItReplaces()
{
    StartedApp fixture(richNotes());
    QVERIFY(fixture.isValid());
    const QJsonArray other {note(u"n7"_s, u"Other"_s, {todo(u"t7"_s, u"seven"_s)})};
    const QString package = fixture.home.path() + u"/package.json"_s;
    QVERIFY(writeFile(package, packageBytes(other)));
    fixture.chooser->openAnswer = package;

    // Two imports within the same moment must not share one copy.
    QCOMPARE(fixture.app.importData(), Imported);
    // This import replaces `other` with itself and still has to make a copy, so the two copies
    // hold richNotes() and `other`.
    QCOMPARE(fixture.app.importData(), Imported);

    const QStringList copies = fixture.beforeImportCopies();
    QCOMPARE(copies.size(), 2);
    QList<QJsonArray> kept;
    for (const QString &copy : copies) {
        QVERIFY2(copy.startsWith(u"notes.before-import-"_s) && copy.endsWith(u".json"_s), qPrintable(copy));
        kept.append(readNotesArray(fixture.home.storageFile(copy)));
    }
    // contains() leaves open which copy comes first in the list; only their contents matter here.
    QVERIFY(kept.contains(richNotes()));
    QVERIFY(kept.contains(other));
    QCOMPARE(fixture.storedNotes(), other);
}

void TestDataPackage::wrongPackagesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray valid = packageBytes(richNotes());
    // A bare array is the form notes.json itself has, so choosing the storage file in place of a
    // package is refused.
    QTest::newRow("top-level array") << QJsonDocument(richNotes()).toJson();
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("white space") << QByteArray(" \n\t ");
    QTest::newRow("not JSON") << QByteArray("notes: none");
    QTest::newRow("notes is text") << QByteArray(R"({"notes": "x"})");
    QTest::newRow("notes is object") << QByteArray(R"({"notes": {}})");
    QTest::newRow("notes is null") << QByteArray(R"({"notes": null})");
    QTest::newRow("notes is number") << QByteArray(R"({"notes": 3})");
    QTest::newRow("empty object") << QByteArray("{}");
    // Member names are case sensitive, so `Notes` counts as a missing `notes`, just like the empty
    // object above.
    QTest::newRow("other spelling") << QByteArray(R"({"Notes": []})");
    // The first half of the bytes leaves the outer object unclosed, so the whole file has to be
    // parsed before anything is replaced.
    QTest::newRow("truncated") << valid.left(valid.size() / 2);
    // In this row and the next a complete package comes first. A reader that stopped at the first
    // closing brace would accept both.
    QTest::newRow("trailing garbage") << valid + "]";
    QTest::newRow("two packages") << valid + valid;
}

void TestDataPackage::wrongPackagesChangeNothing()
{
    QFETCH(QByteArray, bytes);

    StartedApp fixture(richNotes());
    QVERIFY(fixture.isValid());
    NoteController controller(fixture.app.notesStore(), fixture.app.noteWindows(), u"n1"_s);
    fixture.app.noteWindows().registerNoteController(&controller);
    // A refused package must not make an open window refresh either, so the registered controller
    // is watched as well as the app's own signal.
    QSignalSpy refreshed(&controller, &NoteController::noteChanged);
    const QString package = fixture.home.path() + u"/package.json"_s;
    QVERIFY(writeFile(package, bytes));
    fixture.chooser->openAnswer = package;
    const FileStamp before = fixture.notesStamp();

    QCOMPARE(fixture.app.importData(), WrongPackage);

    QVERIFY(fixture.notesStamp() == before);
    QCOMPARE(fixture.app.notesStore().notes(), richNotes());
    QCOMPARE(fixture.beforeImportCopies(), QStringList());
    QCOMPARE(fixture.notesChanged.size(), 0);
    QCOMPARE(refreshed.size(), 0);
    QCOMPARE(fixture.usage.size(), 0);
}

void TestDataPackage::acceptedPackages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QJsonArray>("notes");

    const QJsonArray one {note(u"n5"_s, u"Five"_s, {todo(u"t5"_s, u"five"_s)})};
    // Members other than `notes` neither block the import nor reach the store: the expected result
    // is `one` alone.
    QJsonObject withExtras {{u"notes"_s, one}, {u"events"_s, QJsonArray {QJsonObject {{u"id"_s, u"e1"_s}}}}};
    withExtras.insert(u"version"_s, 2);
    QTest::newRow("extra members") << QJsonDocument(withExtras).toJson() << one;
    QTest::newRow("compact") << QJsonDocument(QJsonObject {{u"notes"_s, one}}).toJson(QJsonDocument::Compact) << one;
    // An empty list is a valid package that clears the store, unlike a missing or null `notes`.
    // The replaced notes must still be kept in a copy.
    QTest::newRow("no notes left") << QByteArray(R"({"notes": []})") << QJsonArray();
}

void TestDataPackage::acceptedPackages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QJsonArray, notes);

    StartedApp fixture(richNotes());
    QVERIFY(fixture.isValid());
    const QString package = fixture.home.path() + u"/package.json"_s;
    QVERIFY(writeFile(package, bytes));
    fixture.chooser->openAnswer = package;

    QCOMPARE(fixture.app.importData(), Imported);

    QCOMPARE(fixture.app.notesStore().notes(), notes);
    // The import unwraps the package: notes.json receives the array alone, without the object
    // around it.
    QVERIFY(QJsonDocument::fromJson(readFile(fixture.notesPath())).isArray());
    QCOMPARE(fixture.storedNotes(), notes);
    QCOMPARE(fixture.app.notesList().size(), notes.size());
    QCOMPARE(fixture.notesChanged.size(), 1);
    QCOMPARE(fixture.beforeImportCopies().size(), 1);
}

void TestDataPackage::notesSharingAnIdAreDeletedOneByOne_data()
{
    QTest::addColumn<bool>("imported"); // else found in notes.json at start

    QTest::newRow("at start") << false;
    QTest::newRow("by import") << true;
}

void TestDataPackage::notesSharingAnIdAreDeletedOneByOne()
{
    QFETCH(bool, imported);

    const QString shared = u"1717000000000"_s;
    const QJsonArray pair {note(shared, u"first"_s, {todo(u"t1"_s, u"one"_s)}),
                           note(shared, u"second"_s, {todo(u"t2"_s, u"two"_s)})};
    // For the import row the app starts with an unrelated note, so the pair can come only from the
    // package.
    StartedApp fixture(imported ? QJsonArray {note(u"n9"_s, u"local"_s, {})} : pair);
    QVERIFY(fixture.isValid());
    if (imported) {
        const QString package = fixture.home.path() + u"/package.json"_s;
        QVERIFY(writeFile(package, packageBytes(pair)));
        fixture.chooser->openAnswer = package;
        QCOMPARE(fixture.app.importData(), Imported);
    }

    // Both are kept, each under an id of its own, and the list shows each title once.
    QStringList titles;
    QStringList ids;
    for (const QVariant &entry : fixture.app.notesList()) {
        titles << entry.toMap().value(u"title"_s).toString();
        ids << entry.toMap().value(u"id"_s).toString();
    }
    // Sorted because the order in which the list shows the notes is not under test.
    titles.sort();
    QCOMPARE(titles, (QStringList {u"first"_s, u"second"_s}));
    // One note keeps the shared id. The set of size 2 on the next line then proves that the other
    // note has a different one.
    QVERIFY(ids.contains(shared));
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), 2);
    // The earlier note is the one that keeps the id, so an id noted elsewhere still leads to the
    // same note.
    QCOMPARE(fixture.app.notesStore().noteById(shared).value(u"title"_s).toString(), u"first"_s);

    // What the main window's delete dialog does for "first".
    fixture.app.deleteNote(shared);

    const QJsonArray left = fixture.app.notesStore().notes();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.at(0).toObject().value(u"title"_s).toString(), u"second"_s);
    QCOMPARE(left.at(0).toObject().value(u"todos"_s).toArray(), (QJsonArray {todo(u"t2"_s, u"two"_s)}));
    QCOMPARE(fixture.storedNotes(), left);
}

void TestDataPackage::pathsThatAreNoRegularFileAreRefusedAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");

    const QString notAFile = u"导入失败：所选的不是普通文件"_s;
    QTest::newRow("FIFO") << u"fifo"_s << notAFile;
    QTest::newRow("link to /dev/zero") << u"zero"_s << notAFile;
    QTest::newRow("folder") << u"folder"_s << notAFile;
    QTest::newRow("larger than 512 MB") << u"large"_s << u"导入失败：数据包超过 512 MB"_s;
}

void TestDataPackage::pathsThatAreNoRegularFileAreRefusedAtOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);

    StartedApp fixture(richNotes());
    QVERIFY(fixture.isValid());
    const QString package = fixture.home.path() + u"/package.json"_s;
    if (kind == u"fifo"_s) {
        // Opening a FIFO for reading blocks until something opens it for writing, and nothing here
        // does. The app therefore has to find out what the path is before a plain open.
        QCOMPARE(::mkfifo(QFile::encodeName(package).constData(), 0600), 0);
    } else if (kind == u"zero"_s) {
        // Reading /dev/zero never reaches an end, so an import that reads until the end of the
        // file would not return.
        QVERIFY(QFile::link(u"/dev/zero"_s, package));
    } else if (kind == u"folder"_s) {
        QVERIFY(QDir().mkdir(package));
    } else {
        // Sparse: a valid package's start, then nothing up to one byte above the limit.
        QVERIFY(writeFile(package, packageBytes(QJsonArray())));
        QFile large(package);
        // ReadWrite keeps the bytes written above, whereas WriteOnly alone would truncate the file
        // first.
        QVERIFY(large.open(QIODevice::ReadWrite));
        QVERIFY(large.resize(RegularFile::SizeLimit + 1));
    }
    fixture.chooser->openAnswer = package;
    const FileStamp before = fixture.notesStamp();

    QString answer;
    {
        // The inner block ends the guard right after the import, so its 20 seconds cover that call
        // alone. `answer` is declared outside to outlive it.
        const HangGuard guard("Importing a path that is no regular file", std::chrono::seconds(20));
        answer = fixture.app.importData();
    }

    QCOMPARE(answer, message);
    QVERIFY(fixture.notesStamp() == before);
    QCOMPARE(fixture.app.notesStore().notes(), richNotes());
    QCOMPARE(fixture.beforeImportCopies(), QStringList());
    QCOMPARE(fixture.notesChanged.size(), 0);
}

// The test class is declared in a .cpp file, so its meta-object code has to come in through the
// .moc include below; without it the program does not link.
QTEST_MAIN(TestDataPackage)
#include "tst_datapackage.moc"
