/*
 * Starts the application with different GameAreas and checks where each module, scene, record and
 * level list comes from. An area registers its parts in a GameAreas object, SetCurrent makes that
 * object the one the startup code reads, and CreateAppController then builds the modules from it.
 * A later registration for the same slot replaces the earlier one. World, core and current areas
 * are global, so the fixture takes them down after each test.
 */
#include "game/core/GameAreas.h"

#include "game/core/AppModulesInit.h"
#include "game/core/BaseNonMonoModule.h"
#include "game/core/CoreModules.h"
#include "game/core/GameBoot.h"
#include "game/core/GameProcessModulePlaceholder.h"
#include "game/core/KoviCore.h"
#include "game/core/MergeModulePlaceholder.h"
#include "game/core/Modules.h"
#include "game/core/PlaceholderArea.h"
#include "game/core/PlaceholderRecord.h"

#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"

#include "LoggerChannelsReset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Core::Startup::GameAreas;
using Core::Startup::SceneModuleSlot;
using Game::Data::DataModule;

class LevelFlowModule : public BaseControllers::BaseNonMonoModule {
public:
    LevelFlowModule() : BaseNonMonoModule("Test.LevelFlowModule") {}
};

class TwoLevels : public Game::Data::ILevelList {
public:
    std::string TryGetLevelName(int index) const override
    {
        // Indices outside the two levels give an empty name, not an error.
        return index == 0 ? "first" : index == 1 ? "second" : "";
    }
    int GetLevelsCount() const override { return 2; }
};

class TutorRecord : public Game::Data::SavedRecord {
public:
    void LoadData() override {}
};

class GameAreasTest : public ::testing::Test {
protected:
    void SetUp() override { eng::SettingsStore::Main().OpenInMemory(); }
    void TearDown() override
    {
        Core::CoreMain::KoviCore::CoreDestroy();
        eng::World::Main().Clear();
        Core::CoreMain::KoviCore::CoreReset();
        // The tests pass the address of a local GameAreas, so the pointer must not be left for the
        // next test; null goes back to the default areas.
        GameAreas::SetCurrent(nullptr);
        SwitchLoggerChannelsBackOn();
    }
};

// An area registered after the placeholders takes the gameplay slot, scene,
// record and level list; the rest stays the placeholders'.
TEST_F(GameAreasTest, AnAreaRegisteredAfterThePlaceholdersReplacesWhatItProvides)
{
    GameAreas areas;
    // The placeholders go first so that the calls below can replace single parts of them. In the
    // other order the placeholders would take those parts back.
    Core::GameStates::PlaceholderArea::Register(areas);
    areas.SetSceneModule<LevelFlowModule>(SceneModuleSlot::GameProcess, false);
    areas.SetSceneBuilder("Gameplay",
                          [](eng::World& world, eng::Scene&) { world.CreateObject("LevelRoot"); });
    areas.SetRecord(DataModule::Record::TutorData,
                    [](const DataModule&) { return std::make_unique<TutorRecord>(); });
    areas.SetLevelList([] { return std::make_shared<const TwoLevels>(); });
    // Has to come before CreateAppController, which takes its modules from the current areas.
    GameAreas::SetCurrent(&areas);

    Core::Startup::AppModulesInit::CreateAppController(eng::World::Main());
    EXPECT_NE(dynamic_cast<LevelFlowModule*>(Core::CoreModules::GameProcessModule()), nullptr);
    // The greenhouse slot was not set again, so it keeps the placeholder module; PlantsData below
    // shows the same for records.
    EXPECT_NE(dynamic_cast<Core::GameStates::MergeModulePlaceholder*>(Core::CoreModules::GreenhouseModule()),
              nullptr);

    const DataModule* data = Core::Modules::DataModule();
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->GetAs<TutorRecord>(DataModule::Record::TutorData), nullptr);
    EXPECT_NE(data->GetAs<Game::Data::PlaceholderRecord>(DataModule::Record::PlantsData), nullptr);
    EXPECT_EQ(data->PlayerData().GetLevelsData().GetLevelsCount(), 2);
    // Level numbers start at 0 here, so 1 is the second name of the list.
    EXPECT_EQ(data->PlayerData().TryGetNameForLevelNumber(1), "second");

    // The scenes are registered in a world of their own, apart from the main world that holds the
    // app controller.
    eng::World world;
    Core::Startup::GameBoot::RegisterScenes(world);
    world.LoadSceneNow("Gameplay");
    EXPECT_NE(world.Find("LevelRoot"), nullptr);
    // The new builder takes the place of the earlier one for Gameplay and does not add to it,
    // while Gallery is still built by the placeholders.
    EXPECT_EQ(world.Find("MainMenu"), nullptr);
    world.LoadSceneNow("Gallery");
    EXPECT_NE(world.Find("GreenhouseMenu"), nullptr);
    world.Clear();
}

// What no area provides stays empty; the core's default is the placeholders.
TEST_F(GameAreasTest, WhatNoAreaProvidesStaysEmpty)
{
    GameAreas areas;
    EXPECT_FALSE(areas.SceneModule(SceneModuleSlot::GameProcess));
    EXPECT_FALSE(areas.RecordFactoryOf(DataModule::Record::TutorData));
    // Without a level list the areas return an empty one rather than null, so it can be used
    // without a check.
    EXPECT_EQ(areas.MakeLevelList()->GetLevelsCount(), 0);
    EXPECT_EQ(areas.MakeLevelList()->TryGetLevelName(0), "");

    EXPECT_TRUE(GameAreas::Current().SceneModule(SceneModuleSlot::GameProcess));
    GameAreas::SetCurrent(&areas);
    EXPECT_EQ(&GameAreas::Current(), &areas);
    Core::Startup::AppModulesInit::CreateAppController(eng::World::Main());
    // Startup gets through an empty slot: no module is created for it and the accessor returns
    // null.
    EXPECT_EQ(Core::CoreModules::GameProcessModule(), nullptr);
}

}  // namespace
