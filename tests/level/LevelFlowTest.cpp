// The road of one level, headless, on the whole game: boot, the gameplay
// scene built from the head of the preload queue, tap-to-start, balls
// falling into the pot, the outcome, the level-end screen asked for by
// name, and the next level by reloading the gameplay scene. The game boots
// once per process, so each test runs in a process of its own (ctest runs
// them so; run one test at a time when starting the binary by hand).
#include "GameBootScenario.h"
#include "TempDir.h"

#include "eng/render/Camera.h"
#include "eng/scene/Scene.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "game/core/DataModule.h"
#include "game/core/GameStateEvents.h"
#include "game/core/GameplayEvents.h"
#include "game/core/GlobalManager.h"
#include "game/core/LayoutEvents.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/level/BackgroundLoaderModule.h"
#include "game/level/CameraModule.h"
#include "game/level/ColorSchemeSwitcher.h"
#include "game/level/CompletePointView.h"
#include "game/level/FinishPresentation.h"
#include "game/level/LevelBackground.h"
#include "game/level/LevelLook.h"
#include "game/level/LevelTools.h"
#include "game/level/MapModule.h"
#include "game/level/MapTools.h"
#include "game/level/TemplateController.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/pins/PinObject.h"
#include "game/merge/Greenhouse.h"

#include "eng/app/DamagedInstall.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/physics/Collider2D.h"
#include "eng/render/MeshRenderer.h"
#include "eng/ui/FontLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using Events::GameplayEvents::GameplayEvents;
using Game::LevelModule::Data::LevelType;
using Game::Map::MapModule;
using Game::Map::MapTools;

namespace {

class LevelFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(std::getenv("PINBLOOM_TEST_LOG") != nullptr);
        m_layoutSubscription = Events::LayoutEvents::LayoutEvents::OnSetLayoutActive().Subscribe(
            [this](std::string_view name, bool active) {
                if (active) {
                    opened.emplace_back(name);
                }
            });
        m_gameplaySubscriptions = {
            GameplayEvents::OnLevelComplete().Subscribe([this] { outcomes.push_back("complete"); }),
            GameplayEvents::OnLevelFailed().Subscribe([this] { outcomes.push_back("failed"); }),
            GameplayEvents::OnNotEnoughBalls().Subscribe([this] { outcomes.push_back("notEnough"); }),
        };
        pbtest::GameBootScenario::Options options;
        options.dataFolder = dir.Path();
        game = std::make_unique<pbtest::GameBootScenario>(options);
        ASSERT_TRUE(game->Start());
    }
    void TearDown() override
    {
        if (game) {
            game->Stop();
        }
        Events::LayoutEvents::LayoutEvents::OnSetLayoutActive().Unsubscribe(m_layoutSubscription);
        GameplayEvents::OnLevelComplete().Unsubscribe(m_gameplaySubscriptions[0]);
        GameplayEvents::OnLevelFailed().Unsubscribe(m_gameplaySubscriptions[1]);
        GameplayEvents::OnNotEnoughBalls().Unsubscribe(m_gameplaySubscriptions[2]);
        eng::Log::SetStderrEnabled(true);
    }

    void RunFrames(int frames) { game->RunFrames(frames); }
    // Runs frames until the level is set up (at most 30 s of game time).
    MapModule* WaitForLevel()
    {
        for (int frame = 0; frame < 1800; ++frame) {
            RunFrames(1);
            MapModule* map = MapModule::Instance();
            if (map != nullptr && map->IsMapLoaded()) {
                return map;
            }
        }
        return nullptr;
    }
    bool RunUntilOpened(std::string_view layout, int maxFrames = 1200)
    {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (std::find(opened.begin(), opened.end(), layout) != opened.end()) {
                return true;
            }
            RunFrames(1);
        }
        return false;
    }
    // What the level-complete screen does with its next button.
    void CollectAndPlayNext()
    {
        Game::Levels::LevelTools::IncrementCurrentAndUserLevel(true);
        opened.clear();
        outcomes.clear();
        GameplayEvents::SendPlayNextLevelEvent();
    }
    // Kills the first n active balls of the level, as a trap would.
    static void KillBalls(int n)
    {
        for (const auto& handle : MapTools::GetBalls()) {
            if (n == 0) {
                break;
            }
            if (auto* ball = handle.Get(); ball != nullptr && ball->ballIsActive) {
                ball->DeactivateBall();
                --n;
            }
        }
    }
    static int UserLevel() { return Core::Modules::DataModule()->PlayerData().UserLevel(); }

    pbtest::TempDir dir;
    std::unique_ptr<pbtest::GameBootScenario> game;
    std::vector<std::string> opened;
    std::vector<std::string> outcomes;
    std::uint64_t m_layoutSubscription = 0;
    std::vector<std::uint64_t> m_gameplaySubscriptions;
};

}  // namespace

