/*
 * Checks how ScheduleTypeList turns JSON into schedule types and which of them it prefers. Each
 * _data slot fills a table that Qt Test feeds row by row to the slot of the same name, which
 * fetches the columns, makes one call and compares. Together the rows fix the rules: read()
 * gathers nested types in document order, and preferredTypeId() drops unusable types, then ranks
 * by privilege above 0, then by name, then by position.
 */
#include "TestMain.h"
#include "calendar/ScheduleTypeList.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using TypeList = QList<CalendarScheduleType>;
// Test table columns are stored by metatype, which addColumn<TypeList> and QFETCH look up.
Q_DECLARE_METATYPE(TypeList)

namespace {

// The defaults describe a live type with privilege 1. Rows whose JSON has no privilege must pass 0
// here, because that is what read() yields for a missing one.
CalendarScheduleType type(const QString &id, const QString &name, int privilege = 1, int isDeleted = 0)
{
    return {id, name, privilege, isDeleted};
}

} // namespace

class TestCalendarTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void read_data();
    void read();
    void readInvalid_data();
    void readInvalid();
    void preferredTypeId_data();
    void preferredTypeId();
};

void TestCalendarTypes::init()
{
    // The pattern lasts for one test function only, so it is set again before each. It makes even
    // a row with the right result fail if the code logs a warning.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestCalendarTypes::read_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<TypeList>("types");

    const QByteArray two = R"([{"typeID":"a","displayName":"工作","privilege":1,"isDeleted":0},
                               {"typeID":"b","displayName":"其他","privilege":7,"isDeleted":1}])";
    const TypeList twoTypes = {type(u"a"_s, u"工作"_s, 1), type(u"b"_s, u"其他"_s, 7, 1)};
    QTest::newRow("bare array") << two << twoTypes;
    // The + binds tighter than <<, so the wrapper is joined into one document before it goes into
    // the row.
    QTest::newRow("wrapped as the server sends it") << R"({"scheduleType":)" + two + "}" << twoTypes;
    // The groups carry a name but no typeID, so they are searched without becoming types. The
    // first item has no isDeleted, which must read as 0 to match twoTypes.
    QTest::newRow("nested groups") << R"({"groups":[{"name":"g1","items":[{"typeID":"a","displayName":"工作",
                                        "privilege":1}]},{"name":"g2","items":{"inner":[{"typeID":"b",
                                        "displayName":"其他","privilege":7,"isDeleted":1}]}}]})"_ba
                                   << twoTypes;
    QTest::newRow("a type holding types comes first")
        << R"([{"typeID":"outer","typeName":"Outer","children":[{"typeID":"inner","typeName":"Inner"}]}])"_ba
        << TypeList {type(u"outer"_s, u"Outer"_s, 0), type(u"inner"_s, u"Inner"_s, 0)};
    QTest::newRow("numeric id") << R"([{"typeID":3,"displayName":"工作"}])"_ba << TypeList {type(u"3"_s, u"工作"_s, 0)};
    // An empty displayName counts as missing, and typeDisplayName is tried before typeName: "工作"
    // wins over "Work".
    QTest::newRow("display name falls back to typeDisplayName")
        << R"([{"typeID":"a","displayName":"","typeDisplayName":"工作","typeName":"Work"}])"_ba
        << TypeList {type(u"a"_s, u"工作"_s, 0)};
    QTest::newRow("display name falls back to typeName")
        << R"([{"typeID":"a","typeName":"Work"}])"_ba << TypeList {type(u"a"_s, u"Work"_s, 0)};
    // Values of another JSON type are not converted: the string "7" gives 0 rather than 7, and
    // true gives 0 rather than 1.
    QTest::newRow("privilege and isDeleted not numbers")
        << R"([{"typeID":"a","displayName":"工作","privilege":"7","isDeleted":true}])"_ba
        << TypeList {type(u"a"_s, u"工作"_s, 0, 0)};
    QTest::newRow("negative privilege kept")
        << R"([{"typeID":"a","displayName":"x","privilege":-1}])"_ba << TypeList {type(u"a"_s, u"x"_s, -1)};
    // Nothing usable in well-formed JSON is an empty list without an error, since read() below
    // also checks that the error stays empty.
    QTest::newRow("objects without id skipped")
        << R"({"scheduleType":[{"typeID":"","displayName":"x"},{"displayName":"y"},"text",4,null]})"_ba << TypeList {};
    // The inner object has a privilege but no typeID, so the search passes through it and the list
    // keeps one entry.
    QTest::newRow("colour object is not a type") << R"([{"typeID":"a","displayName":"工作","privilege":1,
                "TypeColor":{"colorID":"c","colorCode":"#ff5e97","privilege":1}}])"_ba
                                                 << TypeList {type(u"a"_s, u"工作"_s, 1)};
    QTest::newRow("empty object") << "{}"_ba << TypeList {};
}

