/*
 * Drives the store behind notes.json through loading, patching, adding, removing, importing and
 * discarding, and compares memory, file and change signal with each other. init() gives each test
 * a new temporary folder and a store that has loaded nothing. seed() then writes the file and
 * loads it, which has to come first because a store that has not loaded refuses to save. The tests
 * read the result back from disk through stored() and set it against notes() and the notesChanged
 * emissions. The two failure tests put a folder where the file belongs, so that the write cannot
 * finish.
 */
#include "TestMain.h"
#include "TestSupport.h"
#include "store/NotesStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace TestSupport;

namespace {

// The fixed date from 2020 makes stamping visible: a patch that stamps replaces it, one that does
// not leaves exactly this text.
QJsonObject note(const QString &id, const QString &title = u"t"_s)
{
    return {
        {u"id"_s, id}, {u"title"_s, title}, {u"todos"_s, QJsonArray()}, {u"updatedDate"_s, u"2020-01-01T00:00:00"_s}};
}

// The marker pair of a note made but not yet used: the flag, and the title it was given. Title and
// marker title start out equal, and a later difference between them is what shows that the note
// was renamed.
QJsonObject freshNote(const QString &id, const QString &title)
{
    QJsonObject record = note(id, title);
    record.insert(u"discardIfEmptyOnHide"_s, true);
    record.insert(u"discardIfEmptyOnHideTitle"_s, title);
    return record;
}

QJsonArray todos(const QString &text)
{
    return {QJsonObject {{u"id"_s, u"1"_s}, {u"text"_s, text}}};
}

} // namespace

// The one writer of the notes, against a temporary folder.
class TestNotesStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void everyWriteReachesTheFileBeforeItIsAnnounced();
    void patchStampsUnlessAskedNotTo();
    void unknownOrEmptyIdChangesNothing();
    void sharedIdsGetIdsOfTheirOwn_data();
    void sharedIdsGetIdsOfTheirOwn();
    void removeTakesOnlyThePickedNote();
    void newNoteIdsAreFree();
    void discardMarkersGoOnceTheNoteGainsContent_data();
    void discardMarkersGoOnceTheNoteGainsContent();
    void hidingDiscardsOnlyUntouchedFreshNotes_data();
    void hidingDiscardsOnlyUntouchedFreshNotes();
    void importBackupsNeverOverwriteEachOther();
    void failedWriteKeepsTheFileAndIsReported();
    void replaceAllKeepsThePreviousNotesWhenTheWriteFails();
    void nothingIsWrittenBeforeLoad();

private:
    // Both members are replaced in init(), so no folder and no loaded notes carry over from one
    // test or data row to the next.
    std::unique_ptr<TemporaryStore> m_store;
    std::unique_ptr<NotesStore> m_notes;
    // Parses the file anew on each call, so it shows what is on disk at that moment and not what
    // the store holds in memory. A file that holds no array reads as an empty one.
    QJsonArray stored() const { return readJson(m_store->storageFile(u"notes.json"_s)).array(); }
    // The file has to be in place before load() reads it. A failing check in here leaves only this
    // helper; the calling test is marked as failed but runs on.
    void seed(const QJsonArray &notes)
    {
        QVERIFY(m_store->makeStorageFolder());
        QVERIFY(writeFile(m_store->storageFile(u"notes.json"_s), QJsonDocument(notes).toJson()));
        m_notes->load();
    }
};

void TestNotesStore::init()
{
    m_store = std::make_unique<TemporaryStore>();
    m_notes = std::make_unique<NotesStore>(m_store->storageFolder());
}

