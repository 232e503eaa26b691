#pragma once

// What the map module's source files share: the log channel, the player's
// profile, the level's played time and the ball queries of the referee.

#include "game/core/BallEffectDatabase.h"
#include "game/core/BallViewDatabase.h"
#include "game/core/PinViewDatabase.h"
#include "game/level/LevelCompleteController.h"

namespace eng {
class AssetCatalogue;
}
namespace Game::Data {
class PlayerData;
}

namespace Game::Map {

class LevelState;

namespace MapModuleSteps {

inline constexpr const char* kChannel = "level";

// The player's profile, or null without a data module.
Data::PlayerData* Profile();

// Adds the time since the level (or the last addition) started to the
// profile's play time and restarts the count.
void AddPlayedTime(LevelState& level);

// The skins and effect views of the shipped view databases (empty where the
// catalogue or the file lacks them, logged).
struct ViewDatabases {
    Game::Views::BallViewDatabase balls;
    Game::Views::PinViewDatabase pins;
    Game::Views::BallEffectDatabase effects;
};
ViewDatabases ReadViewDatabases(const eng::AssetCatalogue* catalogue);

// The referee's view of the running level's balls, and of a bonus level's coin pot.
LevelComplete::LevelBallsView BallsView(LevelState& level);
LevelComplete::BonusPotView CoinPotView();

}  // namespace MapModuleSteps
}  // namespace Game::Map
