// The greenhouse in an OpenGL window, reached and left with the mouse
// through the real pointer path: the first level earns a plant, the
// level-complete screen's next button leads to the greenhouse, the new plant
// is dragged onto the equal one and the two merge (the first plant of that
// stage: the level-up window opens and is closed), the grown plant, which no
// room needs, is sold in the bin, and the play button leads back to the
// levels. With PINBLOOM_SCREENSHOT_DIR set the pictures of the
// greenhouse and of the level-up window are kept. The tutorial's first step
// asks for that merge. A player of level 20 uses
// the tab bar: a locked tab's tooltip, the shop tab and back.
#include "GameBootScenario.h"
#include "LevelReplay.h"
#include "TempDir.h"

#include "game/core/DataModule.h"
#include "game/core/DateTime.h"
#include "game/core/HardPurchaseType.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LocalizedText.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/level/MapModule.h"
#include "game/merge/Greenhouse.h"
#include "game/merge/GreenhouseMessageBox.h"
#include "game/merge/NavigationLayout.h"

#include "eng/application/Application.h"
#include "eng/audio/AudioClip.h"
#include "eng/audio/AudioSystem.h"
#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/ScriptedPointer.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Camera.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Window.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"
#include "eng/ui/UiInspector.h"

#include "GameWindowFixture.h"
#include "ShotWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <ostream>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Game::Map::MapModule;

// The portrait window the game opens with, and a wide one.
struct WindowShape {
    int width;
    int height;
};

// Named by its size, so the test's name is the same at every discovery.
void PrintTo(const WindowShape& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

// The packaged configuration without its room list.
void WritePackagedWithoutRooms(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const std::filesystem::path shipped = std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config";
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::ifstream in(shipped / "game_config.json");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json config = nlohmann::json::parse(text.str());
    config["game_config"].erase("roomsConfig");
    std::ofstream(folder / "game_config.json", std::ios::trunc) << config.dump(2);
}

class GreenhouseScreenshotTest : public ::testing::TestWithParam<WindowShape>,
                                 protected pbshot::GameWindowFixture {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(std::getenv("PINBLOOM_TEST_LOG") != nullptr);
        eng::Time::Reset();
        if (!OpenWindow(GetParam().width, GetParam().height)) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        m_voices = eng::AudioSystem::Main().OnVoiceStarted().Subscribe(
            [this](const eng::AudioClip& clip, float, float) { heard.push_back(clip.name()); });
        m_layouts = Events::LayoutEvents::LayoutEvents::OnSetLayoutActive().Subscribe(
            [this](std::string_view name, bool active) {
                if (active) {
                    opened.emplace_back(name);
                }
            });
        eng::Clock::SetCurrent(&m_clock);
        pbtest::GameBootScenario::Options boot;
        boot.dataFolder = dir.Path();
        // The greenhouse without a room list: its plants are the built-in
        // spot's (sunflowers of stage 3) and no room takes a grown one.
        WritePackagedWithoutRooms(dir.Path() / "packaged");
        boot.packagedConfigFolder = dir.Path() / "packaged";
        boot.window = true;
        boot.screen = &window;
        boot.beforeFrame = [this] {
            pointer->Advance();
            window.PollEvents();
        };
        boot.beforeBoot = [this] {
            // The next completed level is the one that earns a plant.
            eng::SettingsStore::Main().SetInt("PfgNextL", 1);
            if (m_fromLevel > 0) {
                eng::SettingsStore::Main().SetInt("UserLevel", m_fromLevel);
                eng::SettingsStore::Main().SetInt("LastBonusLevel", m_fromLevel);
                eng::SettingsStore::Main().SetInt("ProfileHardCurrency", 50);
                eng::SettingsStore::Main().SetString(
                    "UserPlants",
                    R"({"userPlantsData":[)"
                    R"({"plantId":"a","currentStage":1,"addedUiStage":0,"unlocked":true,"index":0,"plantType":0,"queueDemonstrated":true},)"
                    R"({"plantId":"b","currentStage":1,"addedUiStage":0,"unlocked":true,"index":1,"plantType":0,"queueDemonstrated":true},)"
                    R"({"plantId":"c","currentStage":2,"addedUiStage":0,"unlocked":true,"index":5,"plantType":7,"queueDemonstrated":true}]})");
                eng::SettingsStore::Main().SetInt("MaxStage0", 3);
                // Today's daily bonus (the clock stands on 1 June 2026) is already
                // taken, so its screen leaves the board free.
                pbtest::StoreDailyBonusClaimed(Core::DateTime::FromCalendar(2026, 6, 1), 1);
                // A player who went through the greenhouse tutorial.
                eng::SettingsStore::Main().SetInt("FirstTutorStep", 6);
            }
        };
        game = std::make_unique<pbtest::GameBootScenario>(boot);
        ASSERT_TRUE(game->Start());
    }
    void TearDown() override
    {
        if (game) {
            game->Stop();
        }
        game.reset();
        Events::LayoutEvents::LayoutEvents::OnSetLayoutActive().Unsubscribe(m_layouts);
        eng::AudioSystem::Main().OnVoiceStarted().Unsubscribe(m_voices);
        window.Close();
        eng::Clock::SetCurrent(nullptr);
        eng::Log::SetStderrEnabled(true);
    }

    bool RunUntilOpened(std::string_view layout, int maxFrames = 1800)
    {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (std::find(opened.begin(), opened.end(), layout) != opened.end()) {
                return true;
            }
            game->RunFrames(1);
        }
        return false;
    }
    eng::RectTransform* WaitForElement(std::string_view name)
    {
        return GameWindowFixture::WaitForElement(name, 600);
    }
    // The last frame's picture, checked to be drawn, and its pixels.
    std::vector<std::uint8_t> Keep(const std::string& name)
    {
        return KeepFrame("greenhouse_", name, GetParam().width, GetParam().height);
    }
    // Where the plant's pot is drawn, in pixels from the lower-left corner.
    glm::vec2 OnScreen(const eng::SceneObject& plant) const
    {
        const eng::Camera* camera = eng::Camera::main();
        const glm::vec3 p =
            camera->WorldToScreenPoint(plant.transform().position() + glm::vec3(0.0f, 0.35f, 0.0f));
        return {p.x, p.y};
    }
    // The saved plants as (kind, stage), read from the stored text.
    static std::vector<std::pair<int, int>> SavedPlants()
    {
        const nlohmann::json root = nlohmann::json::parse(eng::SettingsStore::Main().GetString("UserPlants"));
        std::vector<std::pair<int, int>> list;
        for (const auto& p : root.at("userPlantsData")) {
            list.emplace_back(p.at("plantType").get<int>(), p.at("currentStage").get<int>());
        }
        return list;
    }

    eng::ManualClock m_clock{eng::FromUnixSeconds(pbtest::kReplayUnixSeconds)};
    // Whether the clip was heard since `heard` was last cleared.
    bool Heard(std::string_view clip) const
    {
        return std::find(heard.begin(), heard.end(), clip) != heard.end();
    }

    std::vector<std::string> opened;
    std::vector<std::string> heard;
    std::uint64_t m_layouts = 0;
    std::uint64_t m_voices = 0;
    // A start from this level with a few plants on the board (0: a first start).
    int m_fromLevel = 0;
};

