/*
 * Keeps the stored shadow choice as 0 or 1, with a copy in memory that spares needless writes.
 */
#include "game/core/PerformanceData.h"

#include "game/core/SaveModule.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

namespace Game::Data {

void PerformanceData::LoadData()
{
    Core::Save::SaveModule::SaveInt(kShadowsEnabledKey, 1, false);
    const int stored = eng::SettingsStore::Main().GetInt(kShadowsEnabledKey, -1);
    if (stored != 0 && stored != 1) {
        eng::LogWarning(
            "save", eng::Str("Stored \"", kShadowsEnabledKey, "\" is not 0 or 1; shadows are allowed again"));
        // The value -1 differs from both legal ones, so the call below does not return early and
        // the bad entry is overwritten.
        m_shadowsEnabled = -1;
        SetShadowsEnabledValue(1);
        return;
    }
    m_shadowsEnabled = stored;
}

void PerformanceData::SetShadowsEnabledValue(std::int32_t value)
{
    if (value == m_shadowsEnabled) {
        return;
    }
    m_shadowsEnabled = value;
    Core::Save::SaveModule::SaveInt(kShadowsEnabledKey, value, true);
    eng::SettingsStore::Main().Flush();
}

}  // namespace Game::Data
