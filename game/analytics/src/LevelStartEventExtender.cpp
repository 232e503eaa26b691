/*
 * Adds the attempt and the loaded level's name to a Firebase event under construction; the name is
 * read when Extend runs, so it reflects the level loaded at that moment.
 */
#include "game/analytics/LevelStartEventExtender.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

Services::Analytics::FirebaseEventBuilder& LevelStartEventExtender::Extend(
    Services::Analytics::FirebaseEventBuilder& builder) const
{
    return builder.AddParameter(AnalyticsConstants::PARAM_ATTEMPT, Attempt)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_ID,
                      Services::Analytics::AnalyticsPlatform::Current().Facts().LoadedLevelName());
}

}  // namespace Game::Analytics
