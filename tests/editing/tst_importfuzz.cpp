// Imports thousands of broken and odd data packages. Each one must either be refused with the
// notes untouched, or be imported completely and leave an app that keeps working on it.
//
// The run is deterministic for a seed; QUILLET_FUZZ_SEED and QUILLET_FUZZ_CASES override the
// defaults, and a failure names the seed and the case and keeps the package in the temp folder.
#include "EditingSupport.h"
#include "app/TodoApp.h"
#include "records/NoteRecords.h"
#include "store/NotesStore.h"
#include "windows/NoteController.h"
#include "windows/NoteWindows.h"

#include <QRandomGenerator64>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cmath>
#include <functional>
#include <iterator>

using namespace Qt::Literals::StringLiterals;
using namespace EditingSupport;

namespace {

// Changing this changes the packages made, and so what a plain run covers.
constexpr quint64 DefaultSeed = 20240601;
// A sanitizer build pays several times as much for each case. A quarter of the cases still
// makes every kind of package and every edit over a hundred times; other builds run them all.
#if defined(__SANITIZE_ADDRESS__)
constexpr int DefaultCases = 2500;
#else
constexpr int DefaultCases = 10000;
#endif
// Accepted packages are mutated again and can grow each time. A base of more than 65536 bytes is
// swapped for the first seed, which keeps the cost of a case bounded.
constexpr qsizetype LargestBase = 64 * 1024;

const QString WrongPackage = u"数据包格式不正确"_s;
const QString Imported = u"数据导入成功"_s;

const QString NoteKeys[] = {u"id"_s,
                            u"title"_s,
                            u"todos"_s,
                            u"position"_s,
                            u"size"_s,
                            u"visible"_s,
                            u"windowLayer"_s,
                            u"createdDate"_s,
                            u"updatedDate"_s,
                            u"discardIfEmptyOnHide"_s,
                            u"discardIfEmptyOnHideTitle"_s};
const QString TodoKeys[] = {u"id"_s,
                            u"text"_s,
                            u"completed"_s,
                            u"priority"_s,
                            u"calendarSyncHash"_s,
                            u"calendarScheduleId"_s,
                            u"calendarSyncedAt"_s};
// mutateBytes() inserts these at any byte. Depending on where they land, the package may break, as
// with `,,` between members, or stay valid with an odd value in it.
const QByteArray Fragments[]
    = {"{",          "}",           "[",           "]",           ",",    ":",      "\"",   "\\",   "null",
       "true",       "false",       "{}",          "[]",          "\"\"", "\"x\":", "[[[[", "]]]]", "{\"notes\":[]}",
       "{\"id\":1}", "\"\\u0000\"", "\"\\ud800\"", "\"\\uZZZZ\"", ",,",   "/* */"};
// Kept as text because a double could not carry them all: 1e309 is beyond its range, and
// 9007199254740993 would be rounded before it was written.
const QByteArray Numbers[] = {"0",
                              "-0",
                              "1e308",
                              "-1.7976931348623157e308",
                              "1e309",
                              "-1e400",
                              "1e-400",
                              "4.9e-324",
                              "18446744073709551616",
                              "9007199254740993",
                              "-9223372036854775809",
                              "123456789012345678901234567890",
                              "1E+2",
                              "0.1"};
// Inserted as raw bytes after the package has been encoded, since text passed through
// QString::toUtf8() would not come out this way.
const QByteArray BadUtf8[]
    = {"\xff", "\xc0\xaf", "\xed\xa0\x80", "\xc3", "\xe2\x82", "\xf8\x88\x80\x80\x80", "\xfe\xff", "\x80"};
// Blank texts sit beside usable ones and the two layer names, so a random value is sometimes a
// valid one. The literal's own length is used, so the text with an embedded null character keeps
// all three characters.
const QString Texts[] = {QString(),
                         u" "_s,
                         u"\u3000"_s,
                         u"\t\n"_s,
                         u"milk"_s,
                         u"待办"_s,
                         u"\U0001F600"_s,
                         u"\xd800"_s,
                         u"a\u0000b"_s,
                         u"top"_s,
                         u"bottom"_s,
                         u"gray"_s};

// Whether `imported` is `package` exactly, except that a note whose id an earlier note holds
// got an id of its own, and every id is unique.
bool sameButForSharedIds(const QJsonArray &package, const QJsonArray &imported)
{
    // An import may neither drop nor merge an element, however odd, so the counts must agree
    // before the pairs are compared.
    if (package.size() != imported.size())
        return false;
    // Holds the ids seen in the imported notes so far, new ones included. A later note whose own
    // id equals one made up earlier must therefore have been renamed too.
    QSet<QString> ids;
    for (qsizetype i = 0; i < package.size(); ++i) {
        // An element that is no object has no id to change, so it must come through exactly as it
        // was.
        if (!package.at(i).isObject()) {
            if (package.at(i) != imported.at(i))
                return false;
            continue;
        }
        QJsonObject given = package.at(i).toObject();
        QJsonObject got = imported.at(i).toObject();
        // take() removes the id, so that the remaining members can be compared whole further down.
        const QString givenId = NoteRecords::fieldText(given.take(u"id"_s));
        const QJsonValue gotId = got.take(u"id"_s);
        const QString gotText = NoteRecords::fieldText(gotId);
        // A note without a usable id must be left as it is and takes no place in `ids`, so several
        // such notes may stand side by side.
        if (givenId.isEmpty()) {
            if (package.at(i) != imported.at(i))
                return false;
            continue;
        }
        // For the ids a, a, b the first note keeps a, and the second must have a new text. The
        // third keeps b, unless the second was given b.
        const bool kept = !ids.contains(givenId);
        if (given != got || gotText.isEmpty() || ids.contains(gotText))
            return false;
        // A kept id must match as a JSON value, so its type has to survive as well. A new id must
        // be a string.
        if (kept ? gotId != package.at(i).toObject().value(u"id"_s) : !gotId.isString())
            return false;
        ids.insert(gotText);
    }
    return true;
}

// The variants cover a mixed store, a single long note, an empty store and all of them together
// with an untitled empty note. Variant 0 is also what the app starts with, and its export is the
// fallback for oversized bases.
QJsonArray seedNotes(int variant)
{
    QJsonObject synced = todo(u"t1"_s, u"Call the bank"_s, false, u"red"_s);
    synced.insert(u"calendarSyncHash"_s, u"9f1c"_s);
    synced.insert(u"calendarScheduleId"_s, 4711);
    synced.insert(u"calendarSyncedAt"_s, u"2024-06-02T10:00:00"_s);
    QJsonObject placed = note(u"n1"_s, u"本周"_s, {synced, todo(u"t2"_s, u"Done"_s, true, u"green"_s)});
    placed.insert(u"position"_s, QJsonObject {{u"x"_s, 1480}, {u"y"_s, 20}});
    placed.insert(u"size"_s, QJsonObject {{u"width"_s, 360}, {u"height"_s, 420}});
    placed.insert(u"windowLayer"_s, u"bottom"_s);
    placed.insert(u"visible"_s, true);
    QJsonObject fresh = note(u"1717200000000"_s, u"Fresh"_s, {todo(u"t3"_s, u" "_s)});
    fresh.insert(u"discardIfEmptyOnHide"_s, true);
    fresh.insert(u"discardIfEmptyOnHideTitle"_s, u"Fresh"_s);
    QJsonArray tips;
    for (int i = 0; i < 11; ++i)
        tips.append(todo(QString::number(1717200000100 + i), u"技巧 %1"_s.arg(i), i % 3 == 0, u"blue"_s));
    switch (variant) {
    case 0:
        return {placed, fresh};
    case 1:
        return {note(u"tips"_s, u"待办使用技巧"_s, tips)};
    case 2:
        return {};
    default:
        return {placed, fresh, note(u"tips"_s, u"待办使用技巧"_s, tips), note(u"n4"_s, QString(), {})};
    }
}

// Makes the packages: mutations of valid exported packages and of packages accepted earlier,
// plus a few generated from nothing.
class PackageMaker
{
public:
    explicit PackageMaker(quint64 seed)
        : m_random(seed)
    { }

