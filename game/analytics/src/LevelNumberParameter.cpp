/*
 * Supplies the player's level number as a custom parameter, one above UserLevel, read from the
 * current platform when asked.
 */
#include "game/analytics/LevelNumberParameter.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics::CustomEvents {

using Services::Analytics::AnalyticsPlatform;

std::string_view LevelNumberParameter::ParameterName() const
{
    return AnalyticsConstants::PARAM_LEVEL_NUMBER;
}

ContextValue LevelNumberParameter::GetValue() const
{
    // Widening before the addition makes the sum 64-bit; UserLevel 0 gives 1.
    return static_cast<std::int64_t>(AnalyticsPlatform::Current().Facts().UserLevel()) + 1;
}

}  // namespace Game::Analytics::CustomEvents
