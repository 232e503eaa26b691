#pragma once

#include <string>

namespace Game::Analytics {

// Level kinds; analytics sends the name.
enum class LevelType { Normal = 0, Bonus = 1, DailyChallenge = 2, Riddle = 3 };

std::string LevelTypeName(LevelType type);

}  // namespace Game::Analytics
