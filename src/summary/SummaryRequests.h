#pragma once

#include "telemetry/UsageEvents.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

// The summary entry points: each reports its usage event, builds its text from the notes and
// the templates in the settings, and hands the text on. They return the message for the user.
class SummaryRequests final
{
public:
    using UsageEventCallback = std::function<void(const UsageEvent &event)>;
    // Delivers a prompt and returns the message for the user (AssistantHandOff::sendPromptToUosAi).
    using PromptSender = std::function<QString(const QString &prompt)>;

    SummaryRequests(UsageEventCallback trackEvent, PromptSender sendPrompt);

    // One note's text, from the main window ("note_ai_summary_clicked", source "main_window").
    QString summarizeNote(const QJsonArray &notes, const QJsonObject &settings, const QString &noteId) const;
    // One note's text, from its note window ("desktop_ai_summary_clicked", source "desktop_note").
    QString summarizeToday(const QJsonArray &notes, const QJsonObject &settings, const QString &noteId) const;
    // One note's text; "未找到待办窗口" and no event when the note does not exist.
    QString summarizeNoteForSource(const QJsonArray &notes,
                                   const QJsonObject &settings,
                                   const QString &noteId,
                                   const QString &eventName,
                                   const QString &source) const;
    // The week's text, or the month's for the scope "month" exactly.
    QString summarizeNotesRange(const QJsonArray &notes,
                                const QJsonObject &settings,
                                const QString &scope,
                                const QDateTime &now) const;
    // The week and month sections in one text.
    QString summarizeAllNotes(const QJsonArray &notes, const QJsonObject &settings, const QDateTime &now) const;

private:
    void track(const QString &eventName, const QJsonObject &properties) const;

    UsageEventCallback m_trackEvent;
    PromptSender m_sendPrompt;
};
