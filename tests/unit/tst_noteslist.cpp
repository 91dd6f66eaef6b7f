#include "TestMain.h"
#include "records/NotesList.h"
#include "records/NotesListModel.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Answers "not showing" for every note id, for tests where the state of the windows must not make
// a difference.
const auto NoWindowShowing = [](const QString &) { return false; };

// Gives an empty map unless there is exactly one entry, so a note that was dropped or doubled
// shows up in the caller as missing values.
QVariantMap onlyEntry(const QByteArray &notesJson)
{
    // Text that does not parse as a JSON array gives an empty array here, so a typo in a data row
    // also ends in the empty map.
    const QVariantList entries = NotesList::build(QJsonDocument::fromJson(notesJson).array(), NoWindowShowing);
    return entries.size() == 1 ? entries.first().toMap() : QVariantMap();
}

// The model's rows as note ids, read through its roles as a view reads them.
QStringList rowIds(const NotesListModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row) {
        // The id is read through both roles. If they disagree, the walk ends with a one-item list
        // naming the row, so the caller's QCOMPARE fails and prints that text.
        const QModelIndex index = model.index(row);
        const QString id = model.data(index, NotesListModel::NoteIdRole).toString();
        if (model.data(index, NotesListModel::EntryRole).toMap().value(u"id"_s).toString() != id)
            return {u"entry of another note in row "_s + QString::number(row)};
        ids.append(id);
    }
    return ids;
}

// The model over a store it reads through a reference, as the app's is.
struct ModelOverNotes
{
    // The callback names its return type as a reference, because a plain lambda would return a
    // copy of the array. It captures this, so the struct has to stay where it was built.
    explicit ModelOverNotes(const QByteArray &json)
        : notes(QJsonDocument::fromJson(json).array())
        , model([this]() -> const QJsonArray & { return notes; }, NoWindowShowing)
        , tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest)
    { }
    // The array is replaced before refresh(), since the model reads it through the callback and
    // has no other way to learn of the new notes.
    void change(const QByteArray &json)
    {
        notes = QJsonDocument::fromJson(json).array();
        model.refresh();
    }
    // Has to be declared before the model, and the model before the tester: members are built in
    // this order and destroyed in reverse, so the callback and the tester don't outlive what they
    // look at.
    QJsonArray notes;
    NotesListModel model;
    // Listens to the model's signals on its own, so no test calls it. In QtTest mode a broken
    // model rule is reported as a failure of the running test.
    QAbstractItemModelTester tester;
};

QByteArray notesWithTexts(int count)
{
    QJsonArray notes;
    for (int i = 0; i < count; ++i) {
        // The second is padded to two digits, 7 giving 00:00:07, so the dates sort alike as text
        // and as times. A count above 60 would make seconds that do not exist.
        notes.append(QJsonObject {
            {u"id"_s, QString::number(i)},
            {u"title"_s, u"note %1"_s.arg(i)},
            {u"createdDate"_s, u"2024-01-01T00:00:%1"_s.arg(i, 2, 10, QLatin1Char('0'))},
            {u"todos"_s, QJsonArray {QJsonObject {{u"id"_s, u"t"_s}, {u"text"_s, i % 3 == 0 ? u"Fizz"_s : u"x"_s}}}},
        });
    }
    return QJsonDocument(notes).toJson();
}

} // namespace

class TestNotesList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void entriesNewestCreatedFirst_data();
    void entriesNewestCreatedFirst();
    void notesSharingACreationKeyKeepTheirOrder();
    void title_data();
    void title();
    void dates_data();
    void dates();
    void todoCountsAndEntries();
    void nonObjectNote();
    void visibilityComesFromTheWindows();
    void readerFollowsEveryChange_data();
    void readerFollowsEveryChange();
    void searchMatches_data();
    void searchMatches();
    void modelFollowsEveryChange_data();
    void modelFollowsEveryChange();
    void modelSearchKeepsTheRowsThatStillMatch();
    void modelAnswersForAnyNote();
};