    QByteArray next(const QList<QByteArray> &seeds, const QList<QByteArray> &accepted)
    {
        // isEmpty() is tested first, so no random number is spent until a package has been
        // accepted. After that 40 in 100 bases are accepted packages, which lets oddities pile up
        // over several rounds.
        const bool fromAccepted = !accepted.isEmpty() && chance(40);
        QByteArray base = fromAccepted ? accepted.at(below(accepted.size())) : seeds.at(below(seeds.size()));
        if (base.size() > LargestBase)
            base = seeds.first();
        // One draw from 0 to 99 sets the shares: 40 edit the structure, 30 the bytes, 10 put in an
        // extreme number, 5 edit structure and then bytes, 5 nest deeply, 5 build a package from
        // random values and 5 are plain noise. A draw of 73, for example, leads to
        // replaceNumber().
        const int kind = below(100);
        if (kind < 40)
            return restructure(base);
        if (kind < 70)
            return mutateBytes(base, 1 + below(3));
        if (kind < 80)
            return replaceNumber(restructure(base));
        if (kind < 85)
            return mutateBytes(restructure(base), 1);
        if (kind < 90)
            return deepNesting();
        if (kind < 95) {
            // In 30 of 100 draws the member gets a random text for a name, which makes a
            // well-formed object without `notes`.
            const QString member = chance(70) ? u"notes"_s : randomText();
            return QJsonDocument(QJsonObject {{member, randomValue(3)}}).toJson();
        }
        // The size runs from 0 to 63, so an empty file comes up too.
        return randomBytes(below(64));
    }

private:
    // The bound itself is excluded: below(4) gives 0 to 3. An empty range gives 0, so a caller
    // must check that the container holds something before it uses the result as an index.
    int below(qsizetype bound) { return bound <= 0 ? 0 : static_cast<int>(m_random.bounded(quint64(bound))); }
    bool chance(int percent) { return below(100) < percent; }
    // Takes the array by reference so that its length comes from the type; an added table entry is
    // picked up without further changes.
    template<typename T, size_t N> const T &pick(const T (&items)[N]) { return items[below(N)]; }

