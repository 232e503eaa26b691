/*
 * Adds attempt, ball count, play time and level id to a Firebase event under construction,
 * returning the builder so the chain can continue. The level name is looked up when Extend runs,
 * not when the extender is created.
 */
#include "game/analytics/LevelCompleteEventExtender.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

Services::Analytics::FirebaseEventBuilder& LevelCompleteEventExtender::Extend(
    Services::Analytics::FirebaseEventBuilder& builder) const
{
    return builder.AddParameter(AnalyticsConstants::PARAM_ATTEMPT, Attempt)
        .AddParameter(AnalyticsConstants::PARAM_BALLS_COUNT, BallCount)
        .AddParameter(AnalyticsConstants::PARAM_TOTAL_GAMEPLAY_TIME, static_cast<double>(LevelTime))
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_ID,
                      Services::Analytics::AnalyticsPlatform::Current().Facts().LoadedLevelName());
}

}  // namespace Game::Analytics