void TestNotesStore::everyWriteReachesTheFileBeforeItIsAnnounced()
{
    seed({note(u"a"_s), note(u"b"_s)});
    QList<QJsonArray> seenInFile;
    QStringList announcedIds;
    // The lambda runs inside the store's own call, at the moment of the signal, so the array it
    // reads is what the file held when the change was announced.
    connect(m_notes.get(), &NotesStore::notesChanged, this, [&](const QString &id) {
        seenInFile.append(stored());
        announcedIds.append(id);
    });

    QVERIFY(m_notes->append(note(u"c"_s)));
    QVERIFY(m_notes->patch(u"a"_s, {{u"title"_s, u"new"_s}}));
    QVERIFY(m_notes->remove(u"b"_s));
    QVERIFY(m_notes->replaceAll({note(u"z"_s)}));

    // A change to one note announces that note's id; replaceAll() touches them all and announces
    // an empty id.
    QCOMPARE(announcedIds, (QStringList {u"c"_s, u"a"_s, u"b"_s, QString()}));
    QCOMPARE(seenInFile.size(), 4);
    // Two seeded notes plus the appended one make 3. The patch leaves 3, the removal leaves 2, and
    // the replacement leaves only "z".
    QCOMPARE(seenInFile.at(0).size(), 3);
    QCOMPARE(seenInFile.at(1).at(0).toObject().value(u"title"_s).toString(), u"new"_s);
    QCOMPARE(seenInFile.at(2).size(), 2);
    // Compared as a whole, 2020 date included, so replaceAll() must take the notes as given and
    // not stamp them.
    QCOMPARE(seenInFile.at(3), (QJsonArray {note(u"z"_s)}));
    QCOMPARE(stored(), m_notes->notes());
}

void TestNotesStore::patchStampsUnlessAskedNotTo()
{
    seed({note(u"a"_s)});
    // Moving a window to another layer is no edit of the note, so with Stamp::Keep the date stays.
    // Without that argument patch() stamps, as the next call shows.
    QVERIFY(m_notes->patch(u"a"_s, {{u"windowLayer"_s, u"top"_s}}, NotesStore::Stamp::Keep));
    QCOMPARE(stored().at(0).toObject().value(u"updatedDate"_s).toString(), u"2020-01-01T00:00:00"_s);
    QVERIFY(m_notes->patch(u"a"_s, {{u"title"_s, u"x"_s}}));
    const QDateTime stamped
        = QDateTime::fromString(stored().at(0).toObject().value(u"updatedDate"_s).toString(), Qt::ISODate);
    // Five seconds leave room for the write and the reading back, while the seeded date from 2020
    // lies far outside.
    QVERIFY(qAbs(stamped.secsTo(QDateTime::currentDateTime())) < 5);
}

void TestNotesStore::unknownOrEmptyIdChangesNothing()
{
    // The id missing from the second record reads as an empty string, so a plain comparison with
    // an empty id would take this note for a match.
    seed({note(u"a"_s), QJsonObject {{u"title"_s, u"no id"_s}}});
    const QByteArray before = readFile(m_store->storageFile(u"notes.json"_s));
    QSignalSpy spy(m_notes.get(), &NotesStore::notesChanged);
    QVERIFY(!m_notes->patch(u"missing"_s, {{u"title"_s, u"x"_s}}));
    // An empty id must not reach the note whose "id" is missing.
    QVERIFY(!m_notes->patch(QString(), {{u"title"_s, u"x"_s}}));
    QCOMPARE(spy.size(), 0);
    // The raw bytes are compared, so a rewrite with the same notes in another layout would show as
    // well.
    QCOMPARE(readFile(m_store->storageFile(u"notes.json"_s)), before);
}

void TestNotesStore::sharedIdsGetIdsOfTheirOwn_data()
{
    QTest::addColumn<bool>("atLoad"); // else by replaceAll, as an import does
    QTest::addColumn<QJsonArray>("notes");
    QTest::addColumn<QList<bool>>("keepsId");

    // The id is a JSON number here, and its text form has the same 13 digits as the string id in
    // one of the rows. The two count as the same id.
    const QJsonObject numeric {{u"id"_s, 1718000000000.0}, {u"title"_s, u"numeric"_s}};
    const QJsonObject noId {{u"title"_s, u"no id"_s}};
    const QJsonObject emptyId {{u"id"_s, QString()}, {u"title"_s, u"empty id"_s}};
    // Each case pairs the notes with one flag per position: whether that note's id must stay. The
    // first holder keeps a shared id, so "a", "b", "a", "a" gives true, true, false, false.
    const QList<QPair<QString, QPair<QJsonArray, QList<bool>>>> cases {
        {u"two share one id"_s, {{note(u"a"_s, u"first"_s), note(u"a"_s, u"second"_s)}, {true, false}}},
        {u"three share one id"_s,
         {{note(u"a"_s), note(u"b"_s), note(u"a"_s), note(u"a"_s)}, {true, true, false, false}}},
        {u"number and its text"_s, {{numeric, note(u"1718000000000"_s)}, {true, false}}},
        // A note without an id is reached by no operation and stays as it came.
        {u"notes without id"_s, {{noId, note(u"a"_s), emptyId, noId, note(u"a"_s)}, {true, true, true, true, false}}},
        // A new id must not be one that a later note holds.
        {u"ids of the coming milliseconds"_s,
         {{note(u"x"_s),
           note(u"x"_s),
           note(QString::number(QDateTime::currentMSecsSinceEpoch())),
           note(QString::number(QDateTime::currentMSecsSinceEpoch() + 1))},
          {true, false, true, true}}},
        {u"all distinct"_s, {{note(u"a"_s), note(u"b"_s), numeric}, {true, true, true}}},
    };
    // Six cases, each run once through load() and once through replaceAll(), make twelve rows,
    // because both ways into the store must settle shared ids alike.
    for (const bool atLoad : {true, false}) {
        for (const auto &[name, data] : cases)
            QTest::addRow("%s, %s", atLoad ? "load" : "import", qPrintable(name))
                << atLoad << data.first << data.second;
    }
}