// QTest runs this before each test function and each data row. The patterns are dropped when a
// test function ends, so they are set again here, and any warning fails the test.
void TestNotesList::init()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestNotesList::entriesNewestCreatedFirst_data()
{
    QTest::addColumn<QByteArray>("notes");
    QTest::addColumn<QStringList>("expectedIds");

    // Stored as January, March, February, so neither the stored order a, b, c nor its reverse
    // passes for the expected b, c, a.
    QTest::newRow("by created date") << QByteArray(
        R"([{"id":"a","createdDate":"2024-01-02T08:00:00"},{"id":"b","createdDate":"2024-03-01T08:00:00"},)"
        R"({"id":"c","createdDate":"2024-02-15T08:00:00"}])")
                                     << QStringList {u"b"_s, u"c"_s, u"a"_s};
    // The creation key decides, not the later edit.
    QTest::newRow("updated date ignored when created date exists")
        << QByteArray(R"([{"id":"old","createdDate":"2023-01-01T00:00:00","updatedDate":"2025-01-01T00:00:00"},)"
                      R"({"id":"new","createdDate":"2024-01-01T00:00:00","updatedDate":"2024-01-01T00:00:00"}])")
        << QStringList {u"new"_s, u"old"_s};
    // The created date of c is empty rather than absent, yet its updated date takes over: June
    // 2023 puts it behind a, from January 2024.
    QTest::newRow("updated date stands in for a missing created date") << QByteArray(
        R"([{"id":"a","createdDate":"2024-01-01T00:00:00"},{"id":"b","updatedDate":"2024-06-01T00:00:00"},)"
        R"({"id":"c","createdDate":"","updatedDate":"2023-06-01T00:00:00"}])")
                                                                       << QStringList {u"b"_s, u"a"_s, u"c"_s};
    // The undated x is stored first, so it has to move to come out last.
    QTest::newRow("undated notes last") << QByteArray(R"([{"id":"x"},{"id":"y","createdDate":"2020-01-01T00:00:00"}])")
                                        << QStringList {u"y"_s, u"x"_s};
}

void TestNotesList::entriesNewestCreatedFirst()
{
    QFETCH(QByteArray, notes);
    QFETCH(QStringList, expectedIds);

    QStringList ids;
    for (const QVariant &entry : NotesList::build(QJsonDocument::fromJson(notes).array(), NoWindowShowing))
        ids.append(entry.toMap().value(u"id"_s).toString());
    QCOMPARE(ids, expectedIds);
}

void TestNotesList::notesSharingACreationKeyKeepTheirOrder()
{
    // Dates have whole seconds and old notes may have none, so many notes can share a key.
    // The list must not scramble them: they stay in stored order, one way or the other.
    QJsonArray notes;
    QStringList storedIds;
    // Forty equal keys rather than a few: common std::sort implementations use insertion sort on
    // short ranges, which keeps equal elements in order and would hide an unstable sort.
    for (int i = 0; i < 40; ++i) {
        storedIds.append(QString::number(i));
        notes.append(QJsonObject {{u"id"_s, storedIds.last()}, {u"createdDate"_s, u"2024-01-01T00:00:00"_s}});
    }
    QStringList ids;
    for (const QVariant &entry : NotesList::build(notes, NoWindowShowing))
        ids.append(entry.toMap().value(u"id"_s).toString());

    // Sorting newest first with a stable sort keeps ties as stored, while sorting oldest first and
    // reading backwards turns them round. Both pass; a mixture fails and prints the ids.
    QStringList reversed(storedIds.crbegin(), storedIds.crend());
    QVERIFY2(ids == storedIds || ids == reversed, qPrintable(ids.join(u' ')));
}

void TestNotesList::title_data()
{
    QTest::addColumn<QByteArray>("notes");
    QTest::addColumn<QString>("expectedTitle");

    QTest::newRow("text") << QByteArray(R"([{"id":"1","title":"购物清单"}])") << u"购物清单"_s;
    QTest::newRow("missing") << QByteArray(R"([{"id":"1"}])") << u"无标题"_s;
    QTest::newRow("number") << QByteArray(R"([{"id":"1","title":7}])") << u"无标题"_s;
    QTest::newRow("null") << QByteArray(R"([{"id":"1","title":null}])") << u"无标题"_s;
    // An empty string is still a string, so the placeholder does not replace it. Only a missing
    // title or one of another type gets the placeholder.
    QTest::newRow("empty text kept") << QByteArray(R"([{"id":"1","title":""}])") << QString();
}