// A player of level 20 starts in the greenhouse with two equal daisies.
class GreenhouseBubbleScreenshotTest : public GreenhouseScreenshotTest {
protected:
    void SetUp() override
    {
        m_fromLevel = 19;
        GreenhouseScreenshotTest::SetUp();
    }
    // Merges the daisies by mouse, which brings the bubble, and taps the
    // bubble open: its window shows with the buy button.
    void OpenTheBubbleWindow()
    {
        ASSERT_TRUE(RunUntilOpened("GreenhouseMainLayout", 1800));
        ASSERT_NE(WaitForElement("GoToGameButton"), nullptr);
        auto* grid = eng::World::Main().FindObjectOfType<Game::Merge::GreenhouseGrid>();
        ASSERT_NE(grid, nullptr);
        board = Game::Merge::MergeModule::Instance()->Board();
        ASSERT_NE(board, nullptr);
        eng::SceneObject* a = grid->PlantObject("a");
        eng::SceneObject* b = grid->PlantObject("b");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // Daisies of stage 2 were grown before: a plain merge, and the bubble comes near its cell.
        pointer->Drag(OnScreen(*a), OnScreen(*b), 30);
        RunUntilIdle();
        game->RunFrames(60);
        EXPECT_EQ(SavedPlants(), (std::vector<std::pair<int, int>>{{0, 2}, {7, 2}}));
        const int bubbleCell = eng::SettingsStore::Main().GetInt("RewardedPlantIndex", -1);
        ASSERT_EQ(bubbleCell, 0);
        EXPECT_EQ(board->OccupantAt(0), Game::Merge::CellOccupant::RewardedPlant);
        Keep("bubble");

        eng::SceneObject* bubble = eng::World::Main().Find("RewardedPlant");
        ASSERT_NE(bubble, nullptr);
        const eng::Camera* camera = eng::Camera::main();
        const glm::vec3 at =
            camera->WorldToScreenPoint(bubble->transform().position() + glm::vec3(0.0f, 0.5f, 0.0f));
        pointer->Tap({at.x, at.y});
        RunUntilIdle();
        ASSERT_TRUE(RunUntilOpened("RewardedPlantLayout", 120));
        eng::RectTransform* buy = WaitForElement("BuyButton");
        ASSERT_NE(buy, nullptr);
        buyButton = buy;
        Keep("bubble_window");
    }

