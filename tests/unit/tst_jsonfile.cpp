/*
 * Checks how JSON files get to disk and back, from the stores down to the plain read and write
 * functions. A load yields a document of the wanted shape, or an empty one after moving an
 * unreadable file aside; a save must replace a file completely or leave it alone. Later tests
 * cover permissions, the read limit and paths that are not regular files. The tests work in
 * temporary folders of their own and share no state. Since init() turns unexpected warnings into
 * failures, a test that provokes one announces it beforehand or collects it.
 */
#include "TestMain.h"
#include "TestSupport.h"
#include "files/JsonFile.h"
#include "files/RegularFile.h"
#include "store/EventsStore.h"
#include "store/NotesStore.h"
#include "store/SettingsStore.h"
#include "store/StorageFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace TestSupport;

Q_DECLARE_METATYPE(JsonFile::Shape)

namespace {

// Names the load may give a file it keeps aside: <base>.unreadable-yyyyMMdd-HHmmss[-N].json.
QRegularExpression keptAsidePattern(const QString &folder, const QString &base)
{
    // Folder and base are escaped, as temporary paths may hold characters with a meaning in
    // patterns. For base "notes" both notes.unreadable-20250131-093005.json and
    // notes.unreadable-20250131-093005-2.json match; the digits are not checked for being a real
    // date.
    return QRegularExpression(u"^"_s + QRegularExpression::escape(folder + u'/' + base)
                              + uR"(\.unreadable-\d{8}-\d{6}(-\d+)?\.json$)"_s);
}

QStringList entriesOf(const QString &folder)
{
    // Without QDir::System the listing leaves out FIFOs and devices, so it can't be used to prove
    // that one is still there.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

class TestJsonFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void loadReadsMatchingDocument_data();
    void loadReadsMatchingDocument();
    void loadKeepsUnreadableFileAside_data();
    void loadKeepsUnreadableFileAside();
    void loadKeepsWhatIsNoRegularFileAside_data();
    void loadKeepsWhatIsNoRegularFileAside();
    void keptAsideCopiesAreNeverOverwritten();
    void saveWritesIndentedJsonAtomically();
    void saveAfterKeepingAsideLeavesTheCopy();
    void failedSaveLeavesPreviousContent_data();
    void failedSaveLeavesPreviousContent();

    void storesUseTheirNamesAndShapes();
    void storageFolderIsCreatedWithParents();
    void uncreatableStorageFolderIsReported();
    void writtenFilesAreTheOwnersOnly_data();
    void writtenFilesAreTheOwnersOnly();
    void storageFolderAndItsContentsAreMadePrivate();
    void regularFilesAreReadUpToTheLimit_data();
    void regularFilesAreReadUpToTheLimit();
    void writesNeverReplaceWhatIsNoRegularFile_data();
    void writesNeverReplaceWhatIsNoRegularFile();
};

void TestJsonFile::init()
{
    // Runs before each data row as well, because Qt Test drops the patterns when a test function
    // ends.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestJsonFile::loadReadsMatchingDocument_data()
{
    QTest::addColumn<JsonFile::Shape>("shape");
    QTest::addColumn<bool>("createFile");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("expected");

    // The createFile column tells a missing file from an empty one; both have empty content here.
    // The two missing rows differ in shape, as an absent file must still yield the container its
    // caller expects.
    QTest::newRow("missing array file") << JsonFile::Shape::Array << false << QByteArray() << QByteArray("[]");
    QTest::newRow("missing object file") << JsonFile::Shape::Object << false << QByteArray() << QByteArray("{}");
    // An empty file holds nothing worth keeping, so it is not kept aside.
    QTest::newRow("empty file") << JsonFile::Shape::Array << true << QByteArray() << QByteArray("[]");
    QTest::newRow("white space only") << JsonFile::Shape::Object << true << QByteArray(" \n\t\n") << QByteArray("{}");
    // Numbers and strings next to an object must come back untouched: at this level only the
    // outermost container is checked, not its elements.
    QTest::newRow("array") << JsonFile::Shape::Array << true << QByteArray(R"([{"id":"1"},2,"three"])")
                           << QByteArray(R"([{"id":"1"},2,"three"])");
    QTest::newRow("object") << JsonFile::Shape::Object << true << QByteArray("{\n  \"theme\": \"dark\"\n}\n")
                            << QByteArray(R"({"theme":"dark"})");
}

void TestJsonFile::loadReadsMatchingDocument()
{
    QFETCH(JsonFile::Shape, shape);
    QFETCH(bool, createFile);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"store.json"_s);
    if (createFile)
        QVERIFY(writeFile(path, content));

    JsonFile file(path, shape);
    // Both sides are parsed documents, so indentation does not count, but an empty array and an
    // empty object differ.
    QCOMPARE(file.load(), QJsonDocument::fromJson(expected));
    QVERIFY(file.keptAsidePath().isEmpty());
    // Nothing was moved or added.
    QCOMPARE(entriesOf(dir.path()), createFile ? QStringList {u"store.json"_s} : QStringList());
}

void TestJsonFile::loadKeepsUnreadableFileAside_data()
{
    QTest::addColumn<JsonFile::Shape>("shape");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("not JSON, array expected") << JsonFile::Shape::Array << QByteArray("not json");
    // Cut off in the middle of a value, as a half-written file would be.
    QTest::newRow("not JSON, object expected") << JsonFile::Shape::Object << QByteArray("{\"theme\": ");
    QTest::newRow("object where an array is expected") << JsonFile::Shape::Array << QByteArray(R"({"id":"1"})");
    QTest::newRow("array where an object is expected") << JsonFile::Shape::Object << QByteArray(R"([1,2])");
    // Valid JSON text, yet a string at the top level fits neither shape.
    QTest::newRow("bare string") << JsonFile::Shape::Array << QByteArray(R"("text")");
}

void TestJsonFile::loadKeepsUnreadableFileAside()
{
    QFETCH(JsonFile::Shape, shape);
    QFETCH(QByteArray, content);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"notes.json"_s);
    QVERIFY(writeFile(path, content));