    QString randomText()
    {
        QString text;
        // The loop also runs for `parts` equal to 0, so one to four pieces are joined.
        for (int parts = below(4); parts >= 0; --parts)
            text += pick(Texts);
        return text;
    }

    QJsonValue randomValue(int depth)
    {
        // At depth 0 only the cases 0 to 6 can be drawn, and none of them calls randomValue()
        // again. Arrays and objects pass on depth - 1, so the recursion ends.
        switch (below(depth > 0 ? 9 : 7)) {
        case 0:
            return QJsonValue::Null;
        case 1:
            return chance(50);
        case 2:
            // Shifting by 0 to 62 bits spreads the magnitudes, since an unshifted 64-bit number is
            // nearly always huge. A shift of 60, for instance, leaves a value from -8 to 7.
            return static_cast<qint64>(m_random.generate()) >> below(63);
        case 3: {
            const double mantissa = m_random.generateDouble() - 0.5;
            // Exponents run from -1050 to 1049, past the upper end of a double. An infinite result
            // is written as null by QJsonDocument, and the lowest exponents give values close to
            // zero.
            return std::ldexp(mantissa, below(2100) - 1050);
        }
        case 4:
            return QString::number(1717200000000 + below(1000));
        case 5:
            // The day runs from 0 to 39 and is not padded, so 2024-06-0, 2024-06-7 and 2024-06-35
            // come up beside real dates such as 2024-06-12.
            return u"2024-06-%1T08:00:00"_s.arg(below(40));
        case 6:
            return randomText();
        case 7: {
            QJsonArray array;
            for (int n = below(4); n > 0; --n)
                array.append(randomValue(depth - 1));
            return array;
        }
        default: {
            QJsonObject object;
            for (int n = below(4); n > 0; --n) {
                const QString key = chance(50) ? pick(TodoKeys) : pick(NoteKeys);
                object.insert(key, randomValue(depth - 1));
            }
            return object;
        }
        }
    }

    QJsonValue nested(QJsonValue value)
    {
        // Wraps the value one to six times, so that right data sits at a wrong depth: in three
        // rounds the title "Fresh" can become [{"size": ["Fresh"]}].
        for (int levels = 1 + below(6); levels > 0; --levels) {
            if (chance(50))
                value = QJsonArray {value};
            else
                value = QJsonObject {{pick(NoteKeys), value}};
        }
        return value;
    }

