#include "TestMain.h"
#include "records/NoteRecords.h"
#include "records/Priorities.h"
#include "records/PriorityPalette.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Malformed JSON silently becomes an empty array, so a typo in a row shows up only through the
// expected result.
QJsonArray array(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// A numeric id appears as an empty string here, so rows compared through this helper need text
// ids.
QStringList idsOf(const QJsonArray &records)
{
    QStringList ids;
    for (const QJsonValue &record : records)
        ids.append(record.toObject().value(u"id"_s).toString());
    return ids;
}

} // namespace

class TestNoteRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void displayOrderedTodos_data();
    void displayOrderedTodos();
    void noteById_data();
    void noteById();
    void isBlankTodo_data();
    void isBlankTodo();
    void newIdsGrowWithinAMillisecond();
    void displayDay_data();
    void displayDay();
    void priorities_data();
    void priorities();
    void priorityPaletteIsInMenuOrder();
};

void TestNoteRecords::init()
{
    // Set before each test function, as Qt Test clears it after each; even odd records must be
    // read without a warning.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestNoteRecords::displayOrderedTodos_data()
{
    QTest::addColumn<QByteArray>("todos");
    QTest::addColumn<QStringList>("expectedIds");

    // A, B (done), C, D (done) becomes A, C, B, D: the groups are split without reordering inside
    // them.
    QTest::newRow("open first, each group in stored order")
        << QByteArray(R"([{"id":"A","completed":false},{"id":"B","completed":true},)"
                      R"({"id":"C","completed":false},{"id":"D","completed":true}])")
        << QStringList {u"A"_s, u"C"_s, u"B"_s, u"D"_s};
    QTest::newRow("missing completed is open")
        << QByteArray(R"([{"id":"A","completed":true},{"id":"B"},{"id":"C","completed":true},{"id":"D"}])")
        << QStringList {u"B"_s, u"D"_s, u"A"_s, u"C"_s};
    // Only a JSON true marks a todo done, as in the note list's counts.
    QTest::newRow("non-boolean completed is open")
        << QByteArray(R"([{"id":"A","completed":1},{"id":"B","completed":"true"},{"id":"C","completed":true}])")
        << QStringList {u"A"_s, u"B"_s, u"C"_s};
    QTest::newRow("all done") << QByteArray(R"([{"id":"A","completed":true},{"id":"B","completed":true}])")
                              << QStringList {u"A"_s, u"B"_s};
    QTest::newRow("empty") << QByteArray("[]") << QStringList();
}

void TestNoteRecords::displayOrderedTodos()
{
    QFETCH(QByteArray, todos);
    QFETCH(QStringList, expectedIds);

    const QJsonArray input = array(todos);
    const QJsonArray ordered = NoteRecords::displayOrderedTodos(input);
    QCOMPARE(idsOf(ordered), expectedIds);
    // Records pass through unchanged.
    for (const QJsonValue &todo : ordered)
        QVERIFY(input.contains(todo));
}

void TestNoteRecords::noteById_data()
{
    QTest::addColumn<QByteArray>("notes");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expectedTitle"); // empty: no note found

    // Holds a repeated id, ids stored as numbers and an element that is no object, which the
    // search must step over.
    const QByteArray notes(R"([{"id":"1","title":"first"},{"id":"2","title":"second"},)"
                           R"({"id":"1","title":"duplicate"},{"id":1718000000000,"title":"numeric"},)"
                           R"({"id":42.5,"title":"fraction"},"not a note"])");
    QTest::newRow("text id") << notes << u"2"_s << u"second"_s;
    QTest::newRow("first of duplicates") << notes << u"1"_s << u"first"_s;
    // The number has to be turned into plain digits for the comparison; an exponent form such as
    // 1.718e+12 would not match.
    QTest::newRow("numeric id as decimal text") << notes << u"1718000000000"_s << u"numeric"_s;
    QTest::newRow("fractional id") << notes << u"42.5"_s << u"fraction"_s;
    QTest::newRow("unknown id") << notes << u"3"_s << QString();
    QTest::newRow("empty id, no note with an empty id")
        << QByteArray(R"([{"id":"1","title":"first"}])") << QString() << QString();
    // An empty id is an ordinary value to look for: it finds a note that stores one, but the row
    // above shows that it doesn't match just any note.
    QTest::newRow("empty id, note with an empty id")
        << QByteArray(R"([{"id":"1","title":"first"},{"id":"","title":"blank id"}])") << QString() << u"blank id"_s;
    QTest::newRow("no notes") << QByteArray("[]") << u"1"_s << QString();
}

void TestNoteRecords::noteById()
{
    QFETCH(QByteArray, notes);
    QFETCH(QString, id);
    QFETCH(QString, expectedTitle);

    const QJsonArray records = array(notes);
    const QJsonObject note = NoteRecords::noteById(records, id);
    const qsizetype index = NoteRecords::noteIndexById(records, id);
    // An empty title stands for "not found", so no note in the rows may have an empty title. The
    // lookup reports that case as an empty object and the index as -1.
    if (expectedTitle.isEmpty()) {
        QCOMPARE(note, QJsonObject());
        QCOMPARE(index, -1);
    } else {
        QCOMPARE(note.value(u"title"_s).toString(), expectedTitle);
        // Both lookups must settle on the same record, also with duplicates.
        QCOMPARE(records.at(index).toObject(), note);
    }
}

void TestNoteRecords::isBlankTodo_data()
{
    QTest::addColumn<QByteArray>("todo");
    QTest::addColumn<bool>("blank");

    QTest::newRow("empty text") << QByteArray(R"({"text":""})") << true;
    QTest::newRow("missing text") << QByteArray(R"({"id":"1"})") << true;
    QTest::newRow("spaces") << QByteArray(R"({"text":"   "})") << true;
    QTest::newRow("tabs and newlines") << QByteArray(R"({"text":"\t\n\t"})") << true;
    // No raw literal here: the compiler turns the escape into UTF-8 bytes, so the parser sees the
    // character itself.
    QTest::newRow("ideographic space") << QByteArray("{\"text\":\"\u3000\u3000\"}") << true;
    // The doubled backslash leaves an escape for the JSON parser, as JSON does not allow a bare
    // tab inside a string.
    QTest::newRow("mixed white space") << QByteArray("{\"text\":\" \\t\u3000 \"}") << true;
    QTest::newRow("word") << QByteArray(R"({"text":"买菜"})") << false;
    QTest::newRow("padded word") << QByteArray("{\"text\":\"\u3000 a \\t\"}") << false;
    QTest::newRow("zero") << QByteArray(R"({"text":"0"})") << false;
}

void TestNoteRecords::isBlankTodo()
{
    QFETCH(QByteArray, todo);
    QFETCH(bool, blank);
    const QJsonDocument document = QJsonDocument::fromJson(todo);
    // A broken literal would parse to an empty object, which has no text and so would pass as
    // blank.
    QVERIFY(document.isObject());
    QCOMPARE(NoteRecords::isBlankTodo(document.object()), blank);
}

void TestNoteRecords::newIdsGrowWithinAMillisecond()
{
    // Records made in a burst must not share ids.
    qint64 previous = 0;
    // Fifty calls can fit into one millisecond, where the clock alone would repeat itself.
    // Requiring each id to exceed the one before proves order and uniqueness together.
    for (int i = 0; i < 50; ++i) {
        bool isNumber = false;
        const qint64 id = NoteRecords::newId().toLongLong(&isNumber);
        QVERIFY(isNumber);
        QVERIFY(id > previous);
        previous = id;
    }
}

// The one rule for the day a window shows, in its two forms.
void TestNoteRecords::displayDay_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shortForm");
    QTest::addColumn<QString>("paddedForm");

    QTest::newRow("stored form") << u"2024-06-01T08:00:00"_s << u"2024/6/1"_s << u"2024/06/01"_s;
    QTest::newRow("two-digit parts") << u"2024-11-23T23:59:59"_s << u"2024/11/23"_s << u"2024/11/23"_s;
    // Converted to a zone east of UTC, 23:30Z would fall on June 2; the day is taken as it is
    // stored.
    QTest::newRow("with a zone, no conversion") << u"2024-06-01T23:30:00Z"_s << u"2024/6/1"_s << u"2024/06/01"_s;
    QTest::newRow("empty") << u""_s << u""_s << u""_s;
    QTest::newRow("not a date") << u"yesterday"_s << u""_s << u""_s;
    // February 30 gives an empty text and does not roll over to March 1.
    QTest::newRow("impossible day") << u"2024-02-30T08:00:00"_s << u""_s << u""_s;
}