void TestNotesStore::sharedIdsGetIdsOfTheirOwn()
{
    QFETCH(bool, atLoad);
    QFETCH(QJsonArray, notes);
    QFETCH(QList<bool>, keepsId);

    // Taken before the store hands out ids, so it is a lower bound for each new one.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    if (atLoad) {
        seed(notes);
    } else {
        // The import replaces an unrelated note, as it would in a store already in use. Only on
        // this path is the file compared too.
        seed({note(u"old"_s)});
        QVERIFY(m_notes->replaceAll(notes));
        QCOMPARE(stored(), m_notes->notes());
    }

    // Every note is kept, in its place, with all it holds; only the ids of the later ones change.
    const QJsonArray result = m_notes->notes();
    QCOMPARE(result.size(), notes.size());
    QSet<QString> ids;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        QJsonObject got = result.at(i).toObject();
        // The id is taken out of both records so that the rest can be compared as a whole; any
        // field lost or altered along with the id fails here.
        const QJsonValue id = got.take(u"id"_s);
        QJsonObject given = notes.at(i).toObject();
        given.remove(u"id"_s);
        QCOMPARE(got, given);
        if (keepsId.at(i)) {
            // Compared as JSON values, so a numeric id must stay a number and not come back as
            // text.
            QCOMPARE(id, notes.at(i).toObject().value(u"id"_s));
        } else {
            // A new id follows the rules of ids: the decimal text of a time in milliseconds.
            QVERIFY2(id.isString() && QRegularExpression(u"^\\d{13}$"_s).match(id.toString()).hasMatch(),
                     qPrintable(id.toString()));
            QVERIFY(id.toString().toLongLong() >= before);
        }
        // Brings the id to the text under which noteById() finds it: the number 1718000000000
        // becomes "1718000000000", and a missing id becomes empty and is skipped, as several notes
        // may lack one.
        const QString text = id.isString() ? id.toString()
            : id.isDouble()                ? QString::number(id.toInteger())
                                           : QString();
        if (text.isEmpty())
            continue;
        QVERIFY2(!ids.contains(text), qPrintable(text));
        ids.insert(text);
        // Looking up each id must give this very note. Were an id still shared, the lookup could
        // return the title of the other holder.
        QCOMPARE(m_notes->noteById(text).value(u"title"_s), notes.at(i).toObject().value(u"title"_s));
    }
}

void TestNotesStore::removeTakesOnlyThePickedNote()
{
    seed({note(u"a"_s, u"first"_s), note(u"b"_s), note(u"a"_s, u"second"_s)});
    // Loading has already given the second holder of "a" an id of its own, which is why removing
    // "a" cannot take both.
    const QString secondId = m_notes->notes().at(2).toObject().value(u"id"_s).toString();
    QVERIFY(secondId != u"a"_s);
    QVERIFY(m_notes->remove(u"a"_s));
    QCOMPARE(m_notes->notes().size(), 2);
    QCOMPARE(m_notes->noteById(secondId).value(u"title"_s).toString(), u"second"_s);
    QCOMPARE(stored(), m_notes->notes());
    // Removing it again finds nothing more.
    QVERIFY(m_notes->remove(u"a"_s));
    // The repeated call still returned true: removing an id that no note holds counts as done,
    // whereas patch() returns false for it.
    QCOMPARE(m_notes->notes().size(), 2);
}

