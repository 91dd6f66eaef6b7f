/*
 * Pins the exact text that the CalendarEncoding functions produce: the sync hash, the schedule id,
 * ICS escaping and folding, the whole event document, the request JSON and the date read from a
 * note. Most checks are pairs, where a `_data` slot fills a table and the slot of the same name
 * runs once per row. Expected values are written out as literals, apart from a few built with the
 * small helpers below, so a change in the output format shows up as a failing comparison. No
 * calendar or bus is involved, and the tests share no state, so they can run in any order.
 */
#include "TestMain.h"
#include "calendar/CalendarEncoding.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace CalendarEncoding;

namespace {

// Fixed so that the document and the request can be compared as whole texts; newScheduleId() gives
// a different id on each call.
const QString EventId = u"0f8fad5b-d9cb-469f-a165-70867728950e"_s;

// The digits 0 to 9 over and over, `length` characters long.
QString digits(qsizetype length)
{
    QString text;
    // The character at index i is i % 10, so digits(76) ends in the digit for index 75, a 5. The
    // fold rows below rely on this to show where a line was cut.
    for (qsizetype i = 0; i < length; ++i)
        text += QChar(char16_t(u'0' + i % 10));
    return text;
}

// Wraps the lines of one event in the fixed start and end of the document. An entry may hold a
// line break of its own, as the folded SUMMARY does in one row.
QString calendarText(const QStringList &eventLines)
{
    const QStringList head
        = {u"BEGIN:VCALENDAR"_s, u"PRODID:-//Quillet Todo//quillet-todo//CN"_s, u"VERSION:2.0"_s, u"BEGIN:VEVENT"_s};
    const QStringList tail = {u"TRANSP:OPAQUE"_s, u"END:VEVENT"_s, u"END:VCALENDAR"_s};
    // join() puts CRLF only between the lines, so the last line gets its ending separately.
    // Without it the comparison would miss the break after END:VCALENDAR.
    return (head + eventLines + tail).join(u"\r\n"_s) + u"\r\n"_s;
}

} // namespace

class TestCalendarEncoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void todoSyncHash_data();
    void todoSyncHash();
    void hashIgnoresNothingItCovers();
    void newScheduleId();
    void escapeIcsText_data();
    void escapeIcsText();
    void foldIcsLine_data();
    void foldIcsLine();
    void buildScheduleIcs_data();
    void buildScheduleIcs();
    void scheduleRequest();
    void noteSyncDate_data();
    void noteSyncDate();
};

void TestCalendarEncoding::init()
{
    // Set in init() because the effect of failOnWarning() lasts for one test function only; a call
    // in initTestCase() would not cover the tests.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestCalendarEncoding::todoSyncHash_data()
{
    QTest::addColumn<QString>("noteId");
    QTest::addColumn<QString>("todoId");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("hash");

    // SHA-1 of the joined text, worked out independently.
    QTest::newRow("Chinese text") << u"1718000000000"_s << u"1718000000001"_s << u"买牛奶"_s << QDate(2025, 6, 9)
                                  << u"b21b2185fdc712413e3a4a523e225f1e1c2f0370"_s;
    // Differs from the row above only in the date, which shows that the day is part of the hash.
    QTest::newRow("next day") << u"1718000000000"_s << u"1718000000001"_s << u"买牛奶"_s << QDate(2025, 6, 10)
                              << u"6d88cbbd0acde88249d7e94901e5e84541152839"_s;
    QTest::newRow("bar in the text") << u"1"_s << u"2"_s << u"a|b"_s << QDate(2025, 1, 31)
                                     << u"fbca798fea21fe54f562378b71f8f468a7d88905"_s;
    // Null strings are hashed like any other text and not turned down.
    QTest::newRow("empty ids and text") << QString() << QString() << QString() << QDate(2025, 6, 9)
                                        << u"1e1c001daae38f54d51af2fec168438251679c86"_s;
}

void TestCalendarEncoding::todoSyncHash()
{
    QFETCH(QString, noteId);
    QFETCH(QString, todoId);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QString, hash);

    // The qualified name is needed: inside this class the plain name finds the test slot, which
    // hides the function from the using directive.
    QCOMPARE(CalendarEncoding::todoSyncHash(noteId, todoId, text, date), hash);
}