    JsonFile file(path, shape);
    QJsonDocument document;
    QStringList warnings;
    {
        // The copy's name is known only once load() has returned, so the warnings are collected
        // and compared afterwards instead of being announced with an exact pattern.
        WarningCollector collector;
        document = file.load();
        warnings = collector.warnings();
    }

    QCOMPARE(document, shape == JsonFile::Shape::Array ? QJsonDocument(QJsonArray()) : QJsonDocument(QJsonObject()));
    const QString copy = file.keptAsidePath();
    QVERIFY2(keptAsidePattern(dir.path(), u"notes"_s).match(copy).hasMatch(), qPrintable(copy));
    // Together with the next two checks this shows a move: the original name is free, the bytes
    // are the same and the copy is the folder's single entry.
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(readFile(copy), content);
    QCOMPARE(entriesOf(dir.path()), QStringList {QFileInfo(copy).fileName()});

    // One warning, naming the copy, is what tells the user where the old content went.
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(copy), qPrintable(warnings.first()));
}

// The kind selects a branch in the test body; a new row needs a branch there, since unknown kinds
// fall into the last one and make a large file.
void TestJsonFile::loadKeepsWhatIsNoRegularFileAside_data()
{
    QTest::addColumn<QString>("kind");

    // A FIFO would block the read until a writer comes, /dev/zero never ends.
    QTest::newRow("FIFO") << u"fifo"_s;
    QTest::newRow("link to /dev/zero") << u"zero"_s;
    QTest::newRow("link to a FIFO") << u"link to fifo"_s;
    QTest::newRow("folder") << u"folder"_s;
    QTest::newRow("larger than the limit") << u"large"_s;
}

