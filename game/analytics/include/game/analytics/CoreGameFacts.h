#pragma once

#include "game/analytics/IGameFacts.h"

namespace Game::Analytics {

// The game's facts read from the core modules: the player profile of the data
// module (level, balances) and the purchase history (a payer has bought
// anything). The facts of features that are not running (rooms,
// the loaded level, the daily challenge, the level-complete counter) read as
// empty. Main thread.
class CoreGameFacts final : public IGameFacts {
public:
    int UserLevel() const override;
    double SoftCurrency() const override;
    int HardCurrency() const override;
    std::string CurrentRoomId() const override;
    bool IsPayer() const override;
    std::string LoadedLevelName() const override;
    int ChallengeLevelMonth() const override;
    int ChallengeLevelIndexForAnalytics() const override;
    std::optional<LevelType> CurrentLevelType() const override;
    std::optional<int> LevelCompleteCounter() const override;
};

}  // namespace Game::Analytics
