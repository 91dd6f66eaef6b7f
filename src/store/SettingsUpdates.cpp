/*
 * Carries one setting change through in a fixed order: into memory, theme effect, write and
 * signal, remaining effects, usage report. The later steps do not depend on the result of
 * commit(), so they follow a failed write too.
 */
#include "SettingsUpdates.h"

#include "SettingsStore.h"
#include "telemetry/UsageEvents.h"

using namespace Qt::Literals::StringLiterals;

SettingsUpdates::SettingsUpdates(SettingsStore &settings, UsageEventHook &usageEvents, Effects effects)
    : m_settings(settings)
    , m_usageEvents(usageEvents)
    , m_effects(std::move(effects))
{ }

void SettingsUpdates::update(const QString &key, const QVariant &value)
{
    const SettingsTable::Effects effects = m_settings.set(key, value);
    if (effects.testFlag(SettingsTable::Effect::AppliesTheme))
        m_effects.applyTheme();
    m_settings.commit();
    if (effects.testFlag(SettingsTable::Effect::ConfiguresTelemetry))
        m_effects.configureTelemetry();
    if (effects.testFlag(SettingsTable::Effect::RefreshesWallpaper))
        m_effects.refreshWallpaper();
    // The report names the key but leaves out its value.
    m_usageEvents.report({u"setting_changed"_s, UsageEventType::FeatureClick, u"settings"_s, {{u"key"_s, key}}, 0});
}