void TestJsonFile::loadKeepsWhatIsNoRegularFileAside()
{
    QFETCH(QString, kind);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"notes.json"_s);
    // mkfifo() takes bytes, so the path is encoded the way Qt encodes file names.
    const QByteArray name = QFile::encodeName(path);
    const QByteArray fifo = QFile::encodeName(dir.filePath(u"pipe"_s));
    if (kind == u"fifo"_s) {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == u"zero"_s) {
        QVERIFY(QFile::link(u"/dev/zero"_s, path));
    } else if (kind == u"link to fifo"_s) {
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        QVERIFY(QFile::link(QFile::decodeName(fifo), path));
    } else if (kind == u"folder"_s) {
        QVERIFY(QDir().mkdir(path));
    } else {
        // Sparse: no disk space is used.
        QFile large(path);
        QVERIFY(large.open(QIODevice::WriteOnly));
        // One byte above the limit is the smallest size that must be refused; the limit itself is
        // still allowed.
        QVERIFY(large.resize(RegularFile::SizeLimit + 1));
    }

    JsonFile file(path, JsonFile::Shape::Array);
    QJsonDocument document;
    QStringList warnings;
    {
        // Opening a FIFO without a writer blocks, and /dev/zero has no end, so a load that did not
        // look at the file type first would never return. The guard with its 20 seconds is
        // declared before the load so that it covers it.
        const HangGuard guard("Loading a store file", std::chrono::seconds(20));
        WarningCollector collector;
        document = file.load();
        warnings = collector.warnings();
    }

    QCOMPARE(document, QJsonDocument(QJsonArray()));
    const QString copy = file.keptAsidePath();
    QVERIFY2(keptAsidePattern(dir.path(), u"notes"_s).match(copy).hasMatch(), qPrintable(copy));
    // exists() follows links and is false for a dangling one, so isSymLink() is needed to show
    // that no link stayed behind at the path.
    QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(copy), qPrintable(warnings.first()));
    // What was there is kept as it was, and the next save writes a regular file.
    QVERIFY(file.save(QJsonDocument(QJsonArray {1})));
    QCOMPARE(readJson(path).array(), (QJsonArray {1}));
    // The link itself was renamed: its copy still points to the device, whose content was neither
    // read nor copied.
    if (kind == u"zero"_s)
        QCOMPARE(QFileInfo(copy).symLinkTarget(), u"/dev/zero"_s);
}

void TestJsonFile::keptAsideCopiesAreNeverOverwritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"events.json"_s);

    // Occupy the plain timestamped name for every second this test could run in, so the
    // loads below must pick numbered names next to copies from the same second.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList occupied;
    // Started at 09:30:00, this takes the names up to 09:31:59. The test relies on finishing
    // within these two minutes.
    for (int second = 0; second < 120; ++second) {
        const QString name = u"events.unreadable-"_s + now.addSecs(second).toString(u"yyyyMMdd-HHmmss"_s) + u".json"_s;
        QVERIFY(writeFile(dir.filePath(name), "earlier copy"));
        occupied.append(name);
    }

    // One object does both loads, so keptAsidePath() has to give the copy of the latest load, not
    // the first.
    JsonFile file(path, JsonFile::Shape::Array);
    QStringList copies;
    for (const QByteArray &content : {QByteArray("first bad"), QByteArray("second bad")}) {
        QVERIFY(writeFile(path, content));
        // One call covers one message, so it is repeated for each load.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"kept aside as"_s));
        QCOMPARE(file.load(), QJsonDocument(QJsonArray()));
        QCOMPARE(readFile(file.keptAsidePath()), content);
        copies.append(file.keptAsidePath());
    }

    // The second load either shares the first one's second (-3) or starts a new one (-2).
    QVERIFY2(copies.at(0).endsWith(u"-2.json"_s), qPrintable(copies.at(0)));
    // Both loads within one second give -2 and then -3, since -2 is taken by then. If the second
    // changes in between, both end in -2 but carry different timestamps, so the paths still
    // differ.
    QVERIFY2(copies.at(1).endsWith(u"-2.json"_s) || copies.at(1).endsWith(u"-3.json"_s), qPrintable(copies.at(1)));
    QVERIFY(copies.at(0) != copies.at(1));
    // The names taken beforehand must still hold their old content: a number is added instead of
    // replacing a copy.
    for (const QString &name : std::as_const(occupied))
        QCOMPARE(readFile(dir.filePath(name)), QByteArray("earlier copy"));
}

void TestJsonFile::saveWritesIndentedJsonAtomically()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"settings.json"_s);
    // A longer previous file must not leave a tail behind the new content.
    QVERIFY(writeFile(path, QByteArray(4096, ' ') + "{}"));

    const QJsonObject settings {{u"theme"_s, u"dark"_s}, {u"opacity"_s, 70}, {u"list"_s, QJsonArray {1, 2}}};
    JsonFile file(path, JsonFile::Shape::Object);
    QVERIFY(file.save(QJsonDocument(settings)));

    const QByteArray written = readFile(path);
    // The content is compared as JSON first; the text check after it then pins the indentation of
    // four spaces, which a compact document would fail.
    QCOMPARE(QJsonDocument::fromJson(written).object(), settings);
    QVERIFY2(written.contains("\n    \"theme\": \"dark\""), written.constData());
    // No temporary file is left next to it.
    QCOMPARE(entriesOf(dir.path()), QStringList {u"settings.json"_s});
}