void TestNoteRecords::displayDay()
{
    QFETCH(QString, stored);
    QFETCH(QString, shortForm);
    QFETCH(QString, paddedForm);

    QCOMPARE(NoteRecords::displayDay(stored, NoteRecords::DayForm::Short), shortForm);
    QCOMPARE(NoteRecords::displayDay(stored, NoteRecords::DayForm::Padded), paddedForm);
}

// What a stored "priority" reads as, whether it has a colour and which: the scenes, the todo
// rows' counts and the summaries all ask these.
void TestNoteRecords::priorities_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("coloured");
    QTest::addColumn<QColor>("colour");

    const QColor gray(u"#8e8e93"_s);
    QTest::newRow("red") << QJsonValue(u"red"_s) << u"red"_s << true << QColor(u"#ff5f57"_s);
    QTest::newRow("orange") << QJsonValue(u"orange"_s) << u"orange"_s << true << QColor(u"#ffbd2e"_s);
    QTest::newRow("blue") << QJsonValue(u"blue"_s) << u"blue"_s << true << QColor(u"#1d8cf8"_s);
    QTest::newRow("green") << QJsonValue(u"green"_s) << u"green"_s << true << QColor(u"#28c840"_s);
    // Gray is a known value with a display colour, yet it counts as having no colour, just like
    // unknown text.
    QTest::newRow("gray") << QJsonValue(u"gray"_s) << u"gray"_s << false << gray;
    QTest::newRow("none") << QJsonValue(u"none"_s) << u"none"_s << false << gray;
    // Unknown text is passed on as it is, so reading a record does not lose it; merely its colour
    // falls back to gray.
    QTest::newRow("unknown text kept") << QJsonValue(u"purple"_s) << u"purple"_s << false << gray;
    QTest::newRow("case differs") << QJsonValue(u"Red"_s) << u"Red"_s << false << gray;
    QTest::newRow("empty text") << QJsonValue(u""_s) << u""_s << false << gray;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << u"gray"_s << false << gray;
    QTest::newRow("null") << QJsonValue() << u"gray"_s << false << gray;
    QTest::newRow("number") << QJsonValue(3) << u"gray"_s << false << gray;
}