void TestCalendarEncoding::hashIgnoresNothingItCovers()
{
    const QDate day(2025, 6, 9);
    const QString base = CalendarEncoding::todoSyncHash(u"1"_s, u"2"_s, u"text"_s, day);
    QCOMPARE(base, CalendarEncoding::todoSyncHash(u"1"_s, u"2"_s, u"text"_s, day));
    QVERIFY(base != CalendarEncoding::todoSyncHash(u"9"_s, u"2"_s, u"text"_s, day));
    QVERIFY(base != CalendarEncoding::todoSyncHash(u"1"_s, u"9"_s, u"text"_s, day));
    QVERIFY(base != CalendarEncoding::todoSyncHash(u"1"_s, u"2"_s, u"text!"_s, day));
    QVERIFY(base != CalendarEncoding::todoSyncHash(u"1"_s, u"2"_s, u"text"_s, day.addDays(1)));
}

void TestCalendarEncoding::newScheduleId()
{
    // Anchored at both ends and limited to lower case, so an id in braces, as QUuid writes by
    // default, does not match.
    static const QRegularExpression uuid(u"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"_s);
    const QString first = CalendarEncoding::newScheduleId();
    const QString second = CalendarEncoding::newScheduleId();
    QVERIFY2(uuid.match(first).hasMatch(), qPrintable(first));
    QVERIFY2(uuid.match(second).hasMatch(), qPrintable(second));
    QVERIFY(first != second);
}

void TestCalendarEncoding::escapeIcsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");

    QTest::newRow("plain") << u"买牛奶 2 L"_s << u"买牛奶 2 L"_s;
    QTest::newRow("comma") << u"a,b"_s << u"a\\,b"_s;
    QTest::newRow("semicolon") << u"a;b"_s << u"a\\;b"_s;
    // The literals are escaped for C++ as well: the input is a, one backslash, b, and the result
    // holds two backslashes.
    QTest::newRow("backslash") << u"a\\b"_s << u"a\\\\b"_s;
    // The input is a backslash and the letter n, not a line feed. It must become two backslashes
    // and n, since one backslash and n is what a real line feed turns into. Escaping backslashes
    // after line feeds would break the line feed row.
    QTest::newRow("backslash before n stays two characters") << u"a\\nb"_s << u"a\\\\nb"_s;
    QTest::newRow("line feed") << u"a\nb"_s << u"a\\nb"_s;
    QTest::newRow("carriage return dropped") << u"a\rb"_s << u"ab"_s;
    // The carriage return is dropped and the line feed escaped, which leaves one break and not
    // two.
    QTest::newRow("CRLF is one line break") << u"a\r\nb"_s << u"a\\nb"_s;
    QTest::newRow("all together") << u"买菜, 牛奶; 面包\\备注\n第二行\r结束"_s
                                  << u"买菜\\, 牛奶\\; 面包\\\\备注\\n第二行结束"_s;
    // QString keeps its length, so the NUL sits inside the text and does not end it.
    QTest::newRow("NUL dropped") << u"a"_s + QChar(0) + u"b"_s << u"ab"_s;
    QTest::newRow("bell, backspace and escape dropped") << u"a\u0007b\u0008c\u001bd"_s << u"abcd"_s;
    QTest::newRow("vertical tab and form feed dropped") << u"a\u000bb\u000cc"_s << u"abc"_s;
    QTest::newRow("unit separator and delete dropped") << u"a\u001fb\u007fc"_s << u"abc"_s;
    // Tab passes through unchanged, so a filter that drops everything below the space character
    // would be too broad.
    QTest::newRow("tab kept") << u"a\tb"_s << u"a\tb"_s;
    QTest::newRow("control next to a line feed") << u"a\u0001\nb"_s << u"a\\nb"_s;
    QTest::newRow("colon untouched") << u"9:30 开会"_s << u"9:30 开会"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestCalendarEncoding::escapeIcsText()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);

    QCOMPARE(CalendarEncoding::escapeIcsText(text), escaped);
}

