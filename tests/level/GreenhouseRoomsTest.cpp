// The greenhouse and the rooms on the whole game, headless: a grown plant a
// room wants shows its room button, and tapping it moves the plant off the
// greenhouse's saved list into the room's saved plants. The game boots once
// per process, so each test runs in a process of its own.
#include "GameBootScenario.h"

#include "TempDir.h"
#include "eng/core/Clock.h"

#include "game/core/DataModule.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/merge/Greenhouse.h"
#include "game/rooms/RoomDecor.h"
#include "game/rooms/RoomScene.h"
#include "game/rooms/RoomsData.h"

#include "platform/analytics/RecordingAnalyticsSdk.h"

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

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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
    // A set clock with today's daily bonus already taken, so its screen
    // leaves the board free whatever the day.
    eng::ManualClock clock(eng::FromUnixSeconds(1'767'225'600));
    eng::Clock::SetCurrent(&clock);
    struct ClockReset {
        ~ClockReset() { eng::Clock::SetCurrent(nullptr); }
    } clockReset;
    eng::ScriptedPointer pointer(eng::TouchFeed::Main());
    pbtest::GameBootScenario::Options options;
    options.dataFolder = dir.Path();
    options.beforeFrame = [&pointer] { pointer.Advance(); };
    options.beforeBoot = [] {
        eng::SettingsStore::Main().SetInt("UserLevel", 25);
        eng::SettingsStore::Main().SetInt("LastBonusLevel", 25);
        eng::SettingsStore::Main().SetString("UserPlants", kPlants);
        pbtest::StoreTodaysDailyBonusTaken();
    };
    pbtest::GameBootScenario game(options);
    ASSERT_TRUE(game.Start());
    Game::Merge::GreenhouseGrid* grid = nullptr;
    for (int frame = 0; frame < 1800 && grid == nullptr; ++frame) {
        game.RunFrames(1);
        const eng::Scene* scene = eng::World::Main().activeScene();
        if (scene != nullptr && scene->name() == "Gallery" &&
            Game::Merge::MergeModule::Instance() != nullptr) {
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

namespace {

using Game::Rooms::RoomDecorItem;
using Game::Rooms::RoomDecorPopup;
using Game::Rooms::RoomEntry;
using Game::Rooms::RoomPlant;
using Game::Rooms::RoomSceneLoader;
using Game::Rooms::RoomSceneManager;

// The whole game from level 25 in the greenhouse, with the first room's
// saved plants as the test gives them; the room is brought in by the
// greenhouse's room entry, as its button does.
class RoomSceneTest : public ::testing::Test {
protected:
    void Boot(std::string roomPlants, std::function<void()> more = {})
    {
        eng::Log::SetStderrEnabled(std::getenv("PINBLOOM_TEST_LOG") != nullptr);
        pbtest::GameBootScenario::Options options;
        options.dataFolder = dir.Path();
        options.beforeBoot = [roomPlants, more] {
            eng::SettingsStore::Main().SetInt("UserLevel", 25);
            eng::SettingsStore::Main().SetInt("LastBonusLevel", 25);
            eng::SettingsStore::Main().SetString("PrPlantsroom1", roomPlants);
            if (more) {
                more();
            }
        };
        game = std::make_unique<pbtest::GameBootScenario>(options);
        ASSERT_TRUE(game->Start());
        for (int frame = 0; frame < 1800 && RoomEntry::Find() == nullptr; ++frame) {
            game->RunFrames(1);
        }
        ASSERT_NE(RoomEntry::Find(), nullptr) << "the greenhouse has no way into the rooms";
        game->RunFrames(30);
    }
    RoomSceneManager* ShowRoom()
    {
        RoomEntry::Find()->ShowRoom(true);
        for (int frame = 0; frame < 120; ++frame) {
            game->RunFrames(1);
            if (RoomSceneManager* manager = RoomSceneManager::Instance();
                manager != nullptr && manager->IsShown()) {
                game->RunFrames(2);
                return manager;
            }
        }
        return nullptr;
    }
    void TearDown() override
    {
        if (game) {
            game->Stop();
        }
        eng::Log::SetStderrEnabled(true);
    }
    int Sent(std::string_view name) const
    {
        const auto names = game->platforms().analytics->EventNames();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
    static nlohmann::json SavedPlaces()
    {
        const nlohmann::json saved =
            nlohmann::json::parse(eng::SettingsStore::Main().GetString("PrPlantsroom1"));
        nlohmann::json places = nlohmann::json::array();
        for (const auto& p : saved.at("plants")) {
            places.push_back(p.at("PlaceIndex"));
        }
        return places;
    }

    pbtest::TempDir dir;
    std::unique_ptr<pbtest::GameBootScenario> game;
};

// The three plants of the first room: all placed but the tulip.
constexpr const char* kTwoPlaced =
    R"({"plants":[{"PlantType":4,"PlantStage":3,"AddedUiStage":0,"PlaceIndex":0},)"
    R"({"PlantType":11,"PlantStage":3,"AddedUiStage":0,"PlaceIndex":1}]})";

}  // namespace

// A room already loaded is not loaded again; another room goes through an
// unload and a load, and an id of no room scene is refused.
TEST_F(RoomSceneTest, TheLoaderLoadsEachRoomOnceAndOnlyRoomsItKnows)
{
    Boot(kTwoPlaced);
    RoomSceneLoader* loader = RoomEntry::Find()->loader.Get();
    ASSERT_NE(loader, nullptr);
    std::vector<std::string> seen;
    const auto start = loader->OnLoadStart().Subscribe([&seen] { seen.emplace_back("start"); });
    const auto done =
        loader->OnLoadComplete().Subscribe([&seen](const std::string& id) { seen.push_back(id); });
    ASSERT_NE(ShowRoom(), nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"start", "room1"}));
    seen.clear();
    EXPECT_TRUE(loader->LoadRoom("room1"));
    game->RunFrames(5);
    EXPECT_TRUE(seen.empty()) << "the active room is not loaded again";
    ASSERT_NE(eng::World::Main().GetSceneByName("room1"), nullptr);

    EXPECT_TRUE(loader->LoadRoom("room2"));
    EXPECT_EQ(loader->ActiveRoom(), "room1") << "until the new room has loaded";
    for (int frame = 0; frame < 30 && loader->IsLoading(); ++frame) {
        game->RunFrames(1);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"start", "room2"}));
    EXPECT_EQ(loader->ActiveRoom(), "room2");
    EXPECT_EQ(eng::World::Main().GetSceneByName("room1"), nullptr);
    ASSERT_NE(RoomSceneManager::Instance(), nullptr);
    EXPECT_EQ(RoomSceneManager::Instance()->RoomId, "room2");

    for (const char* id : {"../room1", "garden", ""}) {
        EXPECT_FALSE(loader->LoadRoom(id)) << id;
    }
    EXPECT_EQ(loader->ActiveRoom(), "room2");
    loader->OnLoadStart().Unsubscribe(start);
    loader->OnLoadComplete().Unsubscribe(done);
}

// Two placed plants swap places, each move saved; the last free place
// filled sends "room_filled_and_set" once, and later swaps do not again.
TEST_F(RoomSceneTest, PlacedPlantsSwapAndTheFullRoomIsReportedOnce)
{
    Boot(kTwoPlaced);
    RoomSceneManager* manager = ShowRoom();
    ASSERT_NE(manager, nullptr);
    // Two real plants on places, one locked tulip in the stash.
    ASSERT_EQ(manager->SpawnedPlants().size(), 2u);
    ASSERT_EQ(manager->LockedPlants().size(), 1u);
    EXPECT_EQ(manager->LockedPlants()[0]->plantData.PlantType, 7);
    RoomPlant* sunflower = manager->GetPlantInPlace(0);
    ASSERT_NE(sunflower, nullptr);
    sunflower->TryAttachToPlaceOrSwap(*manager->PlantPlaces[1].Get());
    EXPECT_EQ(SavedPlaces(), nlohmann::json::parse("[1, 0]"));
    EXPECT_EQ(Sent("flower_swapped"), 2);

    // The tulip arrives from the greenhouse while the room is shown: it
    // replaces its locked plant in the stash and is not spawned twice.
    auto* rooms =
        Core::Modules::DataModule()->GetAs<Game::Data::RoomsData>(Game::Data::DataModule::Record::RoomsData);
    ASSERT_NE(rooms, nullptr);
    ASSERT_TRUE(rooms->AddPlantToRoom(Game::Data::RoomPlantData(7, 2, 0)));
    manager->SpawnNewPlants();
    manager->SpawnNewPlants();
    EXPECT_EQ(manager->SpawnedPlants().size(), 3u);
    EXPECT_TRUE(manager->LockedPlants().empty());
    ASSERT_EQ(manager->StashPlants().size(), 1u);
    RoomPlant* tulip = manager->StashPlants()[0];
    // A stash plant dropped on a taken place stays in the stash.
    tulip->TryAttachToPlaceOrSwap(*manager->PlantPlaces[0].Get());
    EXPECT_EQ(tulip->plantData.PlaceIndex, -1);
    EXPECT_EQ(Sent("room_filled_and_set"), 0);
    tulip->TryAttachToPlaceOrSwap(*manager->PlantPlaces[2].Get());
    EXPECT_EQ(SavedPlaces(), nlohmann::json::parse("[1, 0, 2]"));
    EXPECT_EQ(Sent("flower_placed"), 1);
    EXPECT_EQ(Sent("room_filled_and_set"), 1);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("PrRoomSetroom1", 0), 1);
    manager->GetPlantInPlace(2)->TryAttachToPlaceOrSwap(*manager->PlantPlaces[3].Get());
    EXPECT_EQ(Sent("room_filled_and_set"), 1) << "reported once";
}

