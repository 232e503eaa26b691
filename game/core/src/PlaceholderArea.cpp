/*
 * Fills the game's areas with placeholders: scene modules, scene builders, data records, the level
 * list and two startup modules. Register itself mostly stores factories, and the objects are made
 * when those are called.
 */
#include "game/core/PlaceholderArea.h"

#include "game/core/BackgroundLoaderModulePlaceholder.h"
#include "game/core/CoreScenes.h"
#include "game/core/GameAreas.h"
#include "game/core/GameProcessModulePlaceholder.h"
#include "game/core/GameStatesModule.h"
#include "game/core/GlobalManager.h"
#include "game/core/LevelsDataPlaceholder.h"
#include "game/core/LumenoConfig.h"
#include "game/core/MergeModulePlaceholder.h"
#include "game/core/PlaceholderRecord.h"
#include "game/core/PlaceholderSceneBuilders.h"
#include "game/core/RoomModulePlaceholder.h"
#include "game/core/SettingsModulePlaceholder.h"
#include "game/core/SplashModulePlaceholder.h"

#include <memory>

namespace Core::GameStates {

void PlaceholderArea::Register(Startup::GameAreas& areas)
{
    using Game::Data::DataModule;
    using GlobalManager::GlobalManager;
    using Startup::SceneModuleSlot;

    areas.SetSceneModule<SplashModulePlaceholder>(SceneModuleSlot::Splash, false);
    areas.SetSceneModule<GameProcessModulePlaceholder>(SceneModuleSlot::GameProcess, false);
    areas.SetSceneModule<MergeModulePlaceholder>(SceneModuleSlot::Greenhouse, true);
    areas.SetSceneModule<RoomModulePlaceholder>(SceneModuleSlot::Room, true);

    areas.SetSceneBuilder(CoreScenes::GameplaySceneName, [](eng::World& world, eng::Scene&) {
        PlaceholderSceneBuilders::BuildGameplayScene(world);
    });
    areas.SetSceneBuilder(CoreScenes::GallerySceneName, [](eng::World& world, eng::Scene&) {
        PlaceholderSceneBuilders::BuildGalleryScene(world);
    });
    // The room scene gets an empty builder, so it can be loaded by name without any content.
    areas.SetSceneBuilder(GameStatesModule::kRoomSceneName, [](eng::World&, eng::Scene&) {});

    // Going through the creation order means that a newly added record gets its placeholder
    // without a change here.
    for (const DataModule::CreationStep& step : DataModule::CreationOrder()) {
        if (step.record == DataModule::Record::PerformanceData) {
            continue;  // the core's own record
        }
        // The record is captured by value because the factory may run after the loop variable is
        // gone.
        areas.SetRecord(step.record, [record = step.record](const DataModule&) {
            return std::make_unique<Game::Data::PlaceholderRecord>(DataModule::RecordName(record));
        });
    }

    // The configuration is read when the factory runs, so the levels are those current at that
    // moment.
    areas.SetLevelList([] {
        return std::make_shared<const Game::Data::LevelsDataPlaceholder>(
            Game::Config::LumenoConfig::Current().levels);
    });

    areas.startup.createSettingsModule = [] {
        GlobalManager::CreateModule<CoreMain::SettingsModulePlaceholder>(false, true);
    };
    areas.startup.createBackgroundLoaderModule = [] {
        // A second call finds the module and leaves it alone.
        if (!GlobalManager::HasModule<CoreMain::BackgroundLoaderModulePlaceholder>()) {
            GlobalManager::CreateModule<CoreMain::BackgroundLoaderModulePlaceholder>(false, true);
        }
    };
}

}  // namespace Core::GameStates
