#pragma once

#include "game/level/LevelsData.h"

#include "game/core/ILevelList.h"

namespace Game::Data {

// The level list as the player profile keeps it (built once when the
// profile loads); the preload queue reads its chunk and fallback lists too.
class LevelList final : public ILevelList {
public:
    explicit LevelList(LevelsData data) : m_data(std::move(data)) {}
    std::string TryGetLevelName(int levelIndex) const override { return m_data.TryGetLevelName(levelIndex); }
    int GetLevelsCount() const override { return m_data.GetLevelsCount(); }
    const LevelsData& Data() const { return m_data; }

private:
    LevelsData m_data;
};

}  // namespace Game::Data