// A saved place that another plant holds, or that is no place of the room,
// puts the plant back into the stash (and the repair is saved).
TEST_F(RoomSceneTest, APlantOnATakenPlaceWaitsInTheStash)
{
    Boot(R"({"plants":[{"PlantType":4,"PlantStage":3,"AddedUiStage":0,"PlaceIndex":1},)"
         R"({"PlantType":11,"PlantStage":3,"AddedUiStage":0,"PlaceIndex":1}]})");
    RoomSceneManager* manager = ShowRoom();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(SavedPlaces(), nlohmann::json::parse("[1, -1]"));
    std::vector<std::pair<int, bool>> stash;
    for (const RoomPlant* plant : manager->StashPlants()) {
        stash.emplace_back(plant->plantData.PlantType, plant->IsLocked());
    }
    EXPECT_EQ(stash, (std::vector<std::pair<int, bool>>{{11, false}, {7, true}}));
}

TEST_F(RoomSceneTest, APlantOnAnUnknownPlaceWaitsInTheStash)
{
    Boot(R"({"plants":[{"PlantType":4,"PlantStage":3,"AddedUiStage":0,"PlaceIndex":40}]})");
    RoomSceneManager* manager = ShowRoom();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(SavedPlaces(), nlohmann::json::parse("[-1]"));
    EXPECT_EQ(manager->StashPlants().size(), 3u) << "the sunflower and two locked plants";
}