    // Edits the parsed package: wrong types, missing keys, strange elements, duplicates.
    QByteArray restructure(const QByteArray &base)
    {
        // object() and toArray() give empty containers when the content is of another type, so the
        // steps below work on any base.
        QJsonObject package = QJsonDocument::fromJson(base).object();
        QJsonArray notes = package.value(u"notes"_s).toArray();
        for (int steps = 1 + below(4); steps > 0; --steps) {
            const int at = below(notes.size());
            QJsonObject record = notes.isEmpty() ? QJsonObject() : notes.at(at).toObject();
            QJsonArray todos = record.value(u"todos"_s).toArray();
            const int todoAt = below(todos.size());
            QJsonObject item = todos.isEmpty() ? QJsonObject() : todos.at(todoAt).toObject();
            const int step = below(10);
            // Each draw has a statement of its own. As arguments of one call they could be
            // evaluated in any order, and the same seed could then make other packages with
            // another compiler.
            const QString noteKey = pick(NoteKeys);
            const QString todoKey = pick(TodoKeys);
            const int insertAt = below(notes.size() + 1);
            const int insertTodoAt = below(todos.size() + 1);
            switch (step) {
            case 0:
                record.insert(noteKey, randomValue(2));
                break;
            case 1:
                item.insert(todoKey, randomValue(2));
                break;
            case 2:
                notes.insert(insertAt, randomValue(2));
                continue;
            case 3:
                todos.insert(insertTodoAt, randomValue(2));
                item = QJsonObject();
                break;
            case 4:
                record.remove(noteKey);
                item.remove(todoKey);
                break;
            case 5:
                notes.append(notes.isEmpty() ? QJsonValue(record) : notes.at(at));
                todos.append(item);
                break;
            case 6:
                record.insert(noteKey, nested(record.value(noteKey)));
                break;
            case 7:
                // toObject() turns a value of any other type into an empty object. As only one of
                // the nine cases makes an object, most notes added here are {}.
                notes.insert(insertAt, randomValue(3).toObject());
                continue;
            case 8:
                if (!notes.isEmpty())
                    notes.removeAt(at);
                continue;
            default: {
                const QString member = chance(50) ? u"events"_s : randomText();
                package.insert(member, randomValue(2));
                break;
            }
            }
            if (!item.isEmpty() && !todos.isEmpty())
                todos.replace(todoAt, item);
            if (record.contains(u"todos"_s) || !todos.isEmpty())
                record.insert(u"todos"_s, todos);
            // An element that was no object becomes one here, since toObject() gave an empty
            // object for it above.
            if (!notes.isEmpty())
                notes.replace(at, record);
        }
        package.insert(u"notes"_s, chance(3) ? randomValue(1) : QJsonValue(notes));
        return QJsonDocument(package).toJson(chance(50) ? QJsonDocument::Indented : QJsonDocument::Compact);
    }

    // Puts an extreme number where a number was.
    QByteArray replaceNumber(QByteArray bytes)
    {
        // Digits inside strings match as well, so the id "n1" can become "n1e309" and a date can
        // be spoilt in place while it stays a string.
        static const QRegularExpression number(u"-?\\d+(\\.\\d+)?([eE][+-]?\\d+)?"_s);
        QList<QRegularExpressionMatch> matches;
        for (auto it = number.globalMatch(QString::fromUtf8(bytes)); it.hasNext();)
            matches.append(it.next());
        if (matches.isEmpty())
            return bytes;
        // Work on the text, since match offsets count characters, not bytes.
        QString text = QString::fromUtf8(bytes);
        const QRegularExpressionMatch &match = matches.at(below(matches.size()));
        text.replace(match.capturedStart(), match.capturedLength(), QString::fromLatin1(pick(Numbers)));
        return text.toUtf8();
    }

