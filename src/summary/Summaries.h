#pragma once

#include "AssistantHandOff.h"
#include "SummaryRequests.h"

#include <QString>

class NotesStore;
class SettingsStore;
class UsageEventHook;

// The summaries of the app: the templates kept in the settings and the four ways of asking the
// assistant for a report, over the notes as they are at the moment of asking.
class Summaries final
{
public:
    Summaries(NotesStore &notes, SettingsStore &settings, UsageEventHook &usageEvents);

    // The scope's template; `defaultSummaryTemplate` its built-in text.
    QString summaryTemplate(const QString &scope) const;
    static QString defaultSummaryTemplate(const QString &scope);
    // Stores the scope's template (the default for a blank text), writes settings.json, announces it.
    void setSummaryTemplate(const QString &scope, const QString &text);
    // Puts the scope's built-in template back.
    void resetSummaryTemplate(const QString &scope);
    // Replaces templates of earlier versions by today's; writes and announces only when it did.
    void migrateLegacySummaryTemplates();

    // The entry points; each returns the message for the user.
    QString summarizeNote(const QString &noteId);
    QString summarizeToday(const QString &noteId);
    QString summarizeNotesRange(const QString &scope);
    QString summarizeAllNotes();
    // Hands a prompt to the assistant; returns the message for the user.
    QString sendPromptToUosAi(const QString &prompt) const;

private:
    NotesStore &m_notes;
    SettingsStore &m_settings;
    AssistantHandOff m_assistant;
    SummaryRequests m_requests;
};