void TestNotesList::title()
{
    QFETCH(QByteArray, notes);
    QFETCH(QString, expectedTitle);
    const QVariant title = onlyEntry(notes).value(u"title"_s);
    // The type is checked apart from the text because toString() would accept a number too. It
    // also catches the empty map from onlyEntry, whose missing title would compare equal to the
    // empty text.
    QCOMPARE(title.typeId(), QMetaType::QString);
    QCOMPARE(title.toString(), expectedTitle);
}

void TestNotesList::dates_data()
{
    QTest::addColumn<QByteArray>("notes");
    QTest::addColumn<QString>("expectedDate");
    QTest::addColumn<QString>("expectedDateText");

    QTest::newRow("updated date preferred")
        << QByteArray(R"([{"createdDate":"2024-01-02T08:00:00","updatedDate":"2024-06-10T09:05:00"}])")
        << u"2024-06-10T09:05:00"_s << u"2024/06/10"_s;
    QTest::newRow("created date when not updated")
        << QByteArray(R"([{"createdDate":"2024-01-02T08:00:00"}])") << u"2024-01-02T08:00:00"_s << u"2024/01/02"_s;
    QTest::newRow("created date when updated is empty")
        << QByteArray(R"([{"createdDate":"2024-01-02T08:00:00","updatedDate":""}])") << u"2024-01-02T08:00:00"_s
        << u"2024/01/02"_s;
    // The stored text comes through whole, milliseconds and zone included; only dateText is cut
    // down to the day.
    QTest::newRow("with milliseconds and zone") << QByteArray(R"([{"updatedDate":"2023-12-31T10:00:00.250Z"}])")
                                                << u"2023-12-31T10:00:00.250Z"_s << u"2023/12/31"_s;
    // A text that is no date is still passed on as it stands, while dateText stays empty.
    QTest::newRow("unparsable") << QByteArray(R"([{"updatedDate":"yesterday"}])") << u"yesterday"_s << QString();
    QTest::newRow("no dates") << QByteArray(R"([{"id":"1"}])") << QString() << QString();
}

void TestNotesList::dates()
{
    QFETCH(QByteArray, notes);
    QFETCH(QString, expectedDate);
    QFETCH(QString, expectedDateText);

    const QVariantMap entry = onlyEntry(notes);
    // The entry's updatedDate is the date chosen for display, so it holds the created date when
    // the note has no updated one.
    QCOMPARE(entry.value(u"updatedDate"_s).toString(), expectedDate);
    QCOMPARE(entry.value(u"dateText"_s).toString(), expectedDateText);
}

void TestNotesList::todoCountsAndEntries()
{
    // Only t1 and t5 hold the JSON boolean true. The number 1 and the text "true" do not count as
    // completed, which gives 2 of 5.
    const QVariantMap entry = onlyEntry(R"([{"id":"n","todos":[)"
                                        R"({"id":"t1","text":"done","completed":true,"priority":"red","extra":1},)"
                                        R"({"id":"t2","text":"open","completed":false,"priority":"blue"},)"
                                        R"({"id":"t3","text":"one is not true","completed":1},)"
                                        R"({"id":4,"text":5,"completed":"true","priority":3},)"
                                        R"({"id":"t5","text":"done too","completed":true}]}])");

    QCOMPARE(entry.value(u"completed"_s).toInt(), 2);
    QCOMPARE(entry.value(u"total"_s).toInt(), 5);

    const QVariantList todos = entry.value(u"todos"_s).toList();
    const QVariantList expected {
        QVariantMap {{u"id"_s, u"t2"_s}, {u"text"_s, u"open"_s}, {u"completed"_s, false}, {u"priority"_s, u"blue"_s}},
        QVariantMap {
            {u"id"_s, u"t3"_s}, {u"text"_s, u"one is not true"_s}, {u"completed"_s, false}, {u"priority"_s, u"gray"_s}},
        QVariantMap {{u"id"_s, u"4"_s}, {u"text"_s, QString()}, {u"completed"_s, false}, {u"priority"_s, u"gray"_s}},
        QVariantMap {{u"id"_s, u"t1"_s}, {u"text"_s, u"done"_s}, {u"completed"_s, true}, {u"priority"_s, u"red"_s}},
        QVariantMap {
            {u"id"_s, u"t5"_s}, {u"text"_s, u"done too"_s}, {u"completed"_s, true}, {u"priority"_s, u"gray"_s}},
    };
    QCOMPARE(todos, expected);
}

