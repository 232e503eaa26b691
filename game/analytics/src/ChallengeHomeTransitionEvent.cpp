/*
 * Records an attempt number together with the challenge level that is current when the event is
 * built.
 */
#include "game/analytics/ChallengeHomeTransitionEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {
namespace {

std::string ChallengeLevelId()
{
    const IGameFacts& facts = Services::Analytics::AnalyticsPlatform::Current().Facts();
    // Month 3 and index 14 give "3/14". ChallengeLevelNameParameter builds the same form, so
    // change both together.
    return std::to_string(facts.ChallengeLevelMonth()) + "/" +
           std::to_string(facts.ChallengeLevelIndexForAnalytics());
}

}  // namespace

ChallengeHomeTransitionEvent::ChallengeHomeTransitionEvent(int attempt)
    : Attempt(attempt), LevelId(ChallengeLevelId())
{
}

}  // namespace Game::Analytics
