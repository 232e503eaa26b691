#pragma once

#include <cstdint>

namespace Game::Config {

// Chooses between the two level-end flows and configures the reward
// multiplier button of the level-complete screen.
struct LevelCompleteFlow {
    bool newFlow = true;
    bool multiplierEnabled = true;
    std::int32_t levelCompleteSoftRewardMultiplyButtonStartLevelIndex = 1;
    std::int32_t levelCompleteSoftRewardMultiplyButtonLevelInterval = 1;
    std::int32_t levelCompleteSoftRewardMultiplier = 3;
    bool simpleMultiplierEnabled = false;

    // Calls visitor(jsonKey, field) for every field in declaration order.
    template <class Visitor>
    void VisitFields(Visitor& visitor)
    {
        visitor("newFlow", newFlow);
        visitor("multiplierEnabled", multiplierEnabled);
        visitor("levelCompleteSoftRewardMultiplyButtonStartLevelIndex",
                levelCompleteSoftRewardMultiplyButtonStartLevelIndex);
        visitor("levelCompleteSoftRewardMultiplyButtonLevelInterval",
                levelCompleteSoftRewardMultiplyButtonLevelInterval);
        visitor("levelCompleteSoftRewardMultiplier", levelCompleteSoftRewardMultiplier);
        visitor("simpleMultiplierEnabled", simpleMultiplierEnabled);
    }
};

}  // namespace Game::Config