void TestNotesList::nonObjectNote()
{
    const QVariantList entries = NotesList::build(QJsonDocument::fromJson(R"([42])").array(), NoWindowShowing);
    QCOMPARE(entries.size(), 1);
    const QVariantMap entry = entries.first().toMap();
    QCOMPARE(entry.value(u"id"_s).toString(), QString());
    QCOMPARE(entry.value(u"title"_s).toString(), u"无标题"_s);
    QCOMPARE(entry.value(u"total"_s).toInt(), 0);
    QCOMPARE(entry.value(u"completed"_s).toInt(), 0);
    QCOMPARE(entry.value(u"todos"_s).toList(), QVariantList());
}

void TestNotesList::visibilityComesFromTheWindows()
{
    // The second id does not fit in 32 bits, and a default number-to-text conversion of a double
    // would write it as 1.718e+12, which would match no window.
    const QJsonArray notes = QJsonDocument::fromJson(R"([{"id":"shown","createdDate":"2024-01-02T00:00:00"},)"
                                                     R"({"id":1718000000000,"createdDate":"2024-01-01T00:00:00"}])")
                                 .array();
    QStringList asked;
    const QVariantList entries = NotesList::build(notes, [&](const QString &id) {
        asked.append(id);
        return id == u"shown"_s;
    });
    // Numeric ids are asked for in their decimal text form.
    asked.sort();
    // Sorted beforehand so that the order of the questions does not matter. Comparing the whole
    // list also shows that each id is asked for just once.
    QCOMPARE(asked, (QStringList {u"1718000000000"_s, u"shown"_s}));
    // Entry 0 is "shown" because it was created a day later than the other note.
    QCOMPARE(entries.at(0).toMap().value(u"visible"_s), QVariant(true));
    QCOMPARE(entries.at(1).toMap().value(u"visible"_s), QVariant(false));
}

// These rows also feed modelFollowsEveryChange, so each pair has to make sense for a list with a
// search as well.
void TestNotesList::readerFollowsEveryChange_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    const QByteArray two(
        R"([{"id":"a","title":"A","createdDate":"2024-01-01T00:00:00","todos":[{"id":"1","text":"x"}]},)"
        R"({"id":"b","title":"B","createdDate":"2024-01-02T00:00:00"}])");
    QTest::newRow("unchanged") << two << two;
    QTest::newRow("todo ticked") << two
                                 << QByteArray(R"([{"id":"a","title":"A","createdDate":"2024-01-01T00:00:00",)"
                                               R"("todos":[{"id":"1","text":"x","completed":true}]},)"
                                               R"({"id":"b","title":"B","createdDate":"2024-01-02T00:00:00"}])");
    QTest::newRow("note added") << two
                                << QByteArray(R"([{"id":"a","title":"A","createdDate":"2024-01-01T00:00:00"},)"
                                              R"({"id":"b","title":"B","createdDate":"2024-01-02T00:00:00"},)"
                                              R"({"id":"c","createdDate":"2024-01-03T00:00:00"}])");
    QTest::newRow("note removed") << two
                                  << QByteArray(R"([{"id":"b","title":"B","createdDate":"2024-01-02T00:00:00"}])");
    // Moving a from 1 to 3 January puts it ahead of b, so the order changes although the stored
    // positions do not.
    QTest::newRow("creation date moved")
        << two
        << QByteArray(R"([{"id":"a","title":"A","createdDate":"2024-01-03T00:00:00","todos":[{"id":"1","text":"x"}]},)"
                      R"({"id":"b","title":"B","createdDate":"2024-01-02T00:00:00"}])");
    // An id is not a unique key: both notes must get entries of their own, with A2 first as the
    // newer one.
    QTest::newRow("two notes with one id")
        << two
        << QByteArray(R"([{"id":"a","title":"A","createdDate":"2024-01-01T00:00:00"},)"
                      R"({"id":"a","title":"A2","createdDate":"2024-01-02T00:00:00"}])");
    QTest::newRow("all gone") << two << QByteArray("[]");
}

