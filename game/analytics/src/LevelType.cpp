/*
 * Turns a level type into its text name, or into its number when no name matches.
 */
#include "game/analytics/LevelType.h"

namespace Game::Analytics {

std::string LevelTypeName(LevelType type)
{
    switch (type) {
        case LevelType::Normal:
            return "Normal";
        case LevelType::Bonus:
            return "Bonus";
        case LevelType::DailyChallenge:
            return "DailyChallenge";
        case LevelType::Riddle:
            return "Riddle";
    }
    // Reached for a value that matches no case, as a cast from an integer can produce. With no
    // default in the switch, compilers can warn when a new enumerator lacks a case.
    return std::to_string(static_cast<int>(type));
}

}  // namespace Game::Analytics