TEST_F(LevelFlowTest, CompleteWithThreeStarsThenTheBonusLevelThenTheNextLevel)
{
    MapModule* map = WaitForLevel();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->TryGetLoadedLevelName(), "Level_1");
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "TapToStartLayout"), 1);
    // The camera module drives the scene's camera, which took the scheme's background.
    const auto* cameraModule =
        Core::GlobalManager::GlobalManager::GetModule<Core::MainCamera::CameraModule>();
    ASSERT_NE(cameraModule, nullptr);
    ASSERT_NE(cameraModule->camera(), nullptr);
    ASSERT_TRUE(Game::Map::ColorSchemeSwitcher::BackgroundColor().has_value());
    EXPECT_EQ(cameraModule->camera()->backgroundColor, *Game::Map::ColorSchemeSwitcher::BackgroundColor());
    const int balls = static_cast<int>(MapTools::GetBalls().size());
    EXPECT_EQ(balls, 12);
    // The level's balls took their first look: a size drawn from 0.4..0.6
    // and a colour from the level's colour templates.
    ASSERT_NE(Game::Map::TemplateController::GetTemplate(Game::Map::TemplateKeys::BALL_TEMPLATES), nullptr);
    ASSERT_NE(Game::Map::TemplateController::GetTemplate(Game::Map::TemplateKeys::BALL_INACTIVE), nullptr);
    float smallest = 1.0f;
    float largest = 0.0f;
    for (const auto& handle : MapTools::GetBalls()) {
        const float scale = handle.Get()->transform().localScale().x;
        smallest = std::min(smallest, scale);
        largest = std::max(largest, scale);
        // Every ball rolls on the packaged configuration's ball friction.
        EXPECT_FLOAT_EQ(handle.Get()->Collider()->material().friction, 0.02f);
    }
    EXPECT_GE(smallest, 0.4f);
    EXPECT_LE(largest, 0.6f);
    EXPECT_LT(smallest, largest);

    // Nothing falls until the player acts.
    RunFrames(60);
    EXPECT_TRUE(outcomes.empty());
    GameplayEvents::SendOnPlayerInput();
    ASSERT_TRUE(RunUntilOpened("LevelCompleteLayout"));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"complete"}));
    EXPECT_EQ(MapTools::StarsAmount, 3);
    EXPECT_TRUE(MapTools::Completed);
    // The pot's platform took the full counter; its aim moved with the one
    // sun drop thrown (the twelve balls reach the pot within 0.1 s).
    const Game::Map::MovingPlatformsAnimator* platform = map->FinishPlatform();
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->currentCounter, 100);
    ASSERT_NE(platform->plantPlatform.Get(), nullptr);
    EXPECT_LT(platform->plantPlatform.Get()->transform().localPosition().y, -0.85f);
    // The flow's plant holder rides the platform; the close-up ended at its plant camera,
    // in front of the level's gradient backdrop.
    const auto* pot =
        dynamic_cast<const Game::LevelComplete::CompletePointView*>(MapTools::CompletePoint.Get());
    ASSERT_NE(pot, nullptr);
    ASSERT_NE(pot->PlantHolder(), nullptr);
    EXPECT_EQ(pot->PlantHolder()->transform().parent(), &platform->plantPlatform.Get()->transform());
    const eng::Camera* plantCamera = pot->PlantHolder()->PlantCamera();
    ASSERT_NE(plantCamera, nullptr);
    EXPECT_LT(
        glm::length(cameraModule->camera()->transform().position() - plantCamera->transform().position()),
        1e-3f);
    EXPECT_NE(cameraModule->camera()->gameObject().GetComponentInChildren<Game::Map::LevelBackdrop>(),
              nullptr);

    // The next level in the queue is the bonus level (player level 1 plays a = 2); it starts at once.
    CollectAndPlayNext();
    EXPECT_EQ(UserLevel(), 1);
    map = WaitForLevel();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->CurrentLevelType(), LevelType::Bonus);
    EXPECT_EQ(map->TryGetLoadedLevelName(), "Bonus_Level_1");
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "TapToStartLayout"), 0);
    // Every big enough ball of a bonus level wears the coin skin.
    const auto coin = Game::Map::LevelLook::MaterialFor("MATERIAL_BALL_COIN", eng::AssetCatalogue::Main());
    ASSERT_NE(coin, nullptr);
    int coins = 0;
    for (const auto& handle : MapTools::GetBalls()) {
        const auto* renderer = handle.Get()->gameObject().GetComponent<eng::MeshRenderer>();
        coins += renderer != nullptr && renderer->sharedMaterial() == coin ? 1 : 0;
    }
    EXPECT_GT(coins, 0);
    KillBalls(2);  // deaths never fail a bonus level
    // Its balls wait on a pin; pulling it lets them down into the pot.
    auto* pin = eng::World::Main().FindObjectOfType<Game::Mechanisms::PinObject>();
    ASSERT_NE(pin, nullptr);
    pin->Activate();
    ASSERT_TRUE(RunUntilOpened("LevelCompleteLayout"));
    // The bonus pot shows the piggy bank, which swelled as the pot filled.
    const Game::Map::TempFinishFlower* pig = map->FinishFlower();
    ASSERT_NE(pig, nullptr);
    EXPECT_TRUE(pig->isBonus);
    EXPECT_GE(pig->growLevel, 0);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"complete"}));

    // A bonus level leaves the player's level; the normal level 1 follows.
    CollectAndPlayNext();
    EXPECT_EQ(UserLevel(), 1);
    map = WaitForLevel();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->TryGetLoadedLevelName(), "Level_2");
    EXPECT_EQ(map->CurrentLevelType(), LevelType::Normal);
}