void TestCalendarEncoding::foldIcsLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("physicalLines");

    // An empty line still gives one physical line, an empty one, and not an empty list.
    QTest::newRow("empty") << QString() << QStringList {QString()};
    // The limit is 75 octets without the CRLF. This row sits on the limit and the next one is an
    // octet over it, so its last digit moves to a continuation line that starts with a space.
    QTest::newRow("75 octets stay") << digits(75) << QStringList {digits(75)};
    QTest::newRow("76 octets fold") << digits(76) << QStringList {digits(75), u" 5"_s};
    // The first line holds 8 octets of name and 67 digits. The space at the start of a
    // continuation counts too, so the second line holds 74 digits, and 150 - 67 - 74 = 9 are left
    // for the third.
    QTest::newRow("SUMMARY of 150 characters")
        << u"SUMMARY:"_s + digits(150)
        << QStringList {u"SUMMARY:0123456789012345678901234567890123456789012345678901234567890123456"_s,
                        u" 78901234567890123456789012345678901234567890123456789012345678901234567890"_s,
                        u" 123456789"_s};
    // 8 + 22 × 3 = 74 octets; one more character would make 77.
    QTest::newRow("Chinese, three octets each") << u"SUMMARY:"_s + QString(150, u'中')
                                                << QStringList {u"SUMMARY:"_s + QString(22, u'中'),
                                                                u" "_s + QString(24, u'中'),
                                                                u" "_s + QString(24, u'中'),
                                                                u" "_s + QString(24, u'中'),
                                                                u" "_s + QString(24, u'中'),
                                                                u" "_s + QString(24, u'中'),
                                                                u" "_s + QString(8, u'中')};
    // 37 letters take 74 octets and a 38th would make 76, so the cut comes one octet early and 3
    // letters move on.
    QTest::newRow("two-octet letters") << QString(40, u'é')
                                       << QStringList {QString(37, u'é'), u" "_s + QString(3, u'é')};
    // 73 octets of ASCII leave room for no four-octet emoji: the pair moves whole.
    QTest::newRow("emoji not cut") << digits(73) + u"😀😀"_s << QStringList {digits(73), u" 😀😀"_s};
    // 74 + 3 = 77 octets, so the character moves whole although one octet is still free.
    QTest::newRow("Chinese character not cut at the edge")
        << digits(74) + u"中"_s << QStringList {digits(74), u" 中"_s};
}

void TestCalendarEncoding::foldIcsLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, physicalLines);

    const QString folded = CalendarEncoding::foldIcsLine(line);
    // Once this holds, the expected lines equal the folded ones, so the loop below can check
    // either list.
    QCOMPARE(folded.split(u"\r\n"_s), physicalLines);
    for (const QString &physical : physicalLines) {
        // Measured in UTF-8 octets, not in QChars: the 22 Chinese characters after SUMMARY: are 30
        // QChars in all but 74 octets.
        QVERIFY2(physical.toUtf8().size() <= 75, qPrintable(physical));
        // A surrogate pair cut in two would not survive the trip through UTF-8, so this fails if a
        // line ends inside an emoji.
        QCOMPARE(QString::fromUtf8(physical.toUtf8()), physical);
    }
    QString unfolded = folded;
    // Taking out each CRLF with the space after it must give back the input, which shows that
    // folding neither loses nor adds a character.
    QCOMPARE(unfolded.replace(u"\r\n "_s, QString()), line);
}

