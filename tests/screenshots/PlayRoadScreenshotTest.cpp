// The whole game in an OpenGL window, played with the mouse through the real
// pointer path: the first start, tap-to-start on level 1, the balls into the
// pot, the level-complete screen, its next button, and level 2 (the bonus
// level the queue puts next) starting. The gestures are scripted mouse
// presses fed to the window's touch feed each frame, so the screens' hit
// testing, the pointer system and the level's own input all answer them as
// they answer a player. Skipped when no OpenGL 3.3 context opens; with
// PINBLOOM_SCREENSHOT_DIR set the pictures of level 1 at its start and of the
// level-complete screen are kept. The game boots once per process.
//
// The long road plays the first twenty levels of the built-in list (or all
// of them when fewer are listed) from the first start with their recorded
// replays (tests/replays), the bonus levels the queue puts between them (with
// theirs, or left to fill the pot when they have none), and
// the level-complete screen's next button after each; the pictures of the
// first ten levels at their start are kept as road_level<N>_start.png.
#include "GameBootScenario.h"
#include "LevelReplay.h"
#include "TempDir.h"

#include "game/core/DataModule.h"
#include "game/core/LayoutEvents.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/level/LevelType.h"
#include "game/level/MapModule.h"
#include "game/level/MapTools.h"

#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/ScriptedPointer.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Window.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiInspector.h"

#include "ShotWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Game::Map::MapModule;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class PlayRoadScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(std::getenv("PINBLOOM_TEST_LOG") != nullptr);
        eng::Time::Reset();
        if (!pbshot::OpenHiddenWindow(window, kWidth, kHeight)) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        m_layoutSubscription = Events::LayoutEvents::LayoutEvents::OnSetLayoutActive().Subscribe(
            [this](std::string_view name, bool active) {
                if (active) {
                    opened.emplace_back(name);
                }
            });
        // The replays played on the road were recorded at this instant.
        eng::Clock::SetCurrent(&m_clock);
        pointer = std::make_unique<eng::ScriptedPointer>(eng::TouchFeed::Main());
        pbtest::GameBootScenario::Options boot;
        boot.dataFolder = dir.Path();
        boot.window = true;
        boot.screen = &window;
        boot.beforeFrame = [this] { pointer->Advance(); };
        game = std::make_unique<pbtest::GameBootScenario>(boot);
        ASSERT_TRUE(game->Start());
    }
    void TearDown() override
    {
        if (game) {
            game->Stop();
        }
        game.reset();
        Events::LayoutEvents::LayoutEvents::OnSetLayoutActive().Unsubscribe(m_layoutSubscription);
        window.Close();
        eng::Clock::SetCurrent(nullptr);
        eng::Log::SetStderrEnabled(true);
    }

    // Runs frames until the level is set up (at most 30 s of game time).
    MapModule* WaitForLevel()
    {
        for (int frame = 0; frame < 1800; ++frame) {
            game->RunFrames(1);
            MapModule* map = MapModule::Instance();
            if (map != nullptr && map->IsMapLoaded()) {
                return map;
            }
        }
        return nullptr;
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
    // Waits (at most 10 s) for the named screen element to show and take
    // presses, then for its fade-in; null when it never does.
    eng::RectTransform* WaitForElement(std::string_view name)
    {
        for (int frame = 0; frame < 600; ++frame) {
            eng::RectTransform* element = eng::UiInspector::Find(name);
            if (element != nullptr && eng::UiInspector::Inspect(*element).interactable) {
                game->RunFrames(30);
                return eng::UiInspector::Find(name);
            }
            game->RunFrames(1);
        }
        ADD_FAILURE() << "no active element " << name;
        return nullptr;
    }
    // Presses the mouse at the centre of the element and lets the frames of
    // the press and the release run.
    void Tap(const eng::RectTransform& element)
    {
        const eng::Rect rect = eng::UiInspector::Inspect(element).screenRect;
        pointer->Tap(glm::vec2(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f));
        while (!pointer->idle()) {
            game->RunFrames(1);
        }
    }
    // The last frame's picture: checked to be drawn (not the empty screen) and kept when asked.
    void Keep(const std::string& name)
    {
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(game->app().renderSystem()->ReadScreenPixels(rgba, w, h));
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        std::vector<std::uint32_t> colours;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4 * 97) {
            colours.push_back((std::uint32_t{rgba[i]} << 16) | (std::uint32_t{rgba[i + 1]} << 8) | rgba[i + 2]);
        }
        std::sort(colours.begin(), colours.end());
        colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
        EXPECT_GT(colours.size(), 8U) << name << " looks empty";
        pbshot::KeepPicture("play_" + name, rgba, w, h);
    }
    static int UserLevel() { return Core::Modules::DataModule()->PlayerData().UserLevel(); }

    eng::ManualClock m_clock{eng::FromUnixSeconds(pbtest::kReplayUnixSeconds)};
    eng::Window window;
    pbtest::TempDir dir;
    std::unique_ptr<eng::ScriptedPointer> pointer;
    std::unique_ptr<pbtest::GameBootScenario> game;
    std::vector<std::string> opened;
    std::uint64_t m_layoutSubscription = 0;
};

}  // namespace

