#include "game/rooms/RoomsArea.h"

#include "game/rooms/PuzzleCollectionData.h"
#include "game/rooms/PuzzleCollectionLayout.h"
#include "game/rooms/RiddleSaveData.h"
#include "game/rooms/RoomsData.h"

#include "game/core/DataModule.h"
#include "game/core/GameAreas.h"
#include "game/core/Modules.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/RewardedLayoutsQueue.h"
#include "game/sdk/Lumeno.h"

namespace Game::Rooms {

namespace {

Data::PuzzleCollectionData* PuzzleRecord()
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->GetAs<Data::PuzzleCollectionData>(Data::DataModule::Record::PuzzleCollectionData)
                           : nullptr;
}

}  // namespace

void RoomsArea::Register(Core::Startup::GameAreas& areas)
{
    using Data::DataModule;
    areas.SetRecord(DataModule::Record::RoomsData, [](const DataModule&) {
        Data::RoomsData::Sources sources;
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

    // The puzzle book in the gameplay scene, shown after a level that gave a piece.
    MainMenu::GameplayScreenMakers::Current().Set(std::string(PuzzleCollectionLayout::kLayoutName),
                                                  [](eng::SceneObject& container) {
                                                      PuzzleCollectionLayout::Create(container);
                                                  });
    GameProcess::RewardedLayoutsQueue::CurrentTests().puzzlePictureIdReceived = [] {
        const Data::PuzzleCollectionData* record = PuzzleRecord();
        return record != nullptr ? record->puzzlePictureIdReceived : -1;
    };
}

}  // namespace Game::Rooms
