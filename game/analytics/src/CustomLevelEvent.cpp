/*
 * Holds a level event whose name, type, number and attempts are fixed at construction, while its
 * level id is worked out on demand.
 */
#include "game/analytics/CustomLevelEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Services::Analytics::Events {

CustomLevelEvent::CustomLevelEvent(std::string levelEventName, Game::Analytics::LevelType type, int level,
                                   int attempts)
    : LevelEventName(std::move(levelEventName)), Type(type), Level(level), Attempts(attempts)
{
}

std::string CustomLevelEvent::LevelId() const
{
    const Game::Analytics::IGameFacts& facts = AnalyticsPlatform::Current().Facts();
    // A daily challenge is identified by month and index: month 3 and index 12 give "3/12". Other
    // types use the loaded level's name.
    if (Type == Game::Analytics::LevelType::DailyChallenge) {
        return std::to_string(facts.ChallengeLevelMonth()) + "/" +
               std::to_string(facts.ChallengeLevelIndexForAnalytics());
    }
    return facts.LoadedLevelName();
}

}  // namespace Services::Analytics::Events
