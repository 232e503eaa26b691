#pragma once

#include <string>

namespace Game::Data {

// The game's list of levels in play order, as the profile reads it. The
// level area provides it (GameAreas::SetLevelList); until then the
// configuration's "levels" names stand in (LevelsDataPlaceholder).
class ILevelList {
public:
    virtual ~ILevelList() = default;
    // The name at that index, "" outside the list.
    virtual std::string TryGetLevelName(int levelIndex) const = 0;
    virtual int GetLevelsCount() const = 0;
};

}  // namespace Game::Data
