/*
 * Supplies the current challenge level as a named event parameter, in month/index form.
 */
#include "game/analytics/ChallengeLevelNameParameter.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"

#include "eng/core/Log.h"

namespace Game::Analytics::CustomEvents {

using Services::Analytics::AnalyticsPlatform;

std::string_view ChallengeLevelNameParameter::ParameterName() const
{
    return AnalyticsConstants::PARAM_LEVEL_ID;
}

ContextValue ChallengeLevelNameParameter::GetValue() const
{
    // Facts are read on each call, so the value follows the current challenge, unlike the id
    // stored in ChallengeHomeTransitionEvent.
    const IGameFacts& facts = AnalyticsPlatform::Current().Facts();
    return eng::Str(facts.ChallengeLevelMonth(), "/", facts.ChallengeLevelIndexForAnalytics());
}

}  // namespace Game::Analytics::CustomEvents
