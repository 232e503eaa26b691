/*
 * Gives the text form of a fallback level type for use in analytics parameters.
 */
#include "game/analytics/FallbackLevelType.h"

namespace Game::Analytics {

std::string FallbackLevelTypeName(FallbackLevelType type)
{
    switch (type) {
        case FallbackLevelType::None:
            return "None";
        case FallbackLevelType::Fallback:
            return "Fallback";
        case FallbackLevelType::HardFallback:
            return "HardFallback";
    }
    // A value outside the named cases becomes its number, so 7 gives "7".
    return std::to_string(static_cast<int>(type));
}

}  // namespace Game::Analytics
