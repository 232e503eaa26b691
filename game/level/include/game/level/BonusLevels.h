#pragma once

#include "game/core/SavedRecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace Game::Config {
class LumenoConfig;
}

namespace Game::Data {

// The bonus-level rules read once from the configuration: the player levels
// (as the player counts them, from 1) of the first bonus levels
// ("bonusLevelsFirst", "2,4") and the interval after the last of them
// ("bonusLevelsInterval", 5; 0 = no bonus level past the first list, a
// negative interval = every level past it).
struct BonusLevelRules {
    std::vector<int> first;
    int interval = 5;

    static BonusLevelRules FromConfig(const Config::LumenoConfig& config);
    // The final entry of first, 0 when it is empty.
    int Last() const { return first.empty() ? 0 : first.back(); }
    // Whether the level after userLevel is a bonus level.
    bool NeedLoadBonusLevel(int userLevel) const;
    // Position in the bonus name list for the bonus level at that player
    // level; -1 when names is 0.
    int BonusIndexForUserLevel(int userLevel, int nameCount) const;
};

// The names of the bonus level assets: the configuration's "bonusLevels"
// when it holds names, else the last configured non-empty list, else the
// bonus levels the game ships.
class BonusLevelsDataBuilder {
public:
    static std::vector<std::string>& levelNames();
    // Replaces the shared list with the configured names that pass the
    // level-name rule (when at least one does) and returns it.
    static const std::vector<std::string>& BuildBonusLevelsData(const Config::LumenoConfig& config);
};

// The bonus-level record of the data module.
class BonusLevelsData : public SavedRecord {
public:
    void LoadData() override;
    const std::vector<std::string>& GetLevels() const { return levels; }
    // "" when there are no bonus names.
    std::string GetBonusLevelForUserLevel(int userLevel) const;

    std::vector<std::string> levels;
};

}  // namespace Game::Data