    QByteArray mutateBytes(QByteArray bytes, int count)
    {
        for (; count > 0; --count) {
            // The bound includes the size itself, so an insertion can also land behind the last
            // byte. Truncating or removing there changes nothing.
            const int at = below(bytes.size() + 1);
            switch (below(7)) {
            case 0:
                // Flips one to eight single bits. The check for emptiness matters, because an
                // earlier round may have truncated the package to nothing.
                for (int flips = 1 + below(8); flips > 0 && !bytes.isEmpty(); --flips)
                    bytes[below(bytes.size())] ^= char(1 << below(8));
                break;
            case 1:
                bytes.truncate(at);
                break;
            case 2:
                bytes.insert(at, randomBytes(1 + below(16)));
                break;
            case 3:
                bytes.insert(at, pick(Fragments));
                break;
            case 4:
                bytes.remove(at, 1 + below(32));
                break;
            case 5: {
                // The piece is copied out first, since inserting shifts the bytes behind it.
                // Repeating up to 64 bytes can double a member or a whole small object.
                const QByteArray copied = bytes.mid(at, 1 + below(64));
                bytes.insert(below(bytes.size() + 1), copied);
                break;
            }
            default:
                bytes.insert(at, pick(BadUtf8));
                break;
            }
        }
        return bytes;
    }

    QByteArray deepNesting()
    {
        // The run from 1021 to 1025 gives packages that differ by a single level. The wrapper adds
        // levels of its own, one in the short form below and five in the long one, so a depth of
        // 1022 makes 1023 or 1027 in all.
        static const int Depths[] = {2, 100, 1000, 1021, 1022, 1023, 1024, 1025, 5000};
        const int depth = pick(Depths);
        const bool arrays = chance(50);
        const QByteArray open = arrays ? "[" : "{\"a\":";
        const QByteArray close = arrays ? "]" : "}";
        // Depth 2 gives [[]] or {"a":{"a":1}}. The innermost object needs a value to be valid
        // JSON, while an array may stay empty.
        const QByteArray core = open.repeated(depth) + (arrays ? "" : "1") + close.repeated(depth);
        if (chance(30))
            return "{\"notes\":" + core + "}";
        return "{\"notes\":[{\"id\":\"deep\",\"title\":\"d\",\"todos\":[{\"id\":\"t\",\"text\":" + core + "}]}]}";
    }

    QByteArray randomBytes(int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        // The array starts uninitialized, so each byte has to be set here for the result to depend
        // on the seed alone.
        for (char &byte : bytes)
            byte = char(below(256));
        return bytes;
    }

    // The maker's only state. Each draw advances it, so adding, dropping or moving a draw changes
    // the later packages for the same seed. As accepted packages are fed back, the sequence also
    // depends on what the app accepts.
    QRandomGenerator64 m_random;
};

} // namespace

// One slot runs all cases on a single app, so each package meets the state that earlier imports
// and edits left behind.
class TestImportFuzz : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void importsOnlyWholePackages();

private:
    void verifyRefused(const StartedApp &fixture, const QJsonArray &before);
    void verifyImported(StartedApp &fixture, const QByteArray &package, int turn);
    void exercise(TodoApp &app, int turn);

    // Names the running case for the messages of the helpers. It is set at the top of each round,
    // before the first check that could fail.
    QByteArray m_where;
};

