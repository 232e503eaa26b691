#include "game/rooms/RoomsArea.h"

#include "game/rooms/PuzzleCollectionData.h"
#include "game/rooms/PuzzleCollectionLayout.h"
#include "game/rooms/RiddleSaveData.h"
#include "game/rooms/RiddleScreens.h"
#include "game/rooms/RoomScene.h"
#include "game/rooms/RoomScreens.h"
#include "game/rooms/RoomsData.h"

#include "game/core/CoreScenes.h"
#include "game/core/DataModule.h"
#include "game/core/GameAreas.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"
#include "game/core/Modules.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/HudWidgets.h"
#include "game/menus/LevelFlowHooks.h"
#include "game/menus/RewardedLayoutsQueue.h"
#include "game/merge/NavigationLayout.h"
#include "game/merge/PlantTypes.h"
#include "game/merge/PlantsData.h"
#include "game/sdk/Lumeno.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <algorithm>
#include <functional>

namespace Game::Rooms {

namespace {

Data::PuzzleCollectionData* PuzzleRecord()
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr
               ? data->GetAs<Data::PuzzleCollectionData>(Data::DataModule::Record::PuzzleCollectionData)
               : nullptr;
}

// The HUD's riddle button: shown while the event is on, except on bonus
// levels. The button's level load also opens the intro until it was closed
// once, and the page again after a riddle level was left.
struct RiddleWidgetShown {
    std::function<bool(MainMenu::HudWidgetKind)> others;

    bool operator()(MainMenu::HudWidgetKind kind) const
    {
        if (kind != MainMenu::HudWidgetKind::Riddle) {
            return others ? others(kind) : false;
        }
        Data::RiddleSaveData* record = RiddleRecord();
        const MainMenu::LevelType level = MainMenu::LevelFlow::CurrentLevelType();
        if (record == nullptr || !record->IsRiddleEnabled() || level == MainMenu::LevelType::Bonus) {
            return false;
        }
        if (level == MainMenu::LevelType::Normal) {
            using Events::LayoutEvents::LayoutEvents;
            if (!record->IsIntroShown()) {
                LayoutEvents::SendSetLayoutActiveEvent(RiddleIntroLayout::kLayoutName, true);
            } else if (record->NeedOpenRiddle) {
                LayoutEvents::SendSetLayoutActiveEvent(RiddleLayout::kLayoutName, true);
            }
        }
        return true;
    }
};

// The greenhouse scene of another area, with the way into the rooms added.
// A builder that already is one is not wrapped again.
struct GreenhouseWithRooms {
    eng::SceneBuilder greenhouse;

    void operator()(eng::World& world, eng::Scene& scene) const
    {
        greenhouse(world, scene);
        RoomEntry::AddTo(world);
    }
};

}  // namespace

