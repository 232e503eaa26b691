// The greenhouse and the rooms on the whole game, headless: a grown plant a
// room wants shows its room button, and tapping it moves the plant off the
// greenhouse's saved list into the room's saved plants. The game boots once
// per process, so each test runs in a process of its own.
#include "GameBootScenario.h"
#include "TempDir.h"

#include "game/merge/Greenhouse.h"

#include "eng/core/Log.h"
#include "eng/input/ScriptedPointer.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Camera.h"
#include "eng/scene/Scene.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The packaged first room wants a sunflower (kind 4) of stage 3; the
// greenhouse holds one on cell 0, and a daisy no room wants on cell 1.
constexpr const char* kPlants =
    R"({"userPlantsData":[)"
    R"({"plantId":"sun","currentStage":3,"addedUiStage":0,"unlocked":true,"index":0,"plantType":4,"queueDemonstrated":true},)"
    R"({"plantId":"daisy","currentStage":1,"addedUiStage":0,"unlocked":true,"index":1,"plantType":0,"queueDemonstrated":true}]})";

eng::SceneObject* RoomButtonOf(eng::SceneObject& plant)
{
    for (eng::Transform* child : plant.transform().children()) {
        if (child->gameObject().name() == "RoomButton" && child->gameObject().activeInHierarchy()) {
            return &child->gameObject();
        }
    }
    return nullptr;
}

}  // namespace

TEST(GreenhouseRoomsTest, APlantSentFromTheGreenhouseLandsInTheRoomsSavedPlants)
{
    eng::Log::SetStderrEnabled(std::getenv("PINBLOOM_TEST_LOG") != nullptr);
    pbtest::TempDir dir;
    eng::ScriptedPointer pointer(eng::TouchFeed::Main());
    pbtest::GameBootScenario::Options options;
    options.dataFolder = dir.Path();
    options.beforeFrame = [&pointer] { pointer.Advance(); };
    options.beforeBoot = [] {
        eng::SettingsStore::Main().SetInt("UserLevel", 25);
        eng::SettingsStore::Main().SetInt("LastBonusLevel", 25);
        eng::SettingsStore::Main().SetString("UserPlants", kPlants);
    };
    pbtest::GameBootScenario game(options);
    ASSERT_TRUE(game.Start());
    Game::Merge::GreenhouseGrid* grid = nullptr;
    for (int frame = 0; frame < 1800 && grid == nullptr; ++frame) {
        game.RunFrames(1);
        const eng::Scene* scene = eng::World::Main().activeScene();
        if (scene != nullptr && scene->name() == "Gallery" && Game::Merge::MergeModule::Instance() != nullptr) {
            grid = eng::World::Main().FindObjectOfType<Game::Merge::GreenhouseGrid>();
        }
    }
    ASSERT_NE(grid, nullptr) << "the start from level 25 did not open the greenhouse";
    game.RunFrames(60);

    eng::SceneObject* sunflower = grid->PlantObject("sun");
    eng::SceneObject* daisy = grid->PlantObject("daisy");
    ASSERT_NE(sunflower, nullptr);
    ASSERT_NE(daisy, nullptr);
    EXPECT_EQ(RoomButtonOf(*daisy), nullptr) << "no room wants a stage-1 daisy";
    eng::SceneObject* button = RoomButtonOf(*sunflower);
    ASSERT_NE(button, nullptr) << "the room's sunflower shows no room button";
    const eng::Camera* camera = eng::Camera::main();
    ASSERT_NE(camera, nullptr);
    const glm::vec3 at = camera->WorldToScreenPoint(button->transform().position());
    pointer.Tap({at.x, at.y});
    game.RunFrames(30);

    const nlohmann::json room =
        nlohmann::json::parse(eng::SettingsStore::Main().GetString("PrPlantsroom1"), nullptr, false);
    ASSERT_TRUE(room.is_object()) << eng::SettingsStore::Main().GetString("PrPlantsroom1");
    EXPECT_EQ(room, nlohmann::json::parse(
                        R"({"plants":[{"PlantType":4,"PlantStage":3,"AddedUiStage":0,"PlaceIndex":-1}]})"));
    const nlohmann::json plants = nlohmann::json::parse(eng::SettingsStore::Main().GetString("UserPlants"));
    ASSERT_EQ(plants.at("userPlantsData").size(), 1u);
    EXPECT_EQ(plants["userPlantsData"][0].at("plantId"), "daisy");
    game.Stop();
    eng::Log::SetStderrEnabled(true);
}
