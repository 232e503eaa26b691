/*
 * Plugs the greenhouse into the rest of the game by handing over factories and hooks.
 * MergeArea::Register sets the scene module, the scene builder, three data records, the choice of
 * the plant shown at the end of a level and the makers of two shop pages. Most of the work sits in
 * lambdas that run when their owner calls them, so configuration and records are looked up at that
 * time and not during registration.
 */
#include "game/merge/MergeArea.h"
#include "game/merge/NavigationLayout.h"

#include "game/economy/CurrencyFly.h"
#include "game/economy/GalleryShopLayout.h"
#include "game/economy/HardShopLayout.h"

#include "game/merge/Greenhouse.h"
#include "game/merge/GreenhouseRooms.h"
#include "game/merge/PlantsData.h"
#include "game/merge/PlantsFromGameplayData.h"
#include "game/merge/RewardedPlantData.h"

#include "game/core/CoreScenes.h"
#include "game/core/DataModule.h"
#include "game/core/GameAreas.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/level/MapModule.h"

#include <memory>

namespace Game::Merge {

namespace {

// A new player's first plant: the first configured room's first spot at its
// start stage, else a sunflower at stage 3.
PlantGrant FirstPlant()
{
    // Builds the rooms from the current configuration, so the result depends on what is loaded
    // when the record is made.
    const ConfigGreenhouseRooms rooms;
    const std::vector<GreenhouseRoom> progress = rooms.ProgressRooms();
    // A room stays in the list even if all its spots were refused, so the spots need their own
    // check. Later rooms aren't tried: an empty first room leads straight to the fallback.
    if (!progress.empty() && !progress.front().spots.empty()) {
        const RoomPlantSpotConfig& spot = progress.front().spots.front();
        // The grant uses the queue's start stage, not the stage the room wants: a spot with
        // plantStage 5 and startStage 2 gives a plant of stage 2.
        return PlantGrant{spot.plantType, spot.queueConfig.startStage, spot.addedUiPlantStage};
    }
    const RoomPlantData fallback = PlantsFromGameplayData::FallbackPlant();
    return PlantGrant{fallback.plantType, fallback.plantStage, fallback.addedStage};
}

// The pot of an ordinary level shows the flower its plant grows toward (it
// adds one or two draws to the level's at most 20).
constexpr bool kFinishFlowerInPot = true;

}  // namespace

void MergeArea::Register(Core::Startup::GameAreas& areas)
{
    using Data::DataModule;
    areas.SetSceneModule<MergeModule>(Core::Startup::SceneModuleSlot::Greenhouse, true);
    areas.SetSceneBuilder(Core::CoreScenes::GallerySceneName,
                          [](eng::World& world, eng::Scene&) { BuildGalleryScene(world); });
    areas.SetRecord(DataModule::Record::PlantsData,
                    [](const DataModule&) { return std::make_unique<PlantsData>(FirstPlant()); });
    // This record works on the PlantsData record, which it gets from the same module under the
    // type registered above; the two types must stay in step.
    areas.SetRecord(DataModule::Record::PlantsFromGameplayData, [](const DataModule& module) {
        return std::make_unique<PlantsFromGameplayData>(
            module.GetAs<PlantsData>(DataModule::Record::PlantsData));
    });
    areas.SetRecord(DataModule::Record::RewardedPlantData,
                    [](const DataModule&) { return std::make_unique<RewardedPlantData>(); });
    if (kFinishFlowerInPot) {
        Map::MapModule::FinishPlantHook() = []() -> std::optional<Map::MapModule::FinishPlantChoice> {
            // Looked up on each call, so the hook keeps no pointer to a record. It returns no
            // choice while the data module or the record is absent.
            const DataModule* data = Core::Modules::DataModule();
            const auto* fromLevels =
                data != nullptr
                    ? data->GetAs<PlantsFromGameplayData>(DataModule::Record::PlantsFromGameplayData)
                    : nullptr;
            if (fromLevels == nullptr) {
                return std::nullopt;
            }
            const RoomPlantData plant =
                fromLevels->FinishPlant(Config::LumenoConfig::Current().levelCompleteFlow.newFlow);
            return Map::MapModule::FinishPlantChoice{plant.plantType, plant.plantStage};
        };
    }
    // The shop tab's pages (the new shop, or the hard-currency shop while it
    // is off); the economy builds both.
    GreenhousePageMakers::Current().Set(
        std::string(Offers::GalleryShopLayout::kLayoutName),
        [](eng::SceneObject& container) { Offers::GalleryShopLayout::Create(container); });
    GreenhousePageMakers::Current().Set(std::string(Greenhouse::Menu::HardShopLayout::kLayoutName),
                                        [](eng::SceneObject& container) {
                                            // The manager of flying objects is ensured in the
                                            // container's world before the shop page is created
                                            // there.
                                            FlyingObjectsManager::Ensure(container.world());
                                            Greenhouse::Menu::HardShopLayout::Create(container);
                                        });
}

}  // namespace Game::Merge
