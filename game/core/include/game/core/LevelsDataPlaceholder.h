#pragma once

#include "game/core/ConfigSectionPlaceholder.h"
#include "game/core/ILevelList.h"

#include <string>
#include <vector>

namespace Game::Data {

// Stands in for the level list until the level-loading feature provides it:
// the level names of the configuration's "levels" section, in play order,
// and no built-in list (an empty list names no level). Registered by the
// placeholder area (PlaceholderArea) until the level area gives its own list.
class LevelsDataPlaceholder : public ILevelList {
public:
    LevelsDataPlaceholder() = default;
    // Names of the section's "levels" array; a section without one, or with a
    // non-text entry, is logged and gives no names.
    explicit LevelsDataPlaceholder(const Config::ConfigSectionPlaceholder& levelsSection);

    // The name at that index, "" outside the list.
    std::string TryGetLevelName(int levelIndex) const override;
    int GetLevelsCount() const override { return static_cast<int>(levels.size()); }

    std::vector<std::string> levels;
};

}  // namespace Game::Data