TEST_F(LevelFlowTest, FailedWhenEveryBallDiesAndTheReplayBuildsTheSameLevel)
{
    ASSERT_NE(WaitForLevel(), nullptr);
    const auto* pot = dynamic_cast<Game::LevelComplete::CompletePointView*>(MapTools::CompletePoint.Get());
    ASSERT_NE(pot, nullptr);
    ASSERT_NE(pot->PlantHolder(), nullptr);
    const eng::SceneObject* cat = pot->PlantHolder()->Cat();
    ASSERT_NE(cat, nullptr);
    EXPECT_FALSE(cat->activeSelf());
    GameplayEvents::SendOnPlayerInput();
    RunFrames(2);
    KillBalls(12);
    RunFrames(30);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"failed"}));
    EXPECT_NE(std::find(opened.begin(), opened.end(), "LevelFailedLayoutNew"), opened.end());
    // The failed screen's entrance brings the pot's cat on.
    RunFrames(120);
    EXPECT_TRUE(cat->activeSelf());

    opened.clear();
    outcomes.clear();
    GameplayEvents::SendReplayLevelEvent();
    MapModule* map = WaitForLevel();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->TryGetLoadedLevelName(), "Level_1");
    EXPECT_EQ(Core::Modules::DataModule()->PlayerData().GetLastLevelAttempts(), 2);
    EXPECT_EQ(UserLevel(), 0);
}

TEST_F(LevelFlowTest, BallsThatMissThePotDieAtTheDecorsBottomEdgeAndTheLevelFails)
{
    ASSERT_NE(WaitForLevel(), nullptr);
    GameplayEvents::SendOnPlayerInput();
    RunFrames(2);
    ASSERT_NE(MapTools::CompletePoint.Get(), nullptr);
    const glm::vec3 pot = MapTools::CompletePoint->transform().position();
    for (const auto& handle : MapTools::GetBalls()) {
        if (auto* ball = handle.Get(); ball != nullptr && ball->ballIsActive) {
            ball->transform().SetPosition({pot.x - 4.0f, pot.y, ball->transform().position().z});
        }
    }
    RunFrames(300);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"failed"}));
}

