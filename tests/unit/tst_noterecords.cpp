#include "TestMain.h"
#include "records/NoteRecords.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonArray array(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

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
};

void TestNoteRecords::init()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestNoteRecords::displayOrderedTodos_data()
{
    QTest::addColumn<QByteArray>("todos");
    QTest::addColumn<QStringList>("expectedIds");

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

    const QByteArray notes(R"([{"id":"1","title":"first"},{"id":"2","title":"second"},)"
                           R"({"id":"1","title":"duplicate"},{"id":1718000000000,"title":"numeric"},)"
                           R"({"id":42.5,"title":"fraction"},"not a note"])");
    QTest::newRow("text id") << notes << u"2"_s << u"second"_s;
    QTest::newRow("first of duplicates") << notes << u"1"_s << u"first"_s;
    QTest::newRow("numeric id as decimal text") << notes << u"1718000000000"_s << u"numeric"_s;
    QTest::newRow("fractional id") << notes << u"42.5"_s << u"fraction"_s;
    QTest::newRow("unknown id") << notes << u"3"_s << QString();
    QTest::newRow("empty id, no note with an empty id")
        << QByteArray(R"([{"id":"1","title":"first"}])") << QString() << QString();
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
    if (expectedTitle.isEmpty()) {
        QCOMPARE(note, QJsonObject());
        QCOMPARE(index, -1);
    } else {
        QCOMPARE(note.value(u"title"_s).toString(), expectedTitle);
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
    QTest::newRow("ideographic space") << QByteArray("{\"text\":\"\u3000\u3000\"}") << true;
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
    QVERIFY(document.isObject());
    QCOMPARE(NoteRecords::isBlankTodo(document.object()), blank);
}

void TestNoteRecords::newIdsGrowWithinAMillisecond()
{
    // Records made in a burst must not share ids.
    qint64 previous = 0;
    for (int i = 0; i < 50; ++i) {
        bool isNumber = false;
        const qint64 id = NoteRecords::newId().toLongLong(&isNumber);
        QVERIFY(isNumber);
        QVERIFY(id > previous);
        previous = id;
    }
}

QUILLET_TEST_GUILESS_MAIN(TestNoteRecords)
#include "tst_noterecords.moc"
