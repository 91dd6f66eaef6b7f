/*
 * Connects the summary logic to the app's stores: each request passes the current notes and
 * settings values to the request object, which builds the prompt and calls back into this class's
 * assistant to deliver it. Template edits are made on a copy of the settings values, from which
 * the changed keys are written back and then committed.
 */
#include "Summaries.h"

#include "SummaryTemplates.h"
#include "store/NotesStore.h"
#include "store/SettingsStore.h"
#include "telemetry/UsageEvents.h"

#include <QDateTime>

// The callbacks hold `usageEvents` by reference and `this` by pointer, so the hook must outlive
// this object and the object must stay at its address.
Summaries::Summaries(NotesStore &notes, SettingsStore &settings, UsageEventHook &usageEvents)
    : m_notes(notes)
    , m_settings(settings)
    , m_requests([&usageEvents](const UsageEvent &event) { usageEvents.report(event); },
                 [this](const QString &prompt) { return m_assistant.sendPromptToUosAi(prompt); })
{ }

QString Summaries::summaryTemplate(const QString &scope) const
{
    return SummaryTemplates::text(m_settings.values(), scope);
}

QString Summaries::defaultSummaryTemplate(const QString &scope)
{
    return SummaryTemplates::defaultText(scope);
}

void Summaries::setSummaryTemplate(const QString &scope, const QString &text)
{
    QJsonObject values = m_settings.values();
    SummaryTemplates::store(values, scope, text);
    // Only this scope's key goes back to the store, read from the copy because a blank text has
    // become the default there.
    const QString key = SummaryTemplates::key(scope);
    m_settings.setValue(key, values.value(key));
    m_settings.commit();
}

void Summaries::resetSummaryTemplate(const QString &scope)
{
    // An empty text counts as blank, so the default itself is written out and the key is kept.
    setSummaryTemplate(scope, QString());
}

void Summaries::migrateLegacySummaryTemplates()
{
    QJsonObject values = m_settings.values();
    const QStringList replaced = SummaryTemplates::migrateLegacy(values);
    for (const QString &key : replaced)
        m_settings.setValue(key, values.value(key));
    // One commit covers up to three replaced keys.
    if (!replaced.isEmpty())
        m_settings.commit();
}

QString Summaries::summarizeNote(const QString &noteId)
{
    return m_requests.summarizeNote(m_notes.notes(), m_settings.values(), noteId);
}

QString Summaries::summarizeToday(const QString &noteId)
{
    return m_requests.summarizeToday(m_notes.notes(), m_settings.values(), noteId);
}

QString Summaries::summarizeNotesRange(const QString &scope)
{
    return m_requests.summarizeNotesRange(m_notes.notes(), m_settings.values(), scope, QDateTime::currentDateTime());
}

QString Summaries::summarizeAllNotes()
{
    return m_requests.summarizeAllNotes(m_notes.notes(), m_settings.values(), QDateTime::currentDateTime());
}

QString Summaries::sendPromptToUosAi(const QString &prompt) const
{
    return m_assistant.sendPromptToUosAi(prompt);
}
