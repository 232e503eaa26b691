/*
 * Settles the player's progress when a level ends, according to the type of level played. A normal
 * level advances the user level and its counters, a daily challenge marks its day, and other types
 * leave the profile alone. The loader's first entry is dropped in each case, even without a
 * profile.
 */
#include "game/level/LevelTools.h"

#include "game/level/BackgroundLoaderModule.h"
#include "game/level/MapModule.h"
#include "game/level/MapTools.h"

#include "game/analytics/AnalyticsModule.h"
#include "game/core/DataModule.h"
#include "game/core/FeatureRecords.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"

namespace Game::Levels {

void LevelTools::IncrementCurrentAndUserLevel(bool noAnalytics)
{
    Data::DataModule* data = Core::Modules::DataModule();
    Data::PlayerData* profile = data != nullptr ? &data->PlayerData() : nullptr;
    // Logging comes first, so analytics receives the profile before the level number rises: after
    // level 12 it still reads 12, not 13.
    if ((Map::MapTools::Completed || Map::MapTools::Skipped) && !noAnalytics && profile != nullptr) {
        Analytics::AnalyticsModule::LogLevelCompleted(*profile);
    }
    const Map::MapModule* map = Map::MapModule::Instance();
    const auto type = map != nullptr ? map->CurrentLevelType() : LevelModule::Data::LevelType::Normal;
    if (profile != nullptr) {
        if (type == LevelModule::Data::LevelType::Normal) {
            // Completed or skipped, the level counts toward the next plant.
            Data::FeatureRecords::PlantsFromGameplayData().LevelCompleted();
            // A skipped level still advances the player but adds nothing to the win streak.
            if (!Map::MapTools::Skipped) {
                Data::FeatureRecords::WinStreakData().LevelCompleted();
            }
            profile->SetUserLevel(profile->UserLevel() + 1);
            profile->ResetLastLevelAttempts();
        } else if (type == LevelModule::Data::LevelType::DailyChallenge) {
            Data::FeatureRecords::DailyChallengeData().ChallengeDayCompleted(
                Map::MapTools::ChallengeLevelMonth, Map::MapTools::ChallengeLevelDay,
                Map::MapTools::ChallengeLevelCurrentMonth);
            profile->ResetLastChallengeLevelAttempts();
        }
    }
    if (BackgroundLoader::BackgroundLoaderModule* loader = Core::Modules::BackgroundLoaderModule()) {
        loader->CleanFirst();
    }
}

}  // namespace Game::Levels
