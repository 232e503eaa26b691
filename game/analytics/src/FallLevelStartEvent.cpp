/*
 * Stores the data of a fallback level start, taking both ids by value and moving them into the
 * event.
 */
#include "game/analytics/FallLevelStartEvent.h"

namespace Services::Analytics::Events {

FallLevelStartEvent::FallLevelStartEvent(Game::Analytics::FallbackLevelType type, int level,
                                         std::string levelId, std::string replaceLevelId)
    : Level(level), Type(type), LevelId(std::move(levelId)), ReplaceLevelId(std::move(replaceLevelId))
{
}

}  // namespace Services::Analytics::Events