    Game::Merge::MergeBoard* board = nullptr;
    eng::RectTransform* buyButton = nullptr;
};

// The same player with the tab bar: the room tab is locked, the shop open.
class GreenhouseTabBarScreenshotTest : public GreenhouseBubbleScreenshotTest {};

TEST_P(GreenhouseTabBarScreenshotTest, ALockedTabExplainsItselfAndTheShopTabLeadsToTheShopAndBack)
{
    ASSERT_TRUE(RunUntilOpened("GreenhouseMainLayout", 1800));
    ASSERT_NE(WaitForElement("GoToGameButton"), nullptr);
    Game::Merge::NavigationLayout* bar = Game::Merge::MergeModule::Instance()->Navigation();
    ASSERT_NE(bar, nullptr);
    eng::RectTransform* room = WaitForElement("RoomTabButton");
    ASSERT_NE(room, nullptr);
    Tap(*room);
    game->RunFrames(20);
    ASSERT_TRUE(bar->IsTooltipShown());
    EXPECT_EQ(bar->ActiveTab(), Game::Merge::Tab::Gallery);
    Keep("locked_tab");
    // A press anywhere closes the tooltip early.
    pointer->Tap({5.0f, 5.0f});
    RunUntilIdle();
    game->RunFrames(20);
    EXPECT_FALSE(bar->IsTooltipShown());

    eng::RectTransform* shop = WaitForElement("ShopTabButton");
    ASSERT_NE(shop, nullptr);
    opened.clear();
    Tap(*shop);
    ASSERT_TRUE(RunUntilOpened("HardShopLayout", 120));
    game->RunFrames(40);
    EXPECT_EQ(bar->ActiveTab(), Game::Merge::Tab::HardShop);
    EXPECT_FALSE(Game::Merge::MergeModule::Instance()->Layouts().IsLayoutActive("GreenhouseMainLayout"));
    Keep("shop_tab");

    eng::RectTransform* home = WaitForElement("HomeTabButton");
    ASSERT_NE(home, nullptr);
    opened.clear();
    Tap(*home);
    ASSERT_TRUE(RunUntilOpened("GreenhouseMainLayout", 120));
    EXPECT_EQ(bar->ActiveTab(), Game::Merge::Tab::Gallery);
    ASSERT_NE(WaitForElement("GoToGameButton"), nullptr);
}