void TestNoteRecords::priorities()
{
    QFETCH(QJsonValue, stored);
    QFETCH(QString, value);
    QFETCH(bool, coloured);
    QFETCH(QColor, colour);

    QJsonObject todo {{u"id"_s, u"1"_s}, {u"text"_s, u"a"_s}};
    if (!stored.isUndefined())
        todo.insert(u"priority"_s, stored);
    QCOMPARE(NoteRecords::todoEntry(todo).value(u"priority"_s).toString(), value);
    QCOMPARE(Priorities::valueOf(stored), value);
    // Asked with the value as read, not as stored: for a stored 3 that is "gray".
    QCOMPARE(Priorities::hasColour(value), coloured);
    QCOMPARE(Priorities::colourOf(value), colour);

    const PriorityPalette palette;
    QCOMPARE(palette.hasColor(value), coloured);
    QCOMPARE(palette.colorOf(value), colour);
    // The tint is the same colour at 8 percent opacity. A value without a colour gets full
    // transparency instead of a faint gray.
    QColor tint = colour;
    tint.setAlphaF(0.08f);
    QCOMPARE(palette.tintOf(value, 0.08), coloured ? tint : QColor(Qt::transparent));
}

void TestNoteRecords::priorityPaletteIsInMenuOrder()
{
    const PriorityPalette palette;
    QStringList values;
    QStringList names;
    for (const QVariant &entry : palette.entries()) {
        const QVariantMap map = entry.toMap();
        values.append(map.value(u"value"_s).toString());
        names.append(map.value(u"name"_s).toString());
        QCOMPARE(map.value(u"color"_s).value<QColor>(), Priorities::colourOf(values.constLast()));
    }
    // The order is part of the check. "none" is not offered, though it is accepted when read from
    // a record.
    QCOMPARE(values, (QStringList {u"red"_s, u"orange"_s, u"blue"_s, u"green"_s, u"gray"_s}));
    QCOMPARE(names, (QStringList {u"红色"_s, u"橙色"_s, u"蓝色"_s, u"绿色"_s, u"灰色"_s}));
}

QUILLET_TEST_GUILESS_MAIN(TestNoteRecords)
#include "tst_noterecords.moc"