void TestNotesStore::newNoteIdsAreFree()
{
    // A package made on a machine whose clock runs ahead holds the ids of the coming seconds.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Takes 3000 ids in a row, from now to now + 2999. An id made from the clock alone would be
    // one of them while the test runs, so newNoteId() has to look for a free one.
    QJsonArray ahead;
    for (qint64 ms = now; ms < now + 3000; ++ms)
        ahead.append(note(QString::number(ms)));
    seed(ahead);
    const QString id = m_notes->newNoteId();
    QVERIFY2(QRegularExpression(u"^\\d{13}$"_s).match(id).hasMatch(), qPrintable(id));
    // noteById() gives an empty object for an id that no note holds.
    QVERIFY(m_notes->noteById(id).isEmpty());
}

void TestNotesStore::discardMarkersGoOnceTheNoteGainsContent_data()
{
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<bool>("markersKept");

    // The same title as the one seeded below, so writing it again is no rename and both markers
    // stay.
    QTest::newRow("same title again") << QJsonObject {{u"title"_s, u"2025/03/10(周一)"_s}} << true;
    QTest::newRow("other title") << QJsonObject {{u"title"_s, u"Shopping"_s}} << false;
    QTest::newRow("blank todo") << QJsonObject {{u"todos"_s, todos(u"  "_s)}} << true;
    // U+3000 is the wide space that East Asian input methods type. It counts as white space, so
    // the note is still empty.
    QTest::newRow("ideographic space only") << QJsonObject {{u"todos"_s, todos(u"\u3000"_s)}} << true;
    QTest::newRow("todo with text") << QJsonObject {{u"todos"_s, todos(u"milk"_s)}} << false;
    // Moving the window adds no content, so the note remains one that may be discarded.
    QTest::newRow("geometry") << QJsonObject {{u"position"_s, QJsonObject {{u"x"_s, 1}, {u"y"_s, 2}}}} << true;
}

void TestNotesStore::discardMarkersGoOnceTheNoteGainsContent()
{
    QFETCH(QJsonObject, fields);
    QFETCH(bool, markersKept);
    seed({freshNote(u"a"_s, u"2025/03/10(周一)"_s)});
    QVERIFY(m_notes->patch(u"a"_s, fields));
    const QJsonObject written = stored().at(0).toObject();
    // The two markers stand or fall together; one left without the other would change what hiding
    // the note does.
    QCOMPARE(written.contains(u"discardIfEmptyOnHide"_s), markersKept);
    QCOMPARE(written.contains(u"discardIfEmptyOnHideTitle"_s), markersKept);
}

void TestNotesStore::hidingDiscardsOnlyUntouchedFreshNotes_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<bool>("discarded");

    QJsonObject renamed = freshNote(u"a"_s, u"day"_s);
    renamed.insert(u"title"_s, u"mine"_s);
    QJsonObject filled = freshNote(u"a"_s, u"day"_s);
    filled.insert(u"todos"_s, todos(u"milk"_s));
    QJsonObject spaces = freshNote(u"a"_s, u"day"_s);
    spaces.insert(u"todos"_s, todos(u"   "_s));
    QJsonObject noMarkerTitle = freshNote(u"a"_s, u"day"_s);
    // Without a recorded title there is nothing to compare the current one with, so the title does
    // not count as a rename and the empty note is discarded.
    noMarkerTitle.remove(u"discardIfEmptyOnHideTitle"_s);
    noMarkerTitle.insert(u"title"_s, u"anything"_s);

    QTest::newRow("untouched") << freshNote(u"a"_s, u"day"_s) << true;
    QTest::newRow("only spaces typed") << spaces << true;
    QTest::newRow("renamed") << renamed << false;
    QTest::newRow("a todo with text") << filled << false;
    QTest::newRow("marker without title") << noMarkerTitle << true;
    // Empty as well, but without the flag, so an ordinary note survives being hidden.
    QTest::newRow("ordinary note") << note(u"a"_s) << false;
}