void TestCalendarEncoding::buildScheduleIcs_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDateTime>("stamp");
    QTest::addColumn<QString>("ics");

    const QDateTime stamp(QDate(2025, 6, 9), QTime(2, 3, 4), Qt::UTC);
    // Shared by all three rows. The result is compared as one text, so the order of these lines
    // matters as much as their values.
    const QStringList stampLines = {u"DTSTAMP:20250609T020304Z"_s,
                                    u"CREATED:20250609T020304Z"_s,
                                    u"UID:"_s + EventId,
                                    u"LAST-MODIFIED:20250609T020304Z"_s};

    // DTEND names the day after the event, since the end of an all-day event is exclusive: 9 June
    // ends on 20250610.
    QTest::newRow("summary with comma, semicolon, backslash, line feed and carriage return")
        << u"买菜, 牛奶; 面包\\备注\n第二行\r结束"_s << u"来自Quillet待办：周报 2025/6/9"_s << QDate(2025, 6, 9)
        << stamp
        << calendarText(stampLines
                        + QStringList {u"SUMMARY:买菜\\, 牛奶\\; 面包\\\\备注\\n第二行结束"_s,
                                       u"DESCRIPTION:来自Quillet待办：周报 2025/6/9"_s,
                                       u"DTSTART;VALUE=DATE:20250609"_s,
                                       u"DTEND;VALUE=DATE:20250610"_s});
    // The summary is already folded here, with its CRLFs inside one list entry. The _s after the
    // last of the adjacent literals applies to the joined text.
    QTest::newRow("summary of 150 characters")
        << digits(150) << u"来自Quillet待办：无标题"_s << QDate(2025, 6, 9) << stamp
        << calendarText(
               stampLines
               + QStringList {u"SUMMARY:0123456789012345678901234567890123456789012345678901234567890123456\r\n"
                              u" 78901234567890123456789012345678901234567890123456789012345678901234567890\r\n"
                              u" 123456789"_s,
                              u"DESCRIPTION:来自Quillet待办：无标题"_s,
                              u"DTSTART;VALUE=DATE:20250609"_s,
                              u"DTEND;VALUE=DATE:20250610"_s});
    // 10:03:04 at eight hours ahead of UTC is 02:03:04 UTC, so the stamp lines are the same as
    // above. The end date must carry over into the next month and year.
    QTest::newRow("last day of the year, stamp given in another zone")
        << u"a"_s << u"b"_s << QDate(2025, 12, 31)
        << QDateTime(QDate(2025, 6, 9), QTime(10, 3, 4), Qt::OffsetFromUTC, 8 * 3600)
        << calendarText(stampLines
                        + QStringList {u"SUMMARY:a"_s,
                                       u"DESCRIPTION:b"_s,
                                       u"DTSTART;VALUE=DATE:20251231"_s,
                                       u"DTEND;VALUE=DATE:20260101"_s});
}

void TestCalendarEncoding::buildScheduleIcs()
{
    QFETCH(QString, summary);
    QFETCH(QString, description);
    QFETCH(QDate, date);
    QFETCH(QDateTime, stamp);
    QFETCH(QString, ics);

    QCOMPARE(CalendarEncoding::buildScheduleIcs(EventId, summary, description, date, stamp), ics);
}

void TestCalendarEncoding::scheduleRequest()
{
    // Compared as text, so the compact form and the key order count too; QJsonObject keeps its
    // keys sorted. JSON escapes the quotes and line breaks of the document once more.
    QCOMPARE(CalendarEncoding::scheduleRequest(u"BEGIN:VCALENDAR\r\nSUMMARY:\"x\"\r\n"_s, EventId, u"type-1"_s),
             u"{\"schedule\":\"BEGIN:VCALENDAR\\r\\nSUMMARY:\\\"x\\\"\\r\\n\",\"scheduleID\":\""_s + EventId
                 + u"\",\"type\":\"type-1\"}"_s);
}