void TestNotesList::readerFollowsEveryChange()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    // One reader serves all the reads below, so whatever it keeps from an earlier read is put to
    // the test by the next.
    NotesList::Reader reader;
    const QJsonArray first = QJsonDocument::fromJson(before).array();
    QCOMPARE(reader.read(first, NoWindowShowing), NotesList::build(first, NoWindowShowing));

    // Every read answers as a fresh build would, the windows' state included.
    const QJsonArray second = QJsonDocument::fromJson(after).array();
    // The callback captures this by reference. Changing it later alters the answers while the
    // notes stay the same, so the reader may not reuse the earlier visibility.
    QString shown = u"a"_s;
    const auto showing = [&](const QString &id) { return id == shown; };
    QCOMPARE(reader.read(second, showing), NotesList::build(second, showing));
    shown = u"b"_s;
    QCOMPARE(reader.read(second, showing), NotesList::build(second, showing));
    QCOMPARE(reader.read(second, NoWindowShowing), NotesList::build(second, NoWindowShowing));
}

void TestNotesList::searchMatches_data()
{
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("expected");

    // Writes a single note as an object, not an array, which is why searchMatches reads it back
    // with object().
    const auto note = [](const QString &title, const QStringList &texts) {
        QJsonArray todos;
        for (const QString &text : texts)
            todos.append(QJsonObject {{u"id"_s, text}, {u"text"_s, text}});
        return QJsonDocument(QJsonObject {{u"title"_s, title}, {u"todos"_s, todos}}).toJson();
    };
    QTest::newRow("empty term") << note(u"A"_s, {}) << QString() << true;
    QTest::newRow("title") << note(u"Shopping"_s, {}) << u"shop"_s << true;
    QTest::newRow("todo only") << note(u"A"_s, {u"xABCx"_s}) << u"abc"_s << true;
    // The blank belongs to the term: " b" is found in "a b" but, in the next row, not in "ab".
    QTest::newRow("untrimmed term") << note(u"A"_s, {u"a b"_s}) << u" b"_s << true;
    QTest::newRow("untrimmed term misses") << note(u"A"_s, {u"ab"_s}) << u" b"_s << false;
    QTest::newRow("nothing") << note(u"A"_s, {u"x"_s}) << u"y"_s << false;
    QTest::newRow("not across title and todo") << note(u"ab"_s, {u"cd"_s}) << u"bc"_s << false;
    QTest::newRow("not across two todos") << note(u"A"_s, {u"ab"_s, u"cd"_s}) << u"bc"_s << false;
    QTest::newRow("line break not across todos") << note(u"A"_s, {u"ab"_s, u"cd"_s}) << u"b\nc"_s << false;
    QTest::newRow("line break inside a todo") << note(u"A"_s, {u"ab\ncd"_s}) << u"b\nc"_s << true;
    // There is no title in the note, so the search has to look at the placeholder that the list
    // shows instead.
    QTest::newRow("untitled by its shown title") << QByteArray(R"({"todos":[]})") << u"无标题"_s << true;
    QTest::newRow("chinese") << note(u"周报"_s, {u"准备会议材料"_s}) << u"会议"_s << true;
}

void TestNotesList::searchMatches()
{
    QFETCH(QByteArray, note);
    QFETCH(QString, term);
    QFETCH(bool, expected);

    const QJsonObject record = QJsonDocument::fromJson(note).object();
    // The texts arrive in lower case, and the terms in the table are written in lower case to
    // suit.
    QCOMPARE(NotesList::textsMatch(NotesList::lowerSearchTexts(record), term), expected);
}

void TestNotesList::modelFollowsEveryChange_data()
{
    // QTest gives the columns and rows to the test being prepared, so calling the other data
    // function is enough to share them.
    readerFollowsEveryChange_data();
}

// The rows are those of a fresh build, with or without a search, after every change; the
// tester checks that each change was announced as the views need it.
void TestNotesList::modelFollowsEveryChange()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    // With "a", only the note titled A matches at first. In "note added" the rows then stay at
    // one, while without a term they go from two to three.
    for (const QString &term : {QString(), u"a"_s}) {
        ModelOverNotes store(before);
        store.model.setSearchTerm(term);
        const auto expected = [&] {
            QStringList ids;
            for (const QVariant &entry : NotesList::build(store.notes, NoWindowShowing)) {
                const QVariantMap map = entry.toMap();
                QStringList texts = {map.value(u"title"_s).toString().toLower()};
                for (const QVariant &todo : map.value(u"todos"_s).toList())
                    texts.append(todo.toMap().value(u"text"_s).toString().toLower());
                if (NotesList::textsMatch(texts, term))
                    ids.append(map.value(u"id"_s).toString());
            }
            return ids;
        };
        QCOMPARE(rowIds(store.model), expected());
        // Created after the search term is set, so a count change caused by the search is not
        // included.
        QSignalSpy counts(&store.model, &NotesListModel::countChanged);
        const int rowsBefore = store.model.count();
        store.change(after);
        QCOMPARE(rowIds(store.model), expected());
        // The signal must come exactly once if the number of rows differs, and not at all for a
        // change that leaves it the same.
        QCOMPARE(counts.size(), store.model.count() == rowsBefore ? 0 : 1);
    }
}

