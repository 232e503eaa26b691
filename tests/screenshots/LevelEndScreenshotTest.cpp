// The level-end screens of the whole game in an OpenGL window, over a real
// level with its finish pot and the pot's live picture: a returning player
// on Level_8 meets the failed screen and the level-complete screen with two
// stars (the layout with the replay button). With PINBLOOM_SCREENSHOT_DIR
// set, the pictures are kept as end_<name>_<window>.png.
#include "GameBootScenario.h"
#include "LevelReplay.h"
#include "TempDir.h"

#include "game/core/DebugVariables.h"
#include "game/core/GameplayEvents.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LumenoConfig.h"
#include "game/level/MapModule.h"
#include "game/level/MapTools.h"

#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/ScriptedPointer.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Window.h"
#include "eng/store/SettingsStore.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiInspector.h"

#include "ShotWindow.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Game::Map::MapModule;

struct WindowSize {
    int width;
    int height;
    const char* name;
};

void PrintTo(const WindowSize& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

class LevelEndScreenshotTest : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(std::getenv("PINBLOOM_TEST_LOG") != nullptr);
        eng::Time::Reset();
        if (!pbshot::OpenHiddenWindow(window, GetParam().width, GetParam().height)) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        eng::Clock::SetCurrent(&m_clock);
        pointer = std::make_unique<eng::ScriptedPointer>(eng::TouchFeed::Main());
        pbtest::GameBootScenario::Options boot;
        boot.dataFolder = dir.Path();
        boot.window = true;
        boot.screen = &window;
        boot.beforeFrame = [this] { pointer->Advance(); };
        boot.beforeBoot = [] {
            // A player who has finished seven levels (and the bonus level of that number).
            eng::SettingsStore::Main().SetInt("UserLevel", 7);
            eng::SettingsStore::Main().SetInt("LastBonusLevel", 7);
        };
        Core::Debug::DebugVariables::IsDisableAds = true;
        Core::Debug::DebugVariables::IsDisableOffers = true;
        game = std::make_unique<pbtest::GameBootScenario>(boot);
        ASSERT_TRUE(game->Start());
        map = pbtest::WaitForLevelSetUp(*game, nullptr, 1800);
        ASSERT_NE(map, nullptr);
        // The HUD has opened (one second in).
        game->RunFrames(90);
    }
    void TearDown() override
    {
        if (game) {
            game->Stop();
        }
        game.reset();
        Core::Debug::DebugVariables::Reset();
        window.Close();
        eng::Clock::SetCurrent(nullptr);
        eng::Log::SetStderrEnabled(true);
    }
    // Runs `seconds` of frames and reads the last one back.
    std::vector<std::uint8_t> Shoot(const std::string& name, double seconds)
    {
        game->RunFrames(static_cast<int>(seconds * 60.0));
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(game->app().renderSystem()->ReadScreenPixels(rgba, w, h));
        EXPECT_EQ(w, GetParam().width);
        EXPECT_EQ(h, GetParam().height);
        pbshot::KeepPicture("end_" + name + "_" + GetParam().name, rgba, w, h);
        return rgba;
    }
    glm::ivec4 At(const std::vector<std::uint8_t>& rgba, int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(GetParam().width) +
                               static_cast<std::size_t>(x)) *
                              4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    // The element's rectangle in pixels from the lower-left corner.
    static eng::Rect RectOf(std::string_view path)
    {
        eng::RectTransform* element = eng::UiInspector::Find(path);
        EXPECT_NE(element, nullptr) << path;
        return element != nullptr ? eng::UiInspector::Inspect(*element).screenRect : eng::Rect{};
    }

    eng::ManualClock m_clock{eng::FromUnixSeconds(pbtest::kReplayUnixSeconds)};
    eng::Window window;
    pbtest::TempDir dir;
    std::unique_ptr<eng::ScriptedPointer> pointer;
    std::unique_ptr<pbtest::GameBootScenario> game;
    eng::Handle<MapModule> map;
};

// Whether a pixel is the window's white.
bool IsWhite(const glm::ivec4& c)
{
    return c.r > 240 && c.g > 240 && c.b > 240;
}

