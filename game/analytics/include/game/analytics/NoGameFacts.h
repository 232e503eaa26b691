#pragma once

#include "game/analytics/IGameFacts.h"

namespace Game::Analytics {

// The facts of a game that is not running: level 0, no balances, no room,
// level or challenge, not a payer.
class NoGameFacts final : public IGameFacts {
public:
    int UserLevel() const override { return 0; }
    double SoftCurrency() const override { return 0.0; }
    int HardCurrency() const override { return 0; }
    std::string CurrentRoomId() const override { return {}; }
    bool IsPayer() const override { return false; }
    std::string LoadedLevelName() const override { return {}; }
    int ChallengeLevelMonth() const override { return 0; }
    int ChallengeLevelIndexForAnalytics() const override { return 0; }
    std::optional<LevelType> CurrentLevelType() const override { return std::nullopt; }
    std::optional<int> LevelCompleteCounter() const override { return std::nullopt; }
};

}  // namespace Game::Analytics