TEST_P(GreenhouseScreenshotTest, FromTheLevelCompleteScreenIntoTheGreenhouseAMergeAndBackToTheLevels)
{
    eng::Handle<MapModule> map = pbtest::WaitForLevelSetUp(*game, nullptr, 1800);
    ASSERT_NE(map, nullptr);
    eng::RectTransform* cover = WaitForElement("TapStartOverlay");
    ASSERT_NE(cover, nullptr);
    Tap(*cover);
    ASSERT_TRUE(RunUntilOpened("LevelCompleteLayout"));
    eng::RectTransform* next = WaitForElement("NextButton");
    ASSERT_NE(next, nullptr);
    opened.clear();
    Tap(*next);
    // The earned plant takes the player to the greenhouse.
    ASSERT_TRUE(RunUntilOpened("GreenhouseMainLayout", 1800));
    // Two sunflowers of stage 3: the first plant and the earned one, which
    // flies in from the front to its cell while the tab bar waits.
    EXPECT_EQ(SavedPlants(), (std::vector<std::pair<int, int>>{{4, 3}, {4, 3}}));
    EXPECT_TRUE(Heard("sfx_music_loop")) << "the greenhouse's music plays";
    auto* grid = eng::World::Main().FindObjectOfType<Game::Merge::GreenhouseGrid>();
    ASSERT_NE(grid, nullptr);
    game->RunFrames(10);
    ASSERT_EQ(grid->RunningFlights(), 1);
    EXPECT_TRUE(Game::Merge::MergeModule::Instance()->Navigation()->IsLocked());
    Keep("arrival");
    for (int frame = 0; frame < 600 && grid->RunningFlights() > 0; ++frame) {
        game->RunFrames(1);
    }
    ASSERT_EQ(grid->RunningFlights(), 0);
    // The tutorial's first step: merge the two. It holds the tab bar and the
    // play button until they merge, and tells the player so.
    Game::Merge::NavigationLayout* bar = Game::Merge::MergeModule::Instance()->Navigation();
    EXPECT_TRUE(bar->HoldsLock(Game::Merge::TabBarLock::Tutor));
    EXPECT_FALSE(bar->HoldsLock(Game::Merge::TabBarLock::PlantFlights));
    EXPECT_EQ(eng::UiInspector::Find("GoToGameButton"), nullptr);
    game->RunFrames(90);
    Keep("tutorial_merge");

    Game::Merge::MergeBoard* board = Game::Merge::MergeModule::Instance()->Board();
    ASSERT_NE(board, nullptr);
    const std::vector<int> cells = board->PlantCells();
    ASSERT_EQ(cells.size(), 2u);
    eng::SceneObject* dragged = grid->PlantObject(board->PlantAt(cells[0])->plantId);
    eng::SceneObject* target = grid->PlantObject(board->PlantAt(cells[1])->plantId);
    ASSERT_NE(dragged, nullptr);
    ASSERT_NE(target, nullptr);
    opened.clear();
    heard.clear();
    pointer->Drag(OnScreen(*dragged), OnScreen(*target), 30);
    RunUntilIdle();
    // The two fly together, merge, and the first sunflower of stage 4 opens the window.
    ASSERT_TRUE(RunUntilOpened("MergeLevelUpLayout", 120));
    // Picked up, let go, merged, and the new stage's fanfare.
    EXPECT_TRUE(Heard("sfx_take"));
    EXPECT_TRUE(Heard("sfx_release"));
    EXPECT_TRUE(Heard("sfx_merge_simple"));
    EXPECT_TRUE(Heard("sfx_merge_big"));
    EXPECT_EQ(SavedPlants(), (std::vector<std::pair<int, int>>{{4, 4}}));
    eng::RectTransform* close = WaitForElement("CloseButton");
    ASSERT_NE(close, nullptr);
    // The merge and the play steps are done; the next waits for a plant a room wants.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("FirstTutorStep"), 2);
    EXPECT_FALSE(bar->IsLocked());
    Keep("level_up");
    opened.clear();
    Tap(*close);
    ASSERT_TRUE(RunUntilOpened("GreenhouseMainLayout", 120));

    // No room wants the grown sunflower: it is sold in the bin for the configured 10 coins.
    game->RunFrames(70);
    auto* bin = eng::World::Main().FindObjectOfType<Game::Merge::GreenhouseBin>();
    ASSERT_NE(bin, nullptr);
    eng::SceneObject* grown = grid->PlantObject(board->PlantAt(board->PlantCells().at(0))->plantId);
    ASSERT_NE(grown, nullptr);
    const double coins = Core::Modules::DataModule()->PlayerData().SoftCurrency();
    const eng::Camera* camera = eng::Camera::main();
    const glm::vec3 binAt =
        camera->WorldToScreenPoint(bin->transform().position() + glm::vec3(0.0f, 0.3f, 0.0f));
    heard.clear();
    pointer->Drag(OnScreen(*grown), {binAt.x, binAt.y}, 30);
    RunUntilIdle();
    game->RunFrames(60);
    EXPECT_TRUE(Heard("sfx_scrap")) << "the bin takes the plant with its sound";
    EXPECT_TRUE(SavedPlants().empty());
    EXPECT_EQ(Core::Modules::DataModule()->PlayerData().SoftCurrency(), coins + 10.0);
    EXPECT_TRUE(board->PlantCells().empty());

    eng::RectTransform* play = WaitForElement("GoToGameButton");
    ASSERT_NE(play, nullptr);
    heard.clear();
    Tap(*play);
    EXPECT_TRUE(Heard("sfx_click"));
    map = pbtest::WaitForLevelSetUp(*game, map, 1800);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Core::Modules::DataModule()->PlayerData().UserLevel(), 1);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("PfgNextL"), 5);
}