void TestCalendarEncoding::noteSyncDate_data()
{
    QTest::addColumn<QJsonObject>("note");
    QTest::addColumn<QDate>("date");

    // The three sources give different days: titles mostly name 9 June, the creation date is 3
    // June and the fallback is 1 July. The result therefore shows which one was used.
    const QString created = u"2025-06-03T08:00:00"_s;
    const auto note = [&created](const QJsonValue &title) {
        return QJsonObject {{u"title"_s, title}, {u"createdDate"_s, created}};
    };
    QTest::newRow("slashes") << note(u"周报 2025/6/9"_s) << QDate(2025, 6, 9);
    QTest::newRow("dashes, two digits") << note(u"2025-06-09 计划"_s) << QDate(2025, 6, 9);
    QTest::newRow("mixed separators") << note(u"2025/6-9"_s) << QDate(2025, 6, 9);
    QTest::newRow("Chinese") << note(u"2025年6月9日 计划"_s) << QDate(2025, 6, 9);
    QTest::newRow("Chinese with spaces") << note(u"2025年 6月  9日"_s) << QDate(2025, 6, 9);
    QTest::newRow("no such month") << note(u"2025-13-01"_s) << QDate(2025, 6, 3);
    // Has the shape of a date but is no real day, so the title counts as having none and the
    // creation date is used.
    QTest::newRow("30 February") << note(u"2025/2/30"_s) << QDate(2025, 6, 3);
    // The valid second date is not looked at: after the first numeric match fails, the search does
    // not go on in the same form.
    QTest::newRow("only the first match is tried") << note(u"2025/2/30 2025/3/1"_s) << QDate(2025, 6, 3);
    // A failed numeric match still leaves the Chinese form to be tried.
    QTest::newRow("invalid numeric, valid Chinese") << note(u"2025/2/30 2025年3月1日"_s) << QDate(2025, 3, 1);
    // The numeric form wins even when the Chinese one stands first in the title, so the order of
    // the forms decides and not the position.
    QTest::newRow("numeric before Chinese") << note(u"2025年3月1日 2025/6/9"_s) << QDate(2025, 6, 9);
    QTest::newRow("full-width digits are not digits") << note(u"２０２５/６/９"_s) << QDate(2025, 6, 3);
    QTest::newRow("three-digit year") << note(u"202/6/9"_s) << QDate(2025, 6, 3);
    // A JSON number, not text. It must be ignored even though its digits read like a date.
    QTest::newRow("title not a string") << note(20250609) << QDate(2025, 6, 3);
    QTest::newRow("creation date only") << QJsonObject {{u"title"_s, u"周报"_s},
                                                        {u"createdDate"_s, u"2025-06-03T08:00:00"_s}}
                                        << QDate(2025, 6, 3);
    // The day at the start is enough; what follows it need not be a valid time.
    QTest::newRow("creation date with trailing text")
        << QJsonObject {{u"createdDate"_s, u"2025-06-03 junk"_s}} << QDate(2025, 6, 3);
    QTest::newRow("creation date unreadable") << QJsonObject {{u"createdDate"_s, u"yesterday"_s}} << QDate(2025, 7, 1);
    QTest::newRow("nothing") << QJsonObject() << QDate(2025, 7, 1);
}

void TestCalendarEncoding::noteSyncDate()
{
    QFETCH(QJsonObject, note);
    QFETCH(QDate, date);

    // 1 July can only come back when neither the title nor the creation date gives a day.
    QCOMPARE(CalendarEncoding::noteSyncDate(note, QDate(2025, 7, 1)), date);
}

// The .moc include after this carries the meta-object code, which a Q_OBJECT class defined in a
// source file needs in order to link.
QUILLET_TEST_GUILESS_MAIN(TestCalendarEncoding)
#include "tst_calendar_encoding.moc"
