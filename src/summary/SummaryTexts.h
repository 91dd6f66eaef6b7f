#pragma once

#include "SummaryTemplates.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The plain texts handed to the AI assistant: a template followed by data drawn from the notes.
// Lines are joined with one line feed and the text has none at its end. Blank todos are left
// out of every list and count.
namespace SummaryTexts {

// "done/counted" over the note's non-blank todos, e.g. 2/5 (todoProgressText).
QString todoProgressText(const QJsonObject &note);
// An ISO 8601 date-time written as yyyy-MM-dd HH:mm:ss in the zone it carries, or
// "未知时间" when it is none (formatSummaryTime).
QString formatSummaryTime(const QJsonValue &value);
// One numbered line per non-blank todo in stored order, or the line saying there are none
// (todoSummaryLines).
QStringList todoSummaryLines(const QJsonObject &note);

// The note template and one note's data.
QString buildNoteSummaryText(const QJsonObject &note, const SummaryTemplates::Texts &templates);
// The notes whose time falls in the current week (Monday to Sunday) or, for the scope "month"
// exactly, the current month; `now` gives today.
QString buildRangeSummaryText(const QJsonArray &notes,
                              const QString &scope,
                              const SummaryTemplates::Texts &templates,
                              const QDateTime &now);
// A week section and a month section, each with the notes changed since its start.
QString
buildAllNotesSummaryText(const QJsonArray &notes, const SummaryTemplates::Texts &templates, const QDateTime &now);

} // namespace SummaryTexts
