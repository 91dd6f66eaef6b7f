#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class SettingsStore;
class UsageEventHook;

// A setting the user changes: stored, written and announced, then followed by the effects that
// the settings table names for the key, always in the same order, and reported.
class SettingsUpdates final
{
public:
    // What the effects do; the units they reach lie outside the store.
    struct Effects
    {
        // Runs before the write, so that the defaults it sets are written and announced with
        // the theme.
        std::function<void()> applyTheme;
        // Each runs after the write and reads the settings as written.
        std::function<void()> configureTelemetry;
        std::function<void()> refreshWallpaper;
    };

    SettingsUpdates(SettingsStore &settings, UsageEventHook &usageEvents, Effects effects);

    // Stores one setting (any key, any value), writes settings.json, announces it, runs the
    // key's effects and reports "setting_changed".
    void update(const QString &key, const QVariant &value);

private:
    SettingsStore &m_settings;
    UsageEventHook &m_usageEvents;
    Effects m_effects;
};
