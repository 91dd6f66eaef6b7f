/*
 * Builds the session events and passes reported events on. report() first announces an event by
 * signal and then hands it to the sink, provided one is set and the filter lets the event through.
 * Listeners of the signal therefore also see events that never reach the queue.
 */
#include "UsageEvents.h"

#include <QSet>

bool isTelemetryEventAllowed(const QString &eventName, const QString &eventType)
{
    static const QSet<QString> allowedNames {
        QStringLiteral("app_start"),
        QStringLiteral("app_exit"),
        QStringLiteral("session_heartbeat"),
        QStringLiteral("feedback_submitted"),
        QStringLiteral("note_ai_summary_clicked"),
        QStringLiteral("desktop_ai_summary_clicked"),
        QStringLiteral("calendar_sync"),
        QStringLiteral("ai_summary_week"),
        QStringLiteral("ai_summary_month"),
        QStringLiteral("note_window_layer_changed"),
    };
    return allowedNames.contains(eventName) || eventType == UsageEventType::Feedback
        || eventType == UsageEventType::Error;
}

UsageEvent appStartEvent(int noteCount, const QString &theme, const QString &wallpaperMode)
{
    return {QStringLiteral("app_start"),
            UsageEventType::AppStart,
            QStringLiteral("app"),
            {{QStringLiteral("noteCount"), noteCount},
             {QStringLiteral("theme"), theme},
             {QStringLiteral("wallpaperMode"), wallpaperMode}},
            0.0};
}

UsageEvent sessionHeartbeatEvent(int visibleNoteWindows, bool mainWindowVisible, double sessionSeconds)
{
    // The session length travels in durationSeconds, not among the properties.
    return {QStringLiteral("session_heartbeat"),
            UsageEventType::Heartbeat,
            QStringLiteral("app"),
            {{QStringLiteral("visibleNoteWindows"), visibleNoteWindows},
             {QStringLiteral("mainWindowVisible"), mainWindowVisible}},
            sessionSeconds};
}

UsageEvent appExitEvent(double sessionSeconds)
{
    return {QStringLiteral("app_exit"), UsageEventType::AppExit, QStringLiteral("app"), {}, sessionSeconds};
}

void UsageEventHook::report(const UsageEvent &event)
{
    Q_EMIT reported(event.name, event.type, event.module, event.properties, event.durationSeconds);
    // Calling an empty std::function throws, so the sink is checked first.
    if (!m_sink || !isTelemetryEventAllowed(event.name, event.type))
        return;
    m_sink(event);
}