void TestNotesList::modelSearchKeepsTheRowsThatStillMatch()
{
    ModelOverNotes store(notesWithTexts(30));
    QCOMPARE(store.model.count(), 30);
    QSignalSpy resets(&store.model, &QAbstractItemModel::modelReset);
    QSignalSpy removals(&store.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy insertions(&store.model, &QAbstractItemModel::rowsInserted);

    // "note 19" to "note 10" and "note 1" stay; 29 to 20, 9 to 2 and 0 go, in three runs.
    store.model.setSearchTerm(u"note 1"_s);
    QCOMPARE(rowIds(store.model).size(), 11);
    QCOMPARE(store.model.noteIdAt(0), u"19"_s);
    // Ids 19 down to 10 fill rows 0 to 9, so id 1 follows in row 10.
    QCOMPARE(store.model.indexOfNote(u"1"_s), 10);
    QCOMPARE(store.model.indexOfNote(u"2"_s), -1);
    // A reset would make a view drop its state, such as its scroll position, so a search has to be
    // announced as single row changes.
    QCOMPARE(resets.size(), 0);
    QCOMPARE(insertions.size(), 0);
    // In the full list the three runs are rows 0 to 9, 20 to 27 and 29, and each is announced by
    // one signal.
    QCOMPARE(removals.size(), 3);

    // Of the 11 rows only 18, 15 and 12 match this term too, so this step has to both remove and
    // insert rows.
    store.model.setSearchTerm(u"fizz"_s);
    QCOMPARE(rowIds(store.model),
             QStringList({u"27"_s, u"24"_s, u"21"_s, u"18"_s, u"15"_s, u"12"_s, u"9"_s, u"6"_s, u"3"_s, u"0"_s}));
    QCOMPARE(resets.size(), 0);

    // A change that leaves the rows in place only updates them.
    removals.clear();
    insertions.clear();
    QSignalSpy updates(&store.model, &QAbstractItemModel::dataChanged);
    store.notes.replace(
        0, QJsonObject {{u"id"_s, u"0"_s}, {u"title"_s, u"FIZZ"_s}, {u"createdDate"_s, u"2024-01-01T00:00:00"_s}});
    store.model.refresh();
    QCOMPARE(store.model.count(), 10);
    QCOMPARE(removals.size() + insertions.size(), 0);
    // One note was changed, so one update is expected rather than one for each row.
    QCOMPARE(updates.size(), 1);
    QCOMPARE(
        store.model.data(store.model.index(9), NotesListModel::EntryRole).toMap().value(u"todos"_s).toList().size(), 0);

    store.model.setSearchTerm(QString());
    QCOMPARE(store.model.count(), 30);
}

void TestNotesList::modelAnswersForAnyNote()
{
    ModelOverNotes store(notesWithTexts(3));
    store.model.setSearchTerm(u"fizz"_s);
    QCOMPARE(rowIds(store.model), QStringList({u"0"_s}));
    // A note the search hides still has its entry, for the note it leaves selected.
    const QVariantMap hidden = store.model.entryFor(u"2"_s).toMap();
    // Id 2 is the newest of the three notes, so it comes first in a fresh build.
    QCOMPARE(hidden, NotesList::build(store.notes, NoWindowShowing).first().toMap());
    QVERIFY(store.model.entryFor(u"gone"_s).isNull());
    // Only row 0 is left, so 1 is just past the end. The -1 that indexOfNote gives for an unknown
    // note can be passed in as well and yields an empty id.
    QCOMPARE(store.model.noteIdAt(1), QString());
    QCOMPARE(store.model.noteIdAt(-1), QString());
}

// The class has Q_OBJECT in a .cpp file, so the moc output must be included here, after its
// declaration.
QUILLET_TEST_GUILESS_MAIN(TestNotesList)
#include "tst_noteslist.moc"
