#pragma once

#include "game/analytics/LevelType.h"

#include <optional>
#include <string>

namespace Game::Analytics {

// The facts of the running game that event records read when they are built
// (and a few handlers when they run). The game's core implements it over the
// player profile, the rooms data, the purchase history and the loaded level.
// Main thread.
class IGameFacts {
public:
    virtual ~IGameFacts() = default;

    // The player's stored level, counting from 0 (0 without a profile).
    virtual int UserLevel() const = 0;
    virtual double SoftCurrency() const = 0;
    virtual int HardCurrency() const = 0;
    // The id of the rooms data's current room; "" without rooms data.
    virtual std::string CurrentRoomId() const = 0;
    // True when the saved purchase history holds a purchase.
    virtual bool IsPayer() const = 0;
    // The name of the level loaded in the gameplay scene; "" when none is.
    virtual std::string LoadedLevelName() const = 0;
    // Month (1 to 12) and the day's level index of the running daily-challenge level.
    virtual int ChallengeLevelMonth() const = 0;
    virtual int ChallengeLevelIndexForAnalytics() const = 0;
    // The kind of the level the map module runs; none while no map module exists.
    virtual std::optional<LevelType> CurrentLevelType() const = 0;
    // Balls the level-complete controller counted into the pot; none while
    // there is no such controller.
    virtual std::optional<int> LevelCompleteCounter() const = 0;
};

}  // namespace Game::Analytics