void TestJsonFile::saveAfterKeepingAsideLeavesTheCopy()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"notes.json"_s);
    QVERIFY(writeFile(path, "[broken"));

    JsonFile file(path, JsonFile::Shape::Array);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"kept aside as"_s));
    // The returned document doesn't matter here; the call is needed because it moves the broken
    // file away and sets keptAsidePath().
    file.load();
    const QString copy = file.keptAsidePath();
    QVERIFY(!copy.isEmpty());

    const QJsonArray notes {QJsonObject {{u"id"_s, u"1"_s}}};
    QVERIFY(file.save(QJsonDocument(notes)));
    QCOMPARE(readJson(path).array(), notes);
    // The save wrote to the freed original name, so the copy must still hold the broken bytes.
    QCOMPARE(readFile(copy), QByteArray("[broken"));
}

void TestJsonFile::failedSaveLeavesPreviousContent_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("pathIsFolder");

    // A save does not create missing parent folders: the temporary folder is empty before and must
    // be empty afterwards.
    QTest::newRow("folder missing") << u"missing/notes.json"_s << false;
    QTest::newRow("path is a folder") << u"notes.json"_s << true;
}

void TestJsonFile::failedSaveLeavesPreviousContent()
{
    QFETCH(QString, relativePath);
    QFETCH(bool, pathIsFolder);

    // Permission bits do not stop root, so the write is made impossible by the path itself.
    QTemporaryDir dir;
    const QString path = dir.filePath(relativePath);
    if (pathIsFolder) {
        QVERIFY(QDir().mkpath(path));
        QVERIFY(writeFile(path + u"/inside.txt"_s, "keep me"));
    }
    // Taken after the setup and before the save, so any temporary file that a failed save leaves
    // behind makes the lists differ.
    const QStringList before = entriesOf(dir.path());

    JsonFile file(path, JsonFile::Shape::Array);
    // The pattern has no end anchor, because the two rows fail for different reasons.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Failed to write "_s + QRegularExpression::escape(path)));
    QVERIFY(!file.save(QJsonDocument(QJsonArray {1})));

    QCOMPARE(entriesOf(dir.path()), before);
    // The listing covers the top level only, so the folder's own content is checked separately.
    if (pathIsFolder) {
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(readFile(path + u"/inside.txt"_s), QByteArray("keep me"));
    }
}

void TestJsonFile::storesUseTheirNamesAndShapes()
{
    QTemporaryDir dir;
    NotesStore notes(dir.path());
    EventsStore events(dir.path());
    SettingsStore settings(dir.path());
    QCOMPARE(notes.filePath(), dir.path() + u"/notes.json"_s);
    QCOMPARE(events.filePath(), dir.path() + u"/events.json"_s);
    QCOMPARE(settings.filePath(), dir.path() + u"/settings.json"_s);
    // Loading from an empty folder must be silent: a warning about the missing files would fail
    // the test.
    notes.load();
    events.load();
    settings.load();

    const QJsonObject note {{u"id"_s, u"n"_s}};
    QVERIFY(notes.append(note));
    QVERIFY(events.saveEvent({{u"id"_s, u"e"_s}}));
    settings.set(u"theme"_s, u"light"_s);
    QVERIFY(settings.commit());
    QCOMPARE(readJson(dir.filePath(u"notes.json"_s)).array(), QJsonArray {note});
    // Compared with what the store holds in memory, so file and store must agree on the record
    // including whatever saveEvent() may have added.
    QCOMPARE(readJson(dir.filePath(u"events.json"_s)).array(), events.events());
    QCOMPARE(readJson(dir.filePath(u"settings.json"_s)).object(), settings.values());

    // Fresh stores know nothing but the folder, so equal values prove that the data went through
    // the files.
    NotesStore rereadNotes(dir.path());
    EventsStore rereadEvents(dir.path());
    SettingsStore rereadSettings(dir.path());
    rereadNotes.load();
    rereadEvents.load();
    rereadSettings.load();
    QCOMPARE(rereadNotes.notes(), notes.notes());
    QCOMPARE(rereadEvents.events(), events.events());
    QCOMPARE(rereadSettings.values(), settings.values());

    // Each file is read with its own shape: a settings object in notes.json is unreadable.
    QVERIFY(writeFile(dir.filePath(u"notes.json"_s), R"({"theme":"light"})"));
    // Valid JSON, but an array where settings need an object.
    QVERIFY(writeFile(dir.filePath(u"settings.json"_s), "[]"));
    // The two patterns name their files, so one store's warning can't stand in for the other's.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"notes\\.json.*kept aside as .*notes\\.unreadable-"_s));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"settings\\.json.*kept aside as .*settings\\.unreadable-"_s));
    NotesStore mistypedNotes(dir.path());
    SettingsStore mistypedSettings(dir.path());
    EventsStore keptEvents(dir.path());
    mistypedNotes.load();
    mistypedSettings.load();
    keptEvents.load();
    QCOMPARE(mistypedNotes.notes(), QJsonArray());
    // Settings fall back to the defaults for this folder and not to an empty object, unlike the
    // notes above, which become an empty array.
    QCOMPARE(mistypedSettings.values(), SettingsTable::defaults(dir.path()));
    // Events were not touched, so the neighbours' unreadable files must not affect them.
    QCOMPARE(keptEvents.events(), events.events());
}