// The decor popup's buying rules, on the sofa of the first room (an
// advertisement, 300 coins, 10 gems): too few gems buy nothing and put the
// saved look back; exactly enough coins buy and leave none; an owned look is
// switched to for free.
TEST_F(RoomSceneTest, DecorIsBoughtOnlyWithEnoughCoinsOrGemsAndOwnedLooksAreFree)
{
    Boot(kTwoPlaced, [] {
        eng::SettingsStore::Main().SetString("ProfileSoftCurrency", "300");
        eng::SettingsStore::Main().SetInt("ProfileHardCurrency", 9);
    });
    RoomSceneManager* manager = ShowRoom();
    ASSERT_NE(manager, nullptr);
    RoomDecorItem* sofa = nullptr;
    for (const auto& handle : manager->Decors) {
        if (handle.Get() != nullptr && handle->decorId == "sofa") {
            sofa = handle.Get();
        }
    }
    ASSERT_NE(sofa, nullptr);
    RoomDecorPopup* popup = eng::World::Main().FindObjectOfType<RoomDecorPopup>(true);
    ASSERT_NE(popup, nullptr);
    const Game::Data::PlayerData& profile = Core::Modules::DataModule()->PlayerData();

    sofa->ShowPopupForDecor();
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->Selected(), -1) << "no look chosen yet";
    popup->ConfirmClicked();
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("PrDecorroom1-sofa", -1), -1)
        << "nothing chosen, nothing bought";

    sofa->ShowPopupForDecor();
    popup->VariantClicked(2);
    EXPECT_EQ(sofa->ShownVariant(), 2);
    popup->ConfirmClicked();
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(profile.HardCurrency(), 9);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("PrDecorBoughtroom1-sofa-2", 0), 0);
    EXPECT_EQ(sofa->ShownVariant(), 2) << "the look without a choice is the last one";

    sofa->ShowPopupForDecor();
    popup->VariantClicked(1);
    popup->ConfirmClicked();
    EXPECT_EQ(profile.SoftCurrency(), 0.0);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("PrDecorBoughtroom1-sofa-1", 0), 1);
    EXPECT_EQ(sofa->ShownVariant(), 1);

    // The advertisement's look is bought only through the advertisement.
    sofa->ShowPopupForDecor();
    popup->VariantClicked(0);
    popup->ConfirmClicked();
    EXPECT_TRUE(popup->IsOpen());
    popup->CancelClicked();
    EXPECT_EQ(sofa->ShownVariant(), 1) << "cancelling puts the saved look back";

    // Back to the owned look: free, reported as such.
    sofa->ShowPopupForDecor();
    popup->VariantClicked(1);
    popup->ConfirmClicked();
    EXPECT_EQ(profile.SoftCurrency(), 0.0);
    EXPECT_EQ(Sent("decor_acquired"), 1);
    EXPECT_EQ(Sent("decor_changed"), 2);
}

