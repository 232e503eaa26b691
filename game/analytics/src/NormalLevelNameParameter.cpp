/*
 * Pairs the level-id key with the loaded level's name, which GetValue reads from the platform
 * facts on each call instead of storing it.
 */
#include "game/analytics/NormalLevelNameParameter.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics::CustomEvents {

using Services::Analytics::AnalyticsPlatform;

std::string_view NormalLevelNameParameter::ParameterName() const
{
    return AnalyticsConstants::PARAM_LEVEL_ID;
}

ContextValue NormalLevelNameParameter::GetValue() const
{
    return AnalyticsPlatform::Current().Facts().LoadedLevelName();
}

}  // namespace Game::Analytics::CustomEvents