void TestCalendarTypes::read()
{
    QFETCH(QByteArray, json);
    QFETCH(TypeList, types);

    QString error;
    QCOMPARE(ScheduleTypeList::read(json, &error), types);
    QCOMPARE(error, QString());
}

void TestCalendarTypes::readInvalid_data()
{
    QTest::addColumn<QByteArray>("json");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << "scheduleType"_ba;
    // The type had already begun when the text ends, yet no partial entry may come back.
    QTest::newRow("cut short") << R"({"scheduleType":[{"typeID":"a")"_ba;
}

void TestCalendarTypes::readInvalid()
{
    QFETCH(QByteArray, json);

    QString error;
    QCOMPARE(ScheduleTypeList::read(json, &error), TypeList());
    // The list is empty here as it is for "{}", so the error text alone tells a failed parse from
    // a document without types.
    QVERIFY(!error.isEmpty());
}

void TestCalendarTypes::preferredTypeId_data()
{
    QTest::addColumn<TypeList>("types");
    QTest::addColumn<QString>("typeId");

    const CalendarScheduleType festival = type(u"fest"_s, u"节假日"_s, 0);
    QTest::newRow("工作 although it comes second")
        << TypeList {type(u"o"_s, u"其他"_s), type(u"w"_s, u"工作"_s)} << u"w"_s;
    // "l" is the first usable type, but the name 其他 ranks above position.
    QTest::newRow("deleted 工作 gives 其他")
        << TypeList {type(u"l"_s, u"生活"_s), type(u"w"_s, u"工作"_s, 1, 1), type(u"o"_s, u"其他"_s)} << u"o"_s;
    // The size of a privilege above 0 does not rank: "l" with 1 comes before "m" with 7 and wins.
    QTest::newRow("deleted 工作 and no 其他 gives the first usable")
        << TypeList {type(u"w"_s, u"工作"_s, 1, 1), type(u"l"_s, u"生活"_s), type(u"m"_s, u"Mine"_s, 7)} << u"l"_s;
    QTest::newRow("negative privilege never chosen")
        << TypeList {type(u"w"_s, u"工作"_s, -1), type(u"l"_s, u"生活"_s)} << u"l"_s;
    // Privilege 0 is a last resort, not an exclusion as a negative one is.
    QTest::newRow("only type, privilege 0") << TypeList {type(u"w"_s, u"工作"_s, 0)} << u"w"_s;
    QTest::newRow("empty id never chosen") << TypeList {type(QString(), u"工作"_s), type(u"o"_s, u"其他"_s)} << u"o"_s;
    QTest::newRow("Chinese desktop, festival first")
        << TypeList {festival, type(u"w"_s, u"工作"_s), type(u"l"_s, u"生活"_s), type(u"o"_s, u"其他"_s)} << u"w"_s;
    // "w" is also the first type with a privilege above 0, so this row holds whether or not the
    // English name is recognised.
    QTest::newRow("English desktop, festival first")
        << TypeList {festival, type(u"w"_s, u"Work"_s), type(u"l"_s, u"Life"_s), type(u"o"_s, u"Other"_s)} << u"w"_s;
    // The festival type is passed over for its privilege 0 and "w" as deleted. "Other" gets no
    // preference as 其他 would, so the first one left, "l", wins.
    QTest::newRow("English desktop, Work deleted")
        << TypeList {festival, type(u"w"_s, u"Work"_s, 1, 1), type(u"l"_s, u"Life"_s), type(u"o"_s, u"Other"_s)}
        << u"l"_s;
    QTest::newRow("privilege 0 named 工作 loses to a privileged 其他")
        << TypeList {type(u"w0"_s, u"工作"_s, 0), type(u"o"_s, u"其他"_s)} << u"o"_s;
    QTest::newRow("privilege 0 named 工作 loses to any privileged type")
        << TypeList {type(u"w0"_s, u"工作"_s, 0), type(u"m"_s, u"Mine"_s, 7)} << u"m"_s;
    // With no privilege above 0 in the list, the name decides again and beats the festival type's
    // first place.
    QTest::newRow("only privilege 0 types: the names still count")
        << TypeList {festival, type(u"w0"_s, u"工作"_s, 0)} << u"w0"_s;
    QTest::newRow("only the festival type") << TypeList {festival} << u"fest"_s;
    QTest::newRow("all deleted") << TypeList {type(u"w"_s, u"工作"_s, 1, 1)} << QString();
    QTest::newRow("none") << TypeList {} << QString();
}

void TestCalendarTypes::preferredTypeId()
{
    QFETCH(TypeList, types);
    QFETCH(QString, typeId);

    QCOMPARE(ScheduleTypeList::preferredTypeId(types), typeId);
}

QUILLET_TEST_GUILESS_MAIN(TestCalendarTypes)
#include "tst_calendar_types.moc"