// The share of the rectangle's pixels (every other one) that are not the window's white.
double DrawnShare(const std::vector<std::uint8_t>& rgba, int width, const eng::Rect& r)
{
    int drawn = 0;
    int all = 0;
    for (int y = static_cast<int>(r.y) + 4; y < static_cast<int>(r.y + r.height) - 4; y += 2) {
        for (int x = static_cast<int>(r.x) + 4; x < static_cast<int>(r.x + r.width) - 4; x += 2) {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
            drawn += IsWhite({rgba[i], rgba[i + 1], rgba[i + 2], 255}) ? 0 : 1;
            ++all;
        }
    }
    return all > 0 ? static_cast<double>(drawn) / all : 0.0;
}

// The failed screen never stands as an empty white window: while the
// background comes in there is no window; once the window shows, the
// pot's picture fills its frame (a rounded one), and at the end the title
// and the buttons stand in it.
TEST_P(LevelEndScreenshotTest, TheFailedWindowShowsThePotPictureAndNoEmptyWhite)
{
    Events::GameplayEvents::GameplayEvents::SendLevelFailedEvent();
    const auto early = Shoot("failed_early", 0.3);
    const eng::Rect panel = RectOf("MainMenu/LevelFailedLayoutNew/Window");
    // The middle of the window's place is not white yet (the level and the coming background).
    EXPECT_FALSE(IsWhite(At(early, static_cast<int>(panel.x + panel.width * 0.5f),
                            static_cast<int>(panel.y + panel.height * 0.5f))));

    const auto shown = Shoot("failed_window", 1.0);
    const eng::Rect frame = RectOf("MainMenu/LevelFailedLayoutNew/Window/PlantTextureParent");
    const eng::Rect picture = RectOf("MainMenu/LevelFailedLayoutNew/Window/PlantTextureParent/PlantTexture");
    EXPECT_GT(picture.width, frame.width * 0.9f);
    EXPECT_GT(picture.height, frame.height * 0.9f);
    EXPECT_GT(DrawnShare(shown, GetParam().width, frame), 0.8) << "the picture's frame is empty";
    // Its corners are rounded off: the corner pixel is the window's white,
    // the middle of its left side is the picture.
    EXPECT_TRUE(IsWhite(At(shown, static_cast<int>(frame.x) + 1, static_cast<int>(frame.y) + 1)));
    EXPECT_FALSE(
        IsWhite(At(shown, static_cast<int>(frame.x) + 2, static_cast<int>(frame.y + frame.height * 0.5f))));

    const auto done = Shoot("failed", 3.0);
    const eng::Rect header = RectOf("MainMenu/LevelFailedLayoutNew/Window/Title/Header");
    EXPECT_GT(DrawnShare(done, GetParam().width, header), 0.05) << "no title";
    EXPECT_GT(DrawnShare(done, GetParam().width, frame), 0.8);
}

// The level-complete screen with two stars on level 8 (the replay button
// shows): the pot's picture stands on the window's top edge, rounded, and
// covers nothing of the title.
TEST_P(LevelEndScreenshotTest, TheCompletePotPictureIsRoundedAndLeavesTheTitleFree)
{
    Game::Map::MapTools::StarsAmount = 2;
    Events::GameplayEvents::GameplayEvents::SendCompleteAnimationOverEvent();
    const auto rgba = Shoot("complete_two_stars", 9.0);
    ASSERT_NE(eng::UiInspector::Find("RestartButton"), nullptr);
    EXPECT_TRUE(eng::UiInspector::Inspect(*eng::UiInspector::Find("RestartButton")).active);
    const eng::Rect picture = RectOf("MainMenu/LevelCompleteLayout/Window/PotPicture");
    const eng::Rect header = RectOf("MainMenu/LevelCompleteLayout/Window/Title/Header");
    const eng::Rect panel = RectOf("MainMenu/LevelCompleteLayout/Window");
    EXPECT_GE(picture.y, header.y + header.height) << "the picture reaches down onto the title";
    EXPECT_LE(picture.y + picture.height, static_cast<float>(GetParam().height));
    EXPECT_GE(panel.y, 0.0f);
    EXPECT_GT(DrawnShare(rgba, GetParam().width, picture), 0.8) << "the picture is not drawn";
    // The lower corners stand in the window: its white shows there, not the picture.
    EXPECT_TRUE(IsWhite(At(rgba, static_cast<int>(picture.x) + 1, static_cast<int>(picture.y) + 1)));
    EXPECT_FALSE(IsWhite(At(rgba, static_cast<int>(picture.x) + 2, static_cast<int>(picture.y) + 12)));
}

