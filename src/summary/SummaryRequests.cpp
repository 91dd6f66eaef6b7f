/*
 * Turns a request for a report into a single prompt, working only from the notes and settings
 * passed in and keeping nothing between calls but the two callbacks. The event goes out before the
 * text is built and sent, so it counts requests, including those the sender then answers with a
 * busy or failure message.
 */
#include "SummaryRequests.h"

#include "SummaryTemplates.h"
#include "SummaryTexts.h"
#include "records/NoteRecords.h"

using namespace Qt::Literals::StringLiterals;

// Both callbacks must hold a callable: they are invoked unchecked, and an empty std::function
// throws when called.
SummaryRequests::SummaryRequests(UsageEventCallback trackEvent, PromptSender sendPrompt)
    : m_trackEvent(std::move(trackEvent))
    , m_sendPrompt(std::move(sendPrompt))
{ }

QString
SummaryRequests::summarizeNote(const QJsonArray &notes, const QJsonObject &settings, const QString &noteId) const
{
    return summarizeNoteForSource(notes, settings, noteId, u"note_ai_summary_clicked"_s, u"main_window"_s);
}

QString
SummaryRequests::summarizeToday(const QJsonArray &notes, const QJsonObject &settings, const QString &noteId) const
{
    return summarizeNoteForSource(notes, settings, noteId, u"desktop_ai_summary_clicked"_s, u"desktop_note"_s);
}

QString SummaryRequests::summarizeNoteForSource(const QJsonArray &notes,
                                                const QJsonObject &settings,
                                                const QString &noteId,
                                                const QString &eventName,
                                                const QString &source) const
{
    const QJsonObject note = NoteRecords::noteById(notes, noteId);
    if (note.isEmpty())
        return u"未找到待办窗口"_s;
    track(eventName, {{u"source"_s, source}, {u"todoCount"_s, note.value(QLatin1String("todos")).toArray().size()}});
    return m_sendPrompt(SummaryTexts::buildNoteSummaryText(note, SummaryTemplates::texts(settings)));
}

QString SummaryRequests::summarizeNotesRange(const QJsonArray &notes,
                                             const QJsonObject &settings,
                                             const QString &scope,
                                             const QDateTime &now) const
{
    // Falls back to week just as buildRangeSummaryText does, so event and text agree; "Month"
    // gives ai_summary_week, with the scope reported as passed.
    const QString eventName = scope == SummaryTemplates::MonthScope ? u"ai_summary_month"_s : u"ai_summary_week"_s;
    track(eventName, {{u"scope"_s, scope}, {u"noteCount"_s, notes.size()}});
    return m_sendPrompt(SummaryTexts::buildRangeSummaryText(notes, scope, SummaryTemplates::texts(settings), now));
}

QString
SummaryRequests::summarizeAllNotes(const QJsonArray &notes, const QJsonObject &settings, const QDateTime &now) const
{
    // Counts the notes passed in, not those listed; one changed today appears under both week and
    // month but counts once.
    track(u"ai_summary_all"_s, {{u"noteCount"_s, notes.size()}});
    return m_sendPrompt(SummaryTexts::buildAllNotesSummaryText(notes, SummaryTemplates::texts(settings), now));
}

void SummaryRequests::track(const QString &eventName, const QJsonObject &properties) const
{
    m_trackEvent({eventName, UsageEventType::FeatureClick, u"summary"_s, properties, 0.0});
}