void RoomsArea::Register(Core::Startup::GameAreas& areas)
{
    using Data::DataModule;
    areas.SetRecord(DataModule::Record::RoomsData, [](const DataModule& module) {
        Data::RoomsData::Sources sources;
        // The greenhouse's plants, on the grid or waiting for a cell.
        const DataModule* data = &module;
        sources.ownedPlants = [data] {
            std::vector<OwnedPlant> owned;
            if (const auto* plants = data->GetAs<Merge::PlantsData>(DataModule::Record::PlantsData)) {
                for (const Merge::UserPlantData& plant : plants->GetUserPlantsData()) {
                    if (plant.plantType != Merge::kPlantBooster) {
                        owned.push_back({plant.plantType, plant.currentStage});
                    }
                }
            }
            return owned;
        };
        sources.plantTypeName = [](std::int32_t type) { return Merge::PlantTypeName(type); };
        sources.analytics = PlatformAnalytics();
        return std::make_unique<Data::RoomsData>(std::move(sources));
    });
    areas.SetRecord(DataModule::Record::PuzzleCollectionData, [](const DataModule& module) {
        const Data::PlayerData* profile = &module.PlayerData();
        Data::PuzzleCollectionData::Sources sources;
        sources.userLevel = [profile] { return profile->UserLevel(); };
        sources.analytics = PlatformAnalytics();
        return std::make_unique<Data::PuzzleCollectionData>(std::move(sources));
    });
    areas.SetRecord(DataModule::Record::RiddleSaveData, [](const DataModule& module) {
        const Data::PlayerData* profile = &module.PlayerData();
        Data::RiddleSaveData::Sources sources;
        sources.userLevel = [profile] { return profile->UserLevel(); };
        sources.debugDevice = [] { return Services::Lumeno::IsDebugDevice(); };
        return std::make_unique<Data::RiddleSaveData>(std::move(sources));
    });

    // Every room scene of the game, loaded over the greenhouse by its id,
    // and the way into them from the greenhouse scene.
    for (const std::string& roomId : Data::RoomsData::KnownRoomIds()) {
        areas.SetSceneBuilder(roomId,
                              [roomId](eng::World& world, eng::Scene&) { BuildRoomScene(world, roomId); });
    }
    for (const auto& [name, builder] : areas.SceneBuilders()) {
        if (name == Core::CoreScenes::GallerySceneName && builder && !builder.target<GreenhouseWithRooms>()) {
            areas.SetSceneBuilder(name, GreenhouseWithRooms{builder});
            break;
        }
    }
    areas.SetSceneModule<RoomModule>(Core::Startup::SceneModuleSlot::Room, false);
    // The greenhouse tab bar's room list and room pages.
    auto& pages = Merge::GreenhousePageMakers::Current();
    pages.Set(std::string(RoomCollectionLayout::kLayoutName),
              [](eng::SceneObject& container) { RoomCollectionLayout::Create(container); });
    pages.Set(std::string(RoomMenuLayout::kLayoutName),
              [](eng::SceneObject& container) { RoomTabPage::Create(container); });

    // The puzzle book in the gameplay scene, shown after a level that gave a piece.
    MainMenu::GameplayScreenMakers::Current().Set(
        std::string(PuzzleCollectionLayout::kLayoutName),
        [](eng::SceneObject& container) { PuzzleCollectionLayout::Create(container); });
    GameProcess::RewardedLayoutsQueue::CurrentTests().puzzlePictureIdReceived = [] {
        const Data::PuzzleCollectionData* record = PuzzleRecord();
        return record != nullptr ? record->puzzlePictureIdReceived : -1;
    };

    // The riddle page and its intro in the gameplay scene, the HUD's riddle
    // button and panel, and the riddle panels of the level-end screens.
    auto& screens = MainMenu::GameplayScreenMakers::Current();
    screens.Set(std::string(RiddleLayout::kLayoutName),
                [](eng::SceneObject& container) { RiddleLayout::Create(container); });
    screens.Set(std::string(RiddleIntroLayout::kLayoutName),
                [](eng::SceneObject& container) { RiddleIntroLayout::Create(container); });
    auto& hud = MainMenu::HudRecordHooks::Current();
    // The other kinds stay with the hook found here (another area's); a
    // hook of this area's from an earlier registration is not wrapped twice.
    RiddleWidgetShown widget;
    if (const auto* earlier = hud.widgetShown.target<RiddleWidgetShown>()) {
        widget.others = earlier->others;
    } else {
        widget.others = hud.widgetShown;
    }
    hud.widgetShown = std::move(widget);
    hud.riddleLevelNumber = [] {
        const Data::RiddleSaveData* record = RiddleRecord();
        return record != nullptr ? record->RiddleNumber(std::max(record->CurrentLevelIndex(), 0)) : 1;
    };
    auto& flow = MainMenu::LevelFlowHooks::Current();
    flow.showRiddleWin = [] {
        if (eng::SceneObject* container =
                eng::World::Main().Find(Core::Menu::LayoutNames::MAIN_MENU_CONTAINER)) {
            // The panel takes the place of the complete screens' own window.
            for (const char* screen : {"LevelCompleteLayout", "LevelCompleteLayoutOld"}) {
                if (eng::Transform* window = container->transform().Find(std::string(screen) + "/Window")) {
                    window->gameObject().SetActive(false);
                }
            }
            RiddleWinLayout::Ensure(*container).Show();
        }
    };
    flow.showRiddleLose = [] {
        Data::RiddleSaveData* record = RiddleRecord();
        const int slot = record != nullptr ? record->CurrentLevelIndex() : -1;
        if (record != nullptr && slot >= 0) {
            record->SetRiddleState(slot, Data::RiddleState::failed);
        }
    };
}

}  // namespace Game::Rooms