TEST_F(PlayRoadScreenshotTest, LevelOneByMouseToTheNextLevel)
{
    MapModule* map = WaitForLevel();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->TryGetLoadedLevelName(), "Level_1");
    ASSERT_TRUE(RunUntilOpened("MainMenuLayout"));  // the HUD, one second in
    game->RunFrames(30);
    Keep("level1_start");

    // Nothing falls until the player taps the level's cover.
    eng::RectTransform* cover = WaitForElement("TapStartOverlay");
    ASSERT_NE(cover, nullptr);
    Tap(*cover);
    ASSERT_TRUE(RunUntilOpened("LevelCompleteLayout"));
    EXPECT_TRUE(Game::Map::MapTools::Completed);
    eng::RectTransform* next = WaitForElement("NextButton");
    ASSERT_NE(next, nullptr);
    Keep("level_complete");
    opened.clear();
    Tap(*next);
    EXPECT_EQ(UserLevel(), 1);
    for (int frame = 0; frame < 1800 && MapModule::Instance() == map; ++frame) {
        game->RunFrames(1);
    }
    map = WaitForLevel();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->TryGetLoadedLevelName(), "Bonus_Level_1");
    game->RunFrames(30);
    Keep("level2_start");
}

TEST_F(PlayRoadScreenshotTest, TheFirstTwentyListedLevelsByMouseFromTheFirstStart)
{
    const std::vector<std::string> listed = pbtest::ListedLevels();
    const std::size_t count = std::min<std::size_t>(20, listed.size());
    // A screen that opens over a level as it starts (the rate-us question)
    // is closed by its close button, as a player would, early in the level.
    auto closeScreens = [&](int frame) {
        if (frame < 30 || frame > 100 || !pointer->idle()) {
            return;
        }
        eng::RectTransform* close = eng::UiInspector::Find("CloseButton");
        if (close == nullptr || !eng::UiInspector::Inspect(*close).interactable) {
            return;
        }
        const eng::Rect rect = eng::UiInspector::Inspect(*close).screenRect;
        pointer->Tap(glm::vec2(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f));
    };
    MapModule* map = nullptr;
    std::size_t played = 0;
    int bonusLevels = 0;
    while (played < count) {
        map = pbtest::WaitForLevelSetUp(*game, map, 1800);
        ASSERT_NE(map, nullptr) << "no level set up after " << played << " level(s)";
        const std::string name = map->TryGetLoadedLevelName();
        opened.clear();
        const bool bonus = map->CurrentLevelType() == Game::LevelModule::Data::LevelType::Bonus;
        const std::filesystem::path replayFile = std::filesystem::path(PINBLOOM_REPLAYS_DIR) / (name + ".json");
        if (bonus && !std::filesystem::exists(replayFile)) {
            // A bonus level without a replay fills the pot without the player.
            ASSERT_LT(++bonusLevels, 10) << "bonus level after bonus level";
            ASSERT_TRUE(RunUntilOpened("LevelCompleteLayout", 1800)) << name << " did not complete";
        } else if (bonus) {
            ASSERT_LT(++bonusLevels, 10) << "bonus level after bonus level";
            std::string error;
            const auto replay = pbtest::Replay::Load(replayFile, error);
            ASSERT_TRUE(replay.has_value()) << error;
            const pbtest::ReplayResult result =
                pbtest::PlayOnLevel(*game, *pointer, *map, *replay, 30.0, false, closeScreens);
            ASSERT_TRUE(result.Meets(*replay)) << name << ": " << result.outcome;
        } else {
            ASSERT_EQ(name, listed[played]) << "the queue left the list";
            std::string error;
            const auto replay = pbtest::Replay::Load(replayFile, error);
            ASSERT_TRUE(replay.has_value()) << error;
            const int levelNumber = static_cast<int>(played) + 1;
            const pbtest::ReplayResult result =
                pbtest::PlayOnLevel(*game, *pointer, *map, *replay, 30.0, false, [&](int frame) {
                    closeScreens(frame);
                    // The level drawn as the player first sees it.
                    if (frame == 30 && levelNumber <= 10) {
                        Keep("road_level" + std::to_string(levelNumber) + "_start");
                    }
                });
            ASSERT_TRUE(result.Meets(*replay)) << name << ": " << result.outcome << ", " << result.stars
                                               << " star(s)" << (result.problems.empty() ? "" : ", ")
                                               << (result.problems.empty() ? "" : result.problems.front());
            ++played;
        }
        eng::RectTransform* next = WaitForElement("NextButton");
        ASSERT_NE(next, nullptr) << "after " << name;
        Tap(*next);
    }
    EXPECT_EQ(UserLevel(), static_cast<int>(count));
}
