#pragma once

#include "game/economy/RewardData.h"

#include <optional>
#include <string>
#include <vector>

namespace Game::Config {

class LumenoConfig;

// One configured riddle page: its level keys, slot 0 first.
struct RiddlePageLevels {
    std::vector<std::string> levels;
};

// The prizes of one candidate chest of a finished riddle page.
struct RiddlePrizeData {
    std::vector<Offers::RewardData> prizes;
};

// The riddle event's configuration (the section "riddleConfig"). Without
// the section the event is off.
struct RiddleEventConfig {
    bool isEnabled = false;
    // The player level index from which the event is offered, and the
    // lowest base unlock level of the first page.
    int unlockLevel = 0;
    // Levels between the opening of one row of a page and the next.
    int unlockInterval = 0;
    // Coins for each won riddle level.
    int completePrize = 0;
    std::vector<RiddlePageLevels> pages;
    std::vector<RiddlePrizeData> chests;

    // The section of the configuration record, parsed; none when absent or
    // not an object (logged). A member of the wrong kind keeps its default;
    // a prize of an unknown kind is left out (logged).
    static std::optional<RiddleEventConfig> FromConfig(const LumenoConfig& config);
};

}  // namespace Game::Config