void TestImportFuzz::init()
{
    // This covers the parsing of broken packages too, so the app has to refuse them without
    // logging a warning.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestImportFuzz::importsOnlyWholePackages()
{
    // Text that is no number is read as 0, for the seed as well as for the number of cases. With 0
    // cases the loop does not run, and the check for imported packages at the end fails.
    const quint64 seed
        = qEnvironmentVariableIsSet("QUILLET_FUZZ_SEED") ? qgetenv("QUILLET_FUZZ_SEED").toULongLong() : DefaultSeed;
    const int cases = qEnvironmentVariableIsSet("QUILLET_FUZZ_CASES")
        ? qEnvironmentVariableIntValue("QUILLET_FUZZ_CASES")
        : DefaultCases;

    // Every import and edit syncs notes.json to disk; memory-backed storage keeps that cheap.
    const QFileInfo memory(u"/dev/shm"_s);
    StartedApp fixture(seedNotes(0), memory.isDir() && memory.isWritable() ? memory.filePath() : QString());
    QVERIFY(fixture.isValid());
    const QString packagePath = fixture.home.path() + u"/package.json"_s;
    fixture.chooser->saveAnswer = packagePath;
    fixture.chooser->openAnswer = packagePath;

    // The seeds are real exports of a few stores.
    QList<QByteArray> seeds;
    for (int variant = 0; variant < 4; ++variant) {
        // Each variant goes in through an import and comes out through an export, so the seeds
        // have the layout the app itself writes. The export overwrites this same file, so it is
        // read back only afterwards.
        QVERIFY(writeFile(packagePath, QJsonDocument(QJsonObject {{u"notes"_s, seedNotes(variant)}}).toJson()));
        QCOMPARE(fixture.app.importData(), Imported);
        QCOMPARE(fixture.app.exportData(), u"数据导出成功"_s);
        seeds.append(readFile(packagePath));
    }

    PackageMaker maker(seed);
    QList<QByteArray> accepted;
    int imported = 0;
    for (int index = 0; index < cases; ++index) {
        m_where = "seed " + QByteArray::number(seed) + ", case " + QByteArray::number(index);
        const QByteArray package = maker.next(seeds, accepted);
        QVERIFY2(writeFile(packagePath, package), m_where.constData());
        // Removes the copies left by earlier imports, those of the seeds included, so that the
        // checks can expect none after a refusal and exactly one after an import.
        for (const QString &copy : fixture.beforeImportCopies())
            QVERIFY2(QFile::remove(fixture.home.storageFile(copy)), m_where.constData());

        const QJsonArray before = fixture.app.notesStore().notes();
        const QString message = fixture.app.importData();
        if (message == WrongPackage) {
            verifyRefused(fixture, before);
        } else {
            QVERIFY2(message == Imported, qPrintable(QString::fromUtf8(m_where) + u": "_s + message));
            verifyImported(fixture, package, imported);
            // Counted up after the check, so `turn` starts at 0 and rises by one per import, which
            // lets exercise() go through its edits evenly.
            ++imported;
            accepted.append(package);
            // Keeps the 64 newest packages, which bounds memory and lets mutations build on recent
            // mutations.
            if (accepted.size() > 64)
                accepted.removeFirst();
        }
        // A failed QVERIFY2 in a helper returns from that helper only, so the loop has to ask
        // before it goes on. Otherwise the next round would overwrite the package that failed.
        if (QTest::currentTestFailed()) {
            const QString kept = QDir::temp().filePath(u"edit_import_fuzz-%1-%2.json"_s.arg(seed).arg(index));
            writeFile(kept, package);
            qInfo().noquote() << "Failing package kept as" << kept;
            return;
        }
    }
    qInfo().noquote() << "Imported" << imported << "of" << cases << "packages, seed" << seed;
    // Both outcomes must be common, or the packages no longer test what they should.
    QVERIFY(imported > cases / 5);
    // With 10000 cases at least 2001 packages must be imported and at least 2001 refused.
    QVERIFY(cases - imported > cases / 5);
}

void TestImportFuzz::verifyRefused(const StartedApp &fixture, const QJsonArray &before)
{
    // The store, the file and the folder are checked separately: an import that wrote the file and
    // then restored only its notes in memory would pass here and fail on the next line.
    QVERIFY2(fixture.app.notesStore().notes() == before, m_where.constData());
    QVERIFY2(fixture.storedNotes() == before, m_where.constData());
    QVERIFY2(fixture.beforeImportCopies().isEmpty(), m_where.constData());
}

void TestImportFuzz::verifyImported(StartedApp &fixture, const QByteArray &package, int turn)
{
    const QJsonArray notes = fixture.app.notesStore().notes();
    // The expected notes are parsed from the package bytes, apart from the app. This has to come
    // before exercise(), whose edits make the store differ from the package.
    QVERIFY2(sameButForSharedIds(QJsonDocument::fromJson(package).object().value(u"notes"_s).toArray(), notes),
             m_where.constData());
    QVERIFY2(fixture.storedNotes() == notes, m_where.constData());
    QVERIFY2(fixture.beforeImportCopies().size() == 1, m_where.constData());
    exercise(fixture.app, turn);
    QVERIFY2(fixture.storedNotes() == fixture.app.notesStore().notes(), m_where.constData());
}

// Reads and edits the imported notes the way the windows would. Every edit writes notes.json,
// so each package gets a share of the edits, chosen by `turn`, and all of them come round.
void TestImportFuzz::exercise(TodoApp &app, int turn)
{
    const QVariantList list = app.notesList();
    // The list needs an entry for every element, even one that is no object, since the import
    // keeps such elements.
    QVERIFY2(list.size() == app.notesStore().notes().size(), m_where.constData());
    QString noteId;
    // Looks for the first note with a usable id, as the edits below address their note by it. A
    // package without one, such as an empty list, ends the exercise there.
    for (const QJsonValue &value : app.notesStore().notes()) {
        noteId = NoteRecords::fieldText(value.toObject().value(u"id"_s));
        if (!noteId.isEmpty())
            break;
    }
    if (noteId.isEmpty())
        return;

    {
        // The block destroys the controller before the edits made through the app, as if the
        // window had been closed.
        NoteController controller(app.notesStore(), app.noteWindows(), noteId);
        app.noteWindows().registerNoteController(&controller);
        const QVariantList rows = controller.todos().toVariantList();
        // An upper bound rather than equality, so a row may be left out of the count.
        QVERIFY2(controller.totalCount() <= rows.size(), m_where.constData());
        QVERIFY2(controller.completedCount() <= controller.totalCount(), m_where.constData());
        // The package may hold any value as windowLayer, even a number or an array, yet the
        // controller has to answer with one of the three known layers.
        QVERIFY2(QStringList({u"top"_s, u"bottom"_s, u"normal"_s}).contains(controller.windowLayer()),
                 m_where.constData());
        (void)controller.title();
        (void)controller.createdDateText();

        const std::function<void()> edits[] = {
            [&] { controller.ensureTodoInput(); },
            [&] { controller.addTodo(0); },
            [&] { controller.updateTodoText(0, u"fuzz"_s); },
            [&] { controller.commitTodoTextAndAddNext(0, u" fuzz "_s); },
            [&] { controller.toggleTodo(1); },
            [&] { controller.setPriority(0, u"red"_s); },
            [&] { controller.moveTodo(1, 0); },
            [&] {
                // Read again at this point, because an earlier edit of the same round may have
                // added, moved or removed rows.
                const QVariantList shown = controller.todos().toVariantList();
                if (!shown.isEmpty())
                    controller.moveTodoById(shown.last().toMap().value(u"id"_s).toString(), 0);
            },
            [&] { controller.commitTodoText(0, QString()); },
            [&] { controller.deleteTodo(0); },
            [&] { controller.setTitle(u" t "_s); },
        };
        for (int i = 0; i < int(std::size(edits)); ++i) {
            // Of the eleven edits, turn 0 runs 0, 3, 6 and 9, turn 1 runs 2, 5 and 8, and turn 2
            // runs 1, 4, 7 and 10. Three imports in a row cover them all.
            if ((i + turn) % 3 == 0)
                edits[i]();
        }
    }

    const QString todoId = app.addTodoToNote(noteId, u"fuzz"_s);
    QVERIFY2(!todoId.isEmpty(), m_where.constData());
    app.toggleNoteTodo(noteId, todoId);
    bool completed = false;
    for (const QJsonValue &value : app.notesStore().noteById(noteId).value(u"todos"_s).toArray()) {
        if (value.toObject().value(u"id"_s) == todoId) {
            completed = value.toObject().value(u"completed"_s).toBool();
            break;
        }
    }
    QVERIFY2(completed, m_where.constData());
    // The remainders by 5 here and by 3 above share no factor, so within 15 imports each group of
    // controller edits meets each of these cases.
    switch (turn % 5) {
    case 0:
        return app.setNoteTodoPriority(noteId, todoId, u"blue"_s);
    case 1:
        app.toggleNoteTodo(noteId, todoId);
        return app.moveNoteTodoById(noteId, todoId, 0);
    case 2:
        return app.commitNoteTodoText(noteId, todoId, u" done "_s);
    case 3:
        // The title is a single blank character, so the update has to cope with a name that shows
        // nothing.
        return app.updateNoteTitle(noteId, u"\u3000"_s);
    default:
        return app.deleteNoteTodo(noteId, todoId);
    }
}

QTEST_MAIN(TestImportFuzz)
#include "tst_importfuzz.moc"