// The greenhouse tutorial's decor step in the first room, which holds only
// its first plant, on its place: of the room's decor only the last item
// (the lamp) takes a tap, and in its popup only the third look, bought for
// its 150 coins although the player has 100.
TEST_F(RoomSceneTest, TheTutorialsDecorStepBuysOnlyTheLastDecorsThirdLookEvenWithTooFewCoins)
{
    Boot(R"({"plants":[{"PlantType":4,"PlantStage":3,"AddedUiStage":0,"PlaceIndex":0}]})", [] {
        eng::SettingsStore::Main().SetString("ProfileSoftCurrency", "100");
        eng::SettingsStore::Main().SetInt("FirstTutorStep", 4);
    });
    RoomSceneManager* manager = ShowRoom();
    ASSERT_NE(manager, nullptr);
    RoomDecorItem* sofa = nullptr;
    RoomDecorItem* lamp = nullptr;
    for (const auto& handle : manager->Decors) {
        if (RoomDecorItem* decor = handle.Get()) {
            (decor->decorId == "sofa" ? sofa : lamp) = decor;
        }
    }
    ASSERT_NE(sofa, nullptr);
    ASSERT_NE(lamp, nullptr);
    for (int frame = 0; frame < 120 && !lamp->IsTutorialShown(); ++frame) {
        game->RunFrames(1);
    }
    ASSERT_TRUE(lamp->IsTutorialShown()) << "the decor step did not start";
    EXPECT_TRUE(lamp->IsDecorButtonShown());
    EXPECT_FALSE(sofa->IsDecorButtonShown());
    RoomDecorPopup* popup = eng::World::Main().FindObjectOfType<RoomDecorPopup>(true);
    ASSERT_NE(popup, nullptr);

    sofa->ShowPopupForDecor();
    EXPECT_FALSE(popup->IsOpen()) << "a decor the tutorial does not point at opened";
    lamp->ShowPopupForDecor();
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_FALSE(lamp->IsTutorialShown()) << "the pin's arrow gives way to the popup's";
    EXPECT_TRUE(popup->IsTutorArrowShown());
    EXPECT_TRUE(manager->IsHighlighting());

    // Other looks, cancelling and confirming before the third look is chosen do nothing.
    popup->VariantClicked(0);
    popup->VariantClicked(1);
    EXPECT_EQ(popup->Selected(), -1);
    EXPECT_EQ(lamp->ShownVariant(), 2) << "no look chosen: the last one stands";
    popup->CancelClicked();
    popup->ConfirmClicked();
    ASSERT_TRUE(popup->IsOpen());

    popup->VariantClicked(2);
    EXPECT_EQ(popup->Selected(), 2);
    EXPECT_FALSE(popup->IsTutorArrowShown());
    popup->CancelClicked();
    ASSERT_TRUE(popup->IsOpen()) << "the tutorial's popup cannot be cancelled";
    popup->ConfirmClicked();
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(manager->IsHighlighting());
    EXPECT_EQ(eng::SettingsStore::Main().GetString("ProfileSoftCurrency"), "0")
        << "100 coins of 150, no more";
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("PrDecorBoughtroom1-lamp-2", 0), 1);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("PrDecorroom1-lamp", -1), 2);
    game->RunFrames(30);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("FirstTutorStep", 0), 5) << "the decor step is not over";

    // Out of the tutorial a short player's purchase is refused again.
    EXPECT_FALSE(popup->IsTutorMode());
}