TEST_P(GreenhouseBubbleScreenshotTest, AMergeBringsTheBubblePlantAndGemsBuyIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheBubbleWindow());
    eng::RectTransform* buy = buyButton;
    Tap(*buy);
    game->RunFrames(60);
    // The next plant lands on the bubble's cell, for 10 gems.
    EXPECT_EQ(Core::Modules::DataModule()->PlayerData().HardCurrency(), 40);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("RewardedPlantIndex", -1), -1);
    EXPECT_EQ(SavedPlants().size(), 3u);
    ASSERT_NE(board->PlantAt(0), nullptr);
    EXPECT_EQ(board->PlantAt(0)->plantType, 4);
    EXPECT_EQ(eng::World::Main().Find("RewardedPlant"), nullptr);
}

TEST_P(GreenhouseBubbleScreenshotTest, TooFewGemsForTheBubbleOpenTheGemShopUnderTheToast)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheBubbleWindow());
    Game::Data::PlayerData& profile = Core::Modules::DataModule()->PlayerData();
    // Five gems left for the bubble's ten.
    ASSERT_GT(profile.HardCurrency(), 5);
    profile.RemoveHardCurrency(profile.HardCurrency() - 5,
                               Game::Analytics::HardPurchaseType::FREE_PLANT_IN_GALLERY);
    const int gems = profile.HardCurrency();
    const auto before = Keep("bubble_window_short");
    opened.clear();
    heard.clear();
    Tap(*buyButton);
    game->RunFrames(25);  // the toast has faded in, the shop has taken the window's place
    const auto shown = Keep("no_gems_toast");
    EXPECT_TRUE(Heard("sfx_negative"));
    // The gem shop is open on its gem packs, the bubble's window gone.
    EXPECT_NE(std::find(opened.begin(), opened.end(), "HardShopLayout"), opened.end());
    EXPECT_TRUE(Game::Merge::MergeModule::Instance()->Layouts().IsLayoutActive("HardShopLayout"));
    EXPECT_FALSE(Game::Merge::MergeModule::Instance()->Layouts().IsLayoutActive("RewardedPlantLayout"));
    Game::Merge::GreenhouseMessageBox* toast = Game::Merge::GreenhouseMessageBox::Instance();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->IsShown());
    EXPECT_EQ(toast->messageText.Get()->gameObject().GetComponent<Core::I18n::LocalizedText>()->Key,
              "plant_shop_label_no_gems");
    // The note is drawn: a light band where the toast stands.
    const eng::Rect rect =
        eng::UiInspector::Inspect(*toast->gameObject().GetComponent<eng::RectTransform>()).screenRect;
    int changed = 0;
    int all = 0;
    for (int y = static_cast<int>(rect.y) + 4; y < static_cast<int>(rect.y + rect.height) - 4; y += 3) {
        for (int x = static_cast<int>(rect.x) + 20; x < static_cast<int>(rect.x + rect.width) - 20; x += 3) {
            const std::size_t i =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(GetParam().width) + x) * 4;
            const int d = std::abs(before[i] - shown[i]) + std::abs(before[i + 1] - shown[i + 1]) +
                          std::abs(before[i + 2] - shown[i + 2]);
            changed += d > 30 ? 1 : 0;
            ++all;
        }
    }
    ASSERT_GT(all, 0);
    EXPECT_GT(static_cast<double>(changed) / all, 0.2) << "no toast drawn";
    // Nothing was bought, and the toast goes after its second.
    EXPECT_EQ(profile.HardCurrency(), gems);
    EXPECT_GE(eng::SettingsStore::Main().GetInt("RewardedPlantIndex", -1), 0);
    game->RunFrames(75);
    EXPECT_FALSE(toast->IsShown());
}

INSTANTIATE_TEST_SUITE_P(Windows, GreenhouseBubbleScreenshotTest, ::testing::Values(WindowShape{540, 960}),
                         [](const ::testing::TestParamInfo<WindowShape>& shape) {
                             return std::to_string(shape.param.width) + "x" +
                                    std::to_string(shape.param.height);
                         });

INSTANTIATE_TEST_SUITE_P(Windows, GreenhouseTabBarScreenshotTest,
                         ::testing::Values(WindowShape{540, 960}, WindowShape{1280, 720}),
                         [](const ::testing::TestParamInfo<WindowShape>& shape) {
                             return std::to_string(shape.param.width) + "x" +
                                    std::to_string(shape.param.height);
                         });

INSTANTIATE_TEST_SUITE_P(Windows, GreenhouseScreenshotTest,
                         ::testing::Values(WindowShape{540, 960}, WindowShape{1280, 720}),
                         [](const ::testing::TestParamInfo<WindowShape>& shape) {
                             return std::to_string(shape.param.width) + "x" +
                                    std::to_string(shape.param.height);
                         });

}  // namespace
