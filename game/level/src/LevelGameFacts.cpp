/*
 * Answers questions about the level in play without making callers handle the map: the name, type
 * and completion counter come from the current MapModule, the challenge values straight from
 * MapTools statics.
 */
#include "game/level/LevelGameFacts.h"

#include "game/level/MapModule.h"
#include "game/level/MapTools.h"

namespace Game::Level {

std::string LevelGameFacts::LoadedLevelName() const
{
    const Map::MapModule* map = Map::MapModule::Instance();
    return map != nullptr ? map->TryGetLoadedLevelName() : std::string();
}

int LevelGameFacts::ChallengeLevelMonth() const
{
    return Map::MapTools::ChallengeLevelMonth;
}

int LevelGameFacts::ChallengeLevelIndexForAnalytics() const
{
    return Map::MapTools::ChallengeLevelIndexForAnalytics;
}

std::optional<Analytics::LevelType> LevelGameFacts::CurrentLevelType() const
{
    const Map::MapModule* map = Map::MapModule::Instance();
    // An empty name counts as no loaded level, just like a missing map.
    if (map == nullptr || map->TryGetLoadedLevelName().empty()) {
        return std::nullopt;
    }
    // The two enums are matched by number, so their values must stay in step.
    return static_cast<Analytics::LevelType>(static_cast<int>(map->CurrentLevelType()));
}

std::optional<int> LevelGameFacts::LevelCompleteCounter() const
{
    Map::MapModule* map = Map::MapModule::Instance();
    if (map == nullptr || map->TryGetLoadedLevelName().empty()) {
        return std::nullopt;
    }
    return map->LevelCompleteController().CompleteCounter();
}

}  // namespace Game::Level