// A level that pays no coins shows the way on where the fixed multiply
// button stands on a level that pays (x and y), in a window of the same
// place and height: the level is won once with coins and the multiply
// button, replayed by the restart button, and won again without coins.
TEST_P(LevelEndScreenshotTest, WithoutCoinsTheWayOnTakesTheMultiplyButtonsPlace)
{
    using Game::Config::LumenoConfig;
    const LumenoConfig shipped = LumenoConfig::Current();
    auto configure = [](const LumenoConfig& from, const std::function<void(LumenoConfig&)>& change) {
        auto config = std::make_shared<LumenoConfig>(from);
        change(*config);
        LumenoConfig::SetCurrent(config);
    };
    configure(shipped, [](LumenoConfig& c) { c.levelCompleteFlow.simpleMultiplierEnabled = true; });
    Game::Map::MapTools::StarsAmount = 2;
    Events::GameplayEvents::GameplayEvents::SendCompleteAnimationOverEvent();
    Shoot("complete_multiply", 9.0);
    const std::string panel = "MainMenu/LevelCompleteLayout/Window";
    ASSERT_NE(eng::UiInspector::Find(panel + "/Buttons/MultiplyRewardButton"), nullptr);
    ASSERT_TRUE(
        eng::UiInspector::Inspect(*eng::UiInspector::Find(panel + "/Buttons/MultiplyRewardButton")).active);
    const eng::Rect multiply = RectOf(panel + "/Buttons/MultiplyRewardButton");
    const eng::Rect paying = RectOf(panel);
    const eng::Rect nextWhenPaying = RectOf(panel + "/Buttons/NextButton");
    EXPECT_LT(nextWhenPaying.y + nextWhenPaying.height, multiply.y + 1.0f)
        << "the way on stands below the multiply button";

    // Replayed by the restart button, then won without coins.
    eng::RectTransform* restart = eng::UiInspector::Find("RestartButton");
    ASSERT_NE(restart, nullptr);
    const eng::Rect press = eng::UiInspector::Inspect(*restart).screenRect;
    pointer->Tap(glm::vec2(press.x + press.width * 0.5f, press.y + press.height * 0.5f));
    map = pbtest::WaitForLevelSetUp(*game, map, 1800);
    ASSERT_NE(map, nullptr);
    game->RunFrames(90);
    configure(shipped, [](LumenoConfig& c) { c.levelCompletionRewardEnabled = false; });
    Game::Map::MapTools::StarsAmount = 2;
    Events::GameplayEvents::GameplayEvents::SendCompleteAnimationOverEvent();
    Shoot("complete_no_coins", 9.0);
    LumenoConfig::SetCurrent(std::make_shared<LumenoConfig>(shipped));
    const eng::RectTransform* hidden = eng::UiInspector::Find(panel + "/Buttons/MultiplyRewardButton");
    EXPECT_TRUE(hidden == nullptr || !eng::UiInspector::Inspect(*hidden).active);
    const eng::Rect next = RectOf(panel + "/Buttons/NextButton");
    EXPECT_NEAR(next.x + next.width * 0.5f, multiply.x + multiply.width * 0.5f, 1.0f);
    EXPECT_NEAR(next.y + next.height * 0.5f, multiply.y + multiply.height * 0.5f, 1.0f);
    // The window kept its place and its full height.
    const eng::Rect unpaid = RectOf(panel);
    EXPECT_NEAR(unpaid.y, paying.y, 1.0f);
    EXPECT_NEAR(unpaid.height, paying.height, 1.0f);
    // The restart button still stands below the way on.
    const eng::Rect again = RectOf(panel + "/Buttons/LowerRow/RestartButton");
    EXPECT_LT(again.y + again.height, next.y + 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Windows, LevelEndScreenshotTest,
                         ::testing::Values(WindowSize{540, 960, "portrait"}, WindowSize{1280, 720, "wide"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
