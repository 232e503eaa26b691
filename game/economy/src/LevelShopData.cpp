/*
 * Keeps the two stored numbers that pace the level shop, how often it has opened and at which
 * level it last did, and decides from them whether it is due. The setters change memory and store
 * together, so later reads of either agree.
 */
#include "game/economy/LevelShopData.h"

#include "game/core/ConfigUtils.h"
#include "game/core/LumenoConfig.h"
#include "game/core/SaveModule.h"

#include "eng/core/Log.h"

namespace Game::Skins {

using Core::Save::SaveModule;

void LevelShopData::LoadData()
{
    SaveModule::SaveInt(kLevelShopShowed, 0, false);
    SaveModule::SaveInt(kLevelShopLastSeen, 0, false);
    m_showQueue = SaveModule::GetInt(kLevelShopShowed);
    m_lastSeen = SaveModule::GetInt(kLevelShopLastSeen);
}

void LevelShopData::SetShowQueue(int value)
{
    m_showQueue = value;
    SaveModule::SaveInt(kLevelShopShowed, value, true);
}

void LevelShopData::SetLastSeen(int value)
{
    m_lastSeen = value;
    SaveModule::SaveInt(kLevelShopLastSeen, value, true);
}

// Only checks that one of the lists has entries; whether they read as deals is settled when the
// cards are filled.
bool LevelShopShowController::HasUsableShopSection(const Config::LumenoConfig& config)
{
    if (!config.levelShop.HasValue()) {
        return false;
    }
    const nlohmann::json& section = *config.levelShop.value;
    if (!section.is_object()) {
        return false;
    }
    const auto isList = [&section](const char* name) {
        const auto it = section.find(name);
        return it != section.end() && it->is_array() && !it->empty();
    };
    return isList("firstItems") || isList("itemsPool");
}

bool LevelShopShowController::NeedShowLevelShop(bool normalLevel, int userLevel, const LevelShopData& data,
                                                const Config::LumenoConfig& config)
{
    // Opening the shop stores the current level as last seen, so another check at that level stops
    // here.
    if (!normalLevel || userLevel == data.LastSeen()) {
        return false;
    }
    if (!HasUsableShopSection(config)) {
        eng::LogWarning("LevelShop", "The level shop has no offers configured; it is not shown");
        return false;
    }
    return Game::Config::ConfigUtils::IsTargetLevelIndexReachedOrExceededForIntervalConfig(
        config.levelShopFirstLevels, userLevel, data.LastSeen());
}

}  // namespace Game::Skins
