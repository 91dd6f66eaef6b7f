#pragma once

#include "SummaryTemplates.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The plain texts handed to the AI assistant: a template followed by data drawn from the notes.
// Lines are joined with one line feed and the text has none at its end. Blank todos are left
// out of every list and count; dates are written as yyyy-MM-dd HH:mm:ss in the zone they were
// stored with, or "未知时间" when they are no ISO 8601 date-time. What the user wrote cannot pass
// for a line of the text's own: a title stays on one line, and a todo's further lines are
// indented deeper than any heading or item.
namespace SummaryTexts {

// The note template and one note's data (buildNoteSummaryText).
QString buildNoteSummaryText(const QJsonObject &note, const SummaryTemplates::Texts &templates);
// The notes whose time falls in the current week (Monday to Sunday) or, for the scope "month"
// exactly, the current month; `now` gives today (buildRangeSummaryText).
QString buildRangeSummaryText(const QJsonArray &notes,
                              const QString &scope,
                              const SummaryTemplates::Texts &templates,
                              const QDateTime &now);
// A week section and a month section, each with the notes changed since its start
// (buildAllNotesSummaryText).
QString
buildAllNotesSummaryText(const QJsonArray &notes, const SummaryTemplates::Texts &templates, const QDateTime &now);

} // namespace SummaryTexts