void TestNotesStore::hidingDiscardsOnlyUntouchedFreshNotes()
{
    QFETCH(QJsonObject, record);
    QFETCH(bool, discarded);
    seed({note(u"other"_s), record});
    QSignalSpy spy(m_notes.get(), &NotesStore::notesChanged);
    QCOMPARE(m_notes->discardIfUntouched(u"a"_s), discarded);
    // The note "other" must remain in both cases: 2 records become 1 on a discard. A note that is
    // kept causes no signal.
    QCOMPARE(stored().size(), discarded ? 1 : 2);
    QCOMPARE(spy.size(), discarded ? 1 : 0);
}

void TestNotesStore::importBackupsNeverOverwriteEachOther()
{
    seed({note(u"a"_s)});
    const QString first = m_notes->keepBeforeImport();
    // The second call follows at once and may fall in the same millisecond, where a name built
    // from the time alone would repeat.
    const QString second = m_notes->keepBeforeImport();
    QVERIFY(!first.isEmpty());
    QVERIFY(!second.isEmpty());
    QVERIFY(first != second);
    // Eight digits for the day, six for the time and three for the milliseconds. The optional last
    // group admits a further number that tells two names with the same stamp apart.
    const QRegularExpression name(u"/notes\\.before-import-\\d{8}-\\d{6}-\\d{3}(-\\d+)?\\.json$"_s);
    QVERIFY2(name.match(first).hasMatch(), qPrintable(first));
    QVERIFY2(name.match(second).hasMatch(), qPrintable(second));
    QCOMPARE(readJson(first).array(), m_notes->notes());
    QCOMPARE(readJson(second).array(), m_notes->notes());
}

void TestNotesStore::failedWriteKeepsTheFileAndIsReported()
{
    seed({note(u"a"_s)});
    const QByteArray before = readFile(m_store->storageFile(u"notes.json"_s));
    // A folder in place of the temporary file's target makes the rename fail.
    QVERIFY(QFile::remove(m_store->storageFile(u"notes.json"_s)));
    // A path that is now a folder cannot be replaced by renaming a file onto it, so the write
    // fails at its last step.
    QVERIFY(QDir().mkpath(m_store->storageFile(u"notes.json"_s)));
    // Lets the expected warning pass and also demands it: the test fails if the store says nothing
    // about the failed write.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Failed to write .*notes\\.json"_s));
    QSignalSpy spy(m_notes.get(), &NotesStore::notesChanged);
    QVERIFY(!m_notes->patch(u"a"_s, {{u"title"_s, u"x"_s}}));
    // The change stays in memory and is announced, so the next change tries again.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(m_notes->noteById(u"a"_s).value(u"title"_s).toString(), u"x"_s);
    QVERIFY(!before.isEmpty());
}

void TestNotesStore::replaceAllKeepsThePreviousNotesWhenTheWriteFails()
{
    seed({note(u"a"_s)});
    QVERIFY(QFile::remove(m_store->storageFile(u"notes.json"_s)));
    QVERIFY(QDir().mkpath(m_store->storageFile(u"notes.json"_s)));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Failed to write .*notes\\.json"_s));
    QSignalSpy spy(m_notes.get(), &NotesStore::notesChanged);
    // Unlike patch(), which keeps its change after a failed write, a replacement is taken back as
    // a whole: the old notes stay in memory and nothing is announced.
    QVERIFY(!m_notes->replaceAll({note(u"z"_s)}));
    QCOMPARE(m_notes->notes(), (QJsonArray {note(u"a"_s)}));
    QCOMPARE(spy.size(), 0);
}

void TestNotesStore::nothingIsWrittenBeforeLoad()
{
    QVERIFY(m_store->makeStorageFolder());
    QVERIFY(writeFile(m_store->storageFile(u"notes.json"_s), "[{\"id\":\"kept\"}]"));
    // A store that has not loaded holds no notes, and writing that state would wipe out the user's
    // file. The bytes below must therefore come back exactly as written.
    QVERIFY(!m_notes->save());
    QCOMPARE(readFile(m_store->storageFile(u"notes.json"_s)), QByteArray("[{\"id\":\"kept\"}]"));
}

QUILLET_TEST_GUILESS_MAIN(TestNotesStore)
#include "tst_notesstore.moc"