void TestJsonFile::storageFolderIsCreatedWithParents()
{
    QTemporaryDir dir;
    // Two levels are missing here, and the last one has a name outside ASCII.
    const QString folder = dir.path() + u"/Documents/Quillet待办"_s;
    QVERIFY(StorageFolder::ensure(folder));
    QVERIFY(QFileInfo(folder).isDir());
    // An existing folder is fine too.
    QVERIFY(StorageFolder::ensure(folder));
}

void TestJsonFile::uncreatableStorageFolderIsReported()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(u"plain-file"_s), "x"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Failed to create the storage folder"_s));
    // A plain file as the parent makes creation impossible even for root, whom permission bits
    // would not stop.
    QVERIFY(!StorageFolder::ensure(dir.filePath(u"plain-file/store"_s)));
}

void TestJsonFile::writtenFilesAreTheOwnersOnly_data()
{
    QTest::addColumn<int>("previousMode"); // -1: no file before
    QTest::addColumn<bool>("ownerOnly");
    QTest::addColumn<int>("expectedMode");

    QTest::newRow("new store file") << -1 << true << 0600;
    // Owner-only access applies to existing files too: 0644 becomes 0600 on the next write.
    QTest::newRow("store file left readable by an earlier version") << 0644 << true << 0600;
    QTest::newRow("store file open to every user") << 0666 << true << 0600;
    // An export goes where the user chose, with the mode the user's umask gives.
    QTest::newRow("new export") << -1 << false << 0644;
    // Without owner-only access the mode of an existing file survives. A newly created file would
    // get 0666 without the umask bits 022, which is 0644.
    QTest::newRow("export over a file of the user's") << 0640 << false << 0640;
}

void TestJsonFile::writtenFilesAreTheOwnersOnly()
{
    QFETCH(int, previousMode);
    QFETCH(bool, ownerOnly);
    QFETCH(int, expectedMode);

    // The umask belongs to the whole process and differs between systems; fixing it makes the
    // expected modes predictable.
    const UmaskGuard umask(022);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"file.json"_s);
    if (previousMode >= 0) {
        QVERIFY(writeFile(path, "[]"));
        // Set explicitly, since the umask would cut a requested 0666 down to 0644 when the file is
        // created.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(previousMode)) == 0);
    }
    QVERIFY(writeFileAtomically(
        path, "[1]", nullptr, WriteSync::ToDisk, ownerOnly ? FileAccess::OwnerOnly : FileAccess::UserDefault));
    QCOMPARE(readFile(path), QByteArray("[1]"));
    QCOMPARE(permissionsOf(path), expectedMode);
}

