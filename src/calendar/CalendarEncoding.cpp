#include "CalendarEncoding.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace {

// RFC 5545 limits a physical line to 75 octets, not counting its line break.
constexpr qsizetype MaxLineOctets = 75;

// Octets of the character starting at `index` in UTF-8, and the UTF-16 units it takes.
std::pair<qsizetype, qsizetype> characterAt(const QString &text, qsizetype index)
{
    const char16_t unit = text.at(index).unicode();
    // A surrogate pair is two UTF-16 units but one character of four octets, so both units must
    // move together. An unpaired surrogate falls through to the last return and counts as three.
    if (QChar::isHighSurrogate(unit) && index + 1 < text.size() && text.at(index + 1).isLowSurrogate())
        return {4, 2};
    if (unit < 0x80)
        return {1, 1};
    if (unit < 0x800)
        return {2, 1};
    return {3, 1};
}

QDate dateFromMatch(const QString &title, const QRegularExpression &pattern)
{
    const QRegularExpressionMatch match = pattern.match(title);
    // A missing match and an impossible date such as 2025/13/40 both come out as an invalid QDate,
    // so the caller needs a single check.
    if (!match.hasMatch())
        return {};
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

} // namespace

namespace CalendarEncoding {

QString todoSyncHash(const QString &noteId, const QString &todoId, const QString &text, QDate date)
{
    const QString content = QStringList {noteId, todoId, text, date.toString(u"yyyy-MM-dd"_s)}.join(u'|');
    return QString::fromLatin1(QCryptographicHash::hash(content.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString newScheduleId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString escapeIcsText(const QString &text)
{
    QString escaped = text;
    // Backslashes go first: run later, this step would also double the ones that the other
    // replacements insert before commas, semicolons and "n".
    escaped.replace(u'\\', u"\\\\"_s);
    escaped.replace(u'\n', u"\\n"_s);
    // A TEXT value may hold no control character but the tab; the line feeds are escaped above.
    escaped.removeIf([](QChar character) {
        const char16_t unit = character.unicode();
        return (unit < 0x20 && unit != u'\t') || unit == 0x7f;
    });
    escaped.replace(u',', u"\\,"_s);
    escaped.replace(u';', u"\\;"_s);
    return escaped;
}

QString foldIcsLine(const QString &line)
{
    QString folded;
    folded.reserve(line.size() + line.size() / 20);
    qsizetype lineOctets = 0;
    for (qsizetype index = 0; index < line.size();) {
        const auto [octets, units] = characterAt(line, index);
        // With three-octet characters, 25 fill a line exactly (75); the 26th would make 78 and
        // opens a continuation. That one starts at 1 for its leading space, so it holds 24 of them
        // (73).
        if (lineOctets + octets > MaxLineOctets) {
            folded += u"\r\n "_s;
            lineOctets = 1;
        }
        folded += QStringView(line).mid(index, units);
        lineOctets += octets;
        index += units;
    }
    return folded;
}

QString buildScheduleIcs(
    const QString &eventId, const QString &summary, const QString &description, QDate date, const QDateTime &stamp)
{
    const QString stampText = stamp.toUTC().toString(u"yyyyMMdd'T'hhmmss'Z'"_s);
    const QStringList lines = {
        u"BEGIN:VCALENDAR"_s,
        u"PRODID:-//Quillet Todo//quillet-todo//CN"_s,
        u"VERSION:2.0"_s,
        u"BEGIN:VEVENT"_s,
        u"DTSTAMP:"_s + stampText,
        u"CREATED:"_s + stampText,
        u"UID:"_s + eventId,
        u"LAST-MODIFIED:"_s + stampText,
        u"SUMMARY:"_s + escapeIcsText(summary),
        u"DESCRIPTION:"_s + escapeIcsText(description),
        u"DTSTART;VALUE=DATE:"_s + date.toString(u"yyyyMMdd"_s),
        u"DTEND;VALUE=DATE:"_s + date.addDays(1).toString(u"yyyyMMdd"_s),
        u"TRANSP:OPAQUE"_s,
        u"END:VEVENT"_s,
        u"END:VCALENDAR"_s,
    };
    QString ics;
    for (const QString &line : lines)
        ics += foldIcsLine(line) + u"\r\n"_s;
    return ics;
}

QString scheduleRequest(const QString &ics, const QString &eventId, const QString &typeId)
{
    const QJsonObject request {{u"schedule"_s, ics}, {u"scheduleID"_s, eventId}, {u"type"_s, typeId}};
    return QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
}

QDate noteSyncDate(const QJsonObject &note, QDate today)
{
    static const QRegularExpression numericDate(u"(\\d{4})[/-](\\d{1,2})[/-](\\d{1,2})"_s);
    static const QRegularExpression chineseDate(u"(\\d{4})年\\s*(\\d{1,2})月\\s*(\\d{1,2})日"_s);

    const QString title = note.value("title"_L1).toString();
    // Just the first match of each pattern is tried, the numeric form before the Chinese one; an
    // impossible date there moves the search on instead of ending it.
    for (const QRegularExpression *pattern : {&numericDate, &chineseDate}) {
        const QDate date = dateFromMatch(title, *pattern);
        if (date.isValid())
            return date;
    }
    const QString created = note.value("createdDate"_L1).toString();
    const QDateTime createdAt = QDateTime::fromString(created, Qt::ISODate);
    if (createdAt.isValid())
        return createdAt.date();
    // When the full text is no ISO date and time, its first ten characters may still hold a
    // readable day.
    const QDate createdDay = QDate::fromString(created.left(10), Qt::ISODate);
    if (createdDay.isValid())
        return createdDay;
    return today;
}

} // namespace CalendarEncoding
