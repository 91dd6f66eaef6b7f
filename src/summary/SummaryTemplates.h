#pragma once

#include <QJsonObject>
#include <QLatin1String>
#include <QString>
#include <QStringList>

// The prompts that open every summary text, one per scope, kept in the settings object.
// Any scope other than "week" and "month" (matched exactly) is the note scope.
namespace SummaryTemplates {

inline constexpr QLatin1String NoteScope("note");
inline constexpr QLatin1String WeekScope("week");
inline constexpr QLatin1String MonthScope("month");

// The template of each scope as the summary texts use them.
struct Texts
{
    QString note;
    QString week;
    QString month;
};

// The settings key of the scope's template (summaryTemplateKey).
QString key(const QString &scope);
// The built-in template of the scope (defaultSummaryTemplate).
QString defaultText(const QString &scope);
// The built-in template of earlier versions, only recognised when settings are loaded.
QString legacyDefaultText(const QString &scope);

// The stored template when it is a JSON string (even an empty one), else the default.
QString text(const QJsonObject &settings, const QString &scope);
// The three templates as `text` reads them.
Texts texts(const QJsonObject &settings);

// Stores `text` unchanged, or the scope's default when `text` is blank.
void store(QJsonObject &settings, const QString &scope, const QString &text);
// Stores the scope's default; the key stays in the settings.
void reset(QJsonObject &settings, const QString &scope);

// Replaces stored templates that equal an earlier version's default (ignoring surrounding
// white space) with today's default. Returns the keys replaced: when it is not empty the
// settings file has to be written once and the change announced.
QStringList migrateLegacy(QJsonObject &settings);

} // namespace SummaryTemplates