TEST_F(LevelFlowTest, NotEnoughBallsWhenTooFewReachThePot)
{
    ASSERT_NE(WaitForLevel(), nullptr);
    GameplayEvents::SendOnPlayerInput();
    RunFrames(2);
    KillBalls(6);  // 6 of 12 left: the target is 8
    ASSERT_TRUE(RunUntilOpened("LevelFailedLayoutNew"));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"notEnough"}));
    EXPECT_FALSE(MapTools::Completed);
}

// A player from level 20 on starts in the greenhouse, and every level's Home
// button goes there; the greenhouse's play button leads to the player's
// level, so no way ends on an empty scene.
TEST(GreenhouseWayTest, AStartFromLevelTwentyFiveAndTheHomeButtonBothEndInTheGreenhouseAndPlayLeadsOn)
{
    eng::Log::SetStderrEnabled(std::getenv("PINBLOOM_TEST_LOG") != nullptr);
    pbtest::TempDir dir;
    pbtest::GameBootScenario::Options options;
    options.dataFolder = dir.Path();
    options.beforeBoot = [] {
        eng::SettingsStore::Main().SetInt("UserLevel", 25);
        eng::SettingsStore::Main().SetInt("LastBonusLevel", 25);
    };
    pbtest::GameBootScenario game(options);
    ASSERT_TRUE(game.Start());
    auto waitForScene = [&game](std::string_view name) {
        for (int frame = 0; frame < 1800; ++frame) {
            game.RunFrames(1);
            const eng::Scene* scene = eng::World::Main().activeScene();
            if (scene != nullptr && scene->name() == name &&
                Game::Merge::MergeModule::Instance() != nullptr) {
                return true;
            }
        }
        return false;
    };
    auto waitForLevel = [&game](const MapModule* previous) -> MapModule* {
        for (int frame = 0; frame < 1800; ++frame) {
            game.RunFrames(1);
            MapModule* map = MapModule::Instance();
            if (map != nullptr && map != previous && map->IsMapLoaded()) {
                return map;
            }
        }
        return nullptr;
    };
    auto play = [&game] {
        game.RunFrames(60);
        auto* layout = eng::World::Main().FindObjectOfType<Game::Merge::GreenhouseMainLayout>();
        ASSERT_NE(layout, nullptr);
        layout->OnGoToGameButtonClick();
    };
    ASSERT_TRUE(waitForScene("Gallery")) << "the start from level 25 did not open the greenhouse";
    play();
    MapModule* map = waitForLevel(nullptr);
    ASSERT_NE(map, nullptr) << "the greenhouse's play button ended on no level";
    EXPECT_EQ(map->TryGetLoadedLevelName(), "Level_26");

    // What the HUD's Home button sends.
    Events::GameStateEvents::GameStateEvents::SendEnterGalleryStateEvent();
    ASSERT_TRUE(waitForScene("Gallery"));
    play();
    map = waitForLevel(map);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->TryGetLoadedLevelName(), "Level_26");
    EXPECT_EQ(Core::Modules::DataModule()->PlayerData().UserLevel(), 25);
    game.Stop();
    eng::Log::SetStderrEnabled(true);
}

// Without its font every text of the game is blank: the start says the
// install is damaged, naming the font, instead of playing on.
TEST(DamagedInstallTest, AMissingFontIsADamagedInstall)
{
    eng::Log::SetStderrEnabled(std::getenv("PINBLOOM_TEST_LOG") != nullptr);
    pbtest::TempDir dir;
    eng::FontLibrary& fonts = eng::FontLibrary::Main();
    const std::string regular = fonts.defaultPath();
    fonts.SetDefaultFont((dir.Path() / "gone.ttf").string());
    eng::DamagedInstall::Reset();
    pbtest::GameBootScenario::Options options;
    options.dataFolder = dir.Path();
    pbtest::GameBootScenario game(options);
    game.Start();
    for (int frame = 0; frame < 600 && !eng::DamagedInstall::IsDamaged(); ++frame) {
        game.RunFrames(1);
    }
    EXPECT_TRUE(eng::DamagedInstall::IsDamaged());
    EXPECT_NE(eng::DamagedInstall::FirstProblem().find("gone.ttf"), std::string::npos)
        << eng::DamagedInstall::FirstProblem();
    game.Stop();
    eng::DamagedInstall::Reset();
    fonts.SetDefaultFont(regular, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    eng::Log::SetStderrEnabled(true);
}