void TestJsonFile::storageFolderAndItsContentsAreMadePrivate()
{
    const UmaskGuard umask(022);
    QTemporaryDir dir;
    const QString fresh = dir.path() + u"/Documents/Quillet待办"_s;
    QVERIFY(StorageFolder::ensure(fresh));
    QCOMPARE(permissionsOf(fresh), 0700);
    // The parents are the user's own folders: they keep the umask's mode.
    QCOMPARE(permissionsOf(dir.path() + u"/Documents"_s), 0755);

    // A folder left by an earlier version, with everything readable by others.
    const QString folder = dir.path() + u"/old"_s;
    // Creates both the old folder and its subfolder; with the umask above they start as 0755, open
    // to other users.
    QVERIFY(QDir().mkpath(folder + u"/wallpapers"_s));
    QVERIFY(writeFile(folder + u"/notes.json"_s, "[]"));
    QVERIFY(writeFile(folder + u"/wallpapers/main-window-wallpaper.png"_s, "png"));
    QVERIFY(writeFile(folder + u"/read-only.json"_s, "{}"));
    // Later expected as 0400: permissions are only taken away, so a file its owner could not write
    // does not become writable.
    QVERIFY(::chmod(QFile::encodeName(folder + u"/read-only.json"_s).constData(), 0444) == 0);
    // A link out of the folder must not change what it points to.
    const QString outside = dir.path() + u"/outside.txt"_s;
    QVERIFY(writeFile(outside, "x"));
    QVERIFY(QFile::link(outside, folder + u"/link.json"_s));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);

    // An existing folder goes through the same two steps as at any start with old data: the checks
    // below hold after both, for the folder, its subfolder and the files in each.
    QVERIFY(StorageFolder::ensure(folder));
    StorageFolder::restrictContents(folder);

    QCOMPARE(permissionsOf(folder), 0700);
    QCOMPARE(permissionsOf(folder + u"/wallpapers"_s), 0700);
    QCOMPARE(permissionsOf(folder + u"/notes.json"_s), 0600);
    QCOMPARE(permissionsOf(folder + u"/wallpapers/main-window-wallpaper.png"_s), 0600);
    QCOMPARE(permissionsOf(folder + u"/read-only.json"_s), 0400);
    // chmod() follows links, so restricting link.json by its path would have changed this file to
    // 0600.
    QCOMPARE(permissionsOf(outside), 0644);
}

void TestJsonFile::regularFilesAreReadUpToTheLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("read");

    QTest::newRow("empty") << 0 << true;
    QTest::newRow("one byte below the limit") << 15 << true;
    // The limit is inclusive: with 16 passed in, 16 bytes are read and 17 are refused.
    QTest::newRow("at the limit") << 16 << true;
    QTest::newRow("one byte above") << 17 << false;
    QTest::newRow("far above") << 100000 << false;
}

void TestJsonFile::regularFilesAreReadUpToTheLimit()
{
    QFETCH(int, size);
    QFETCH(bool, read);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"package.json"_s);
    const QByteArray bytes(size, 'x');
    QVERIFY(writeFile(path, bytes));
    // Through a link to it, as a user's synced file may be.
    const QString link = dir.filePath(u"link.json"_s);
    QVERIFY(QFile::link(path, link));
    for (const QString &name : {path, link}) {
        const RegularFile::Content content = RegularFile::read(name, 16);
        QCOMPARE(content.failure, read ? RegularFile::Failure::None : RegularFile::Failure::TooLarge);
        // A file that is too large yields no bytes at all, never its first 16, so a caller can't
        // mistake a part for the whole.
        QCOMPARE(content.bytes, read ? bytes : QByteArray());
    }
    // A missing file has a failure of its own, distinct from the empty file, which reads as a
    // success without bytes.
    QCOMPARE(RegularFile::read(dir.filePath(u"missing.json"_s)).failure, RegularFile::Failure::Missing);
}

void TestJsonFile::writesNeverReplaceWhatIsNoRegularFile_data()
{
    QTest::addColumn<bool>("throughLink");

    QTest::newRow("FIFO") << false;
    // Written through, a link to a device would turn the device into a file (as root).
    QTest::newRow("link to a FIFO") << true;
}

void TestJsonFile::writesNeverReplaceWhatIsNoRegularFile()
{
    QFETCH(bool, throughLink);

    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"pipe"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // In the direct case the path is the FIFO itself; otherwise it is a link whose target must be
    // recognised as not regular.
    const QString path = throughLink ? dir.filePath(u"state.json"_s) : fifo;
    if (throughLink)
        QVERIFY(QFile::link(fifo, path));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"refusing to replace: not a regular file$"_s));
    QString error;
    // The caller gets the bare reason through the pointer, while the warning carries it at the end
    // of a longer text.
    QVERIFY(!writeFileAtomically(path, "{}", &error));
    QCOMPARE(error, u"not a regular file"_s);
    struct stat status;
    // lstat() looks at the entry without following links or opening it; opening a FIFO to check it
    // could block.
    QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
    // A write by renaming would have put a regular file in the link's place, leaving the FIFO
    // intact, so the link is checked as well.
    QCOMPARE(QFileInfo(path).isSymLink(), throughLink);
}

QUILLET_TEST_GUILESS_MAIN(TestJsonFile)
#include "tst_jsonfile.moc"
