#pragma once

#include "game/core/SavedRecord.h"

#include <string_view>

namespace Game::Config {
class LumenoConfig;
}

namespace Game::Skins {

// The level shop's counters: how many times it opened ("LevelShopShowed",
// which picks the scripted group of offers) and the player level it was
// last seen at ("LevelShopLastSeen"). Each stored at once. Main thread only.
class LevelShopData final : public Data::SavedRecord {
public:
    void LoadData() override;

    int ShowQueue() const { return m_showQueue; }
    int LastSeen() const { return m_lastSeen; }
    void SetShowQueue(int value);
    void SetLastSeen(int value);

    static constexpr std::string_view kLevelShopShowed = "LevelShopShowed";
    static constexpr std::string_view kLevelShopLastSeen = "LevelShopLastSeen";

private:
    int m_showQueue = 0;
    int m_lastSeen = 0;
};

// Whether the level shop is queued after this level: only after a normal
// level, once per player level, at the levels "levelShopFirstLevels" names,
// and never without a usable "levelShop" section (it would have no offers).
struct LevelShopShowController {
    static bool NeedShowLevelShop(bool normalLevel, int userLevel, const LevelShopData& data,
                                  const Config::LumenoConfig& config);
    // Whether the section holds at least one of "firstItems" and "itemsPool" as an array.
    static bool HasUsableShopSection(const Config::LumenoConfig& config);
};

}  // namespace Game::Skins
