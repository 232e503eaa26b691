#pragma once

namespace Game::LevelModule::Data {

// What kind of level a loaded level is.
enum class LevelType { Normal = 0, Bonus = 1, DailyChallenge = 2, Riddle = 3 };

// How a level that did not load was replaced: by an entry of the list's
// fallback levels, or by any asset labelled "levelLabel".
enum class FallbackLevelType { None = 0, Fallback = 1, HardFallback = 2 };

}  // namespace Game::LevelModule::Data
