// The gameplay debug panel of the whole game in an OpenGL window, reached
// as a developer reaches it: the game started with the debug switch, a
// click on the HUD's level label opens the panel, drawn by Dear ImGui over
// the level; its "Level" menu then replaces it. Only builds made with the
// debug tools have the panel (the test is skipped in others). With
// PINBLOOM_SCREENSHOT_DIR set, the pictures are kept as debug_<name>_<window>.png.
#include "GameBootScenario.h"
#include "LevelReplay.h"
#include "TempDir.h"

#include "eng/scene/Transform.h"
#include "eng/store/SettingsStore.h"
#include "game/core/DebugVariables.h"
#include "game/core/GlobalManager.h"
#include "game/debug/DebugArea.h"
#include "game/debug/DebugDevice.h"
#include "game/debug/DebugPanels.h"
#include "game/debug/HandLayout.h"
#include "game/level/CameraModule.h"
#include "game/level/MapModule.h"
#include "game/merge/Greenhouse.h"

#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/ScriptedPointer.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Camera.h"
#include "eng/render/DebugGui.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Window.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiInspector.h"

#include "ShotWindow.h"

#include <gtest/gtest.h>
#include <ostream>

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Game::Debug::GameDebugPanelInitializer;

struct WindowSize {
    int width;
    int height;
    const char* name;
};

// Named by its size, so the test's name is the same at every discovery.
void PrintTo(const WindowSize& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

class DebugPanelScreenshotTest : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override
    {
        if (!Game::Debug::DebugDevice::kToolsBuilt) {
            GTEST_SKIP() << "this build has no debug tools (PINBLOOM_DEBUG_TOOLS is off)";
        }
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
        boot.debugToolsSwitch = true;
        boot.beforeFrame = [this] { pointer->Advance(); };
        if (InGreenhouse()) {
            // A player past the greenhouse's start, today's bonus taken.
            boot.beforeBoot = [] {
                eng::SettingsStore::Main().SetInt("UserLevel", 25);
                eng::SettingsStore::Main().SetInt("LastBonusLevel", 25);
                pbtest::StoreTodaysDailyBonusTaken();
            };
        }
        game = std::make_unique<pbtest::GameBootScenario>(boot);
        ASSERT_TRUE(game->Start());
        if (InGreenhouse()) {
            for (int frame = 0; frame < 1800 && Game::Merge::MergeModule::Instance() == nullptr; ++frame) {
                game->RunFrames(1);
            }
            ASSERT_NE(Game::Merge::MergeModule::Instance(), nullptr) << "the greenhouse did not open";
        } else {
            ASSERT_NE(pbtest::WaitForLevelSetUp(*game, nullptr, 1800), nullptr);
        }
        game->RunFrames(90);  // the HUD has come in
    }
    virtual bool InGreenhouse() const { return false; }
    void TearDown() override
    {
        if (game) {
            game->Stop();
        }
        game.reset();
        Core::Debug::DebugVariables::Reset();
        eng::DebugGui::SetEnabled(false);
        window.Close();
        eng::Clock::SetCurrent(nullptr);
        eng::Log::SetStderrEnabled(true);
    }
    std::vector<std::uint8_t> Shoot(const std::string& name, int frames)
    {
        game->RunFrames(frames);
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(game->app().renderSystem()->ReadScreenPixels(rgba, w, h));
        EXPECT_EQ(w, GetParam().width);
        EXPECT_EQ(h, GetParam().height);
        pbshot::KeepPicture("debug_" + name + "_" + GetParam().name, rgba, w, h);
        return rgba;
    }
    // The share of pixels of the panel's place (from the top-left corner,
    // where the panel opens) that differ between two pictures.
    double ChangedShare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) const
    {
        return ChangedShareIn(a, b, 30, 140, 370, 400);
    }
    // The same over the box from (left, top) to (right, bottom), in pixels
    // from the window's top-left corner.
    double ChangedShareIn(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int left,
                          int top, int right, int bottom) const
    {
        const int width = GetParam().width;
        const int height = GetParam().height;
        int changed = 0;
        int all = 0;
        // The picture's rows run from the bottom up.
        for (int y = height - bottom; y < height - top; y += 2) {
            for (int x = left; x < right; x += 2) {
                const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
                const int d =
                    std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
                changed += d > 30 ? 1 : 0;
                ++all;
            }
        }
        return all > 0 ? static_cast<double>(changed) / all : 0.0;
    }

    eng::ManualClock m_clock{eng::FromUnixSeconds(pbtest::kReplayUnixSeconds)};
    eng::Window window;
    pbtest::TempDir dir;
    std::unique_ptr<eng::ScriptedPointer> pointer;
    std::unique_ptr<pbtest::GameBootScenario> game;
};

TEST_P(DebugPanelScreenshotTest, TheLevelLabelOpensThePanelOverTheLevel)
{
    const auto before = Shoot("closed", 1);
    ASSERT_FALSE(GameDebugPanelInitializer::IsDebugPanelOpen());
    eng::RectTransform* label = eng::UiInspector::Find("LevelText");
    ASSERT_NE(label, nullptr);
    const eng::Rect rect = eng::UiInspector::Inspect(*label).screenRect;
    pointer->Tap(glm::vec2(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f));
    while (!pointer->idle()) {
        game->RunFrames(1);
    }
    ASSERT_TRUE(GameDebugPanelInitializer::IsDebugPanelOpen()) << "the label's click opens the panel";
    const auto open = Shoot("game", 30);  // past the 0.3 s fade
    EXPECT_GT(ChangedShare(before, open), 0.3) << "no panel drawn where it opens";

    GameDebugPanelInitializer* panel = GameDebugPanelInitializer::Instance();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->panel().Press("Level"));
    const auto level = Shoot("level_menu", 30);
    EXPECT_EQ(panel->panel().Shown()->title(), "Game->Level");
    EXPECT_GT(ChangedShare(before, level), 0.3);
    EXPECT_GT(ChangedShare(open, level), 0.02) << "the sub-menu shows other controls";
}

// The helper hand, switched on from the panel, follows a held press and
// fades out after the release.
TEST_P(DebugPanelScreenshotTest, TheHelperHandFollowsAHeldPress)
{
    GameDebugPanelInitializer* panel = GameDebugPanelInitializer::Instance();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->panel().Toggle("UI/Helper Hand", true));
    Game::Debug::HandLayout* hand = Game::Debug::HandLayout::Current();
    ASSERT_NE(hand, nullptr) << "the hand's screen is built on a debug device";
    const auto before = Shoot("no_hand", 1);
    // A press held for a second on the right half, below the panels.
    const glm::vec2 at(static_cast<float>(GetParam().width) * 0.75f,
                       static_cast<float>(GetParam().height) * 0.45f);
    pointer->Tap(at, 60);
    const auto held = Shoot("hand", 40);
    EXPECT_LT(glm::length(hand->holderScreenPosition() - at), 2.0f) << "the hand stands at the press";
    // The hand hangs below the fingertip: something is drawn there now.
    int changed = 0;
    int all = 0;
    for (int y = static_cast<int>(at.y) - 60; y < static_cast<int>(at.y) - 5; y += 2) {
        for (int x = static_cast<int>(at.x) - 25; x < static_cast<int>(at.x) + 25; x += 2) {
            const std::size_t i =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(GetParam().width) + x) * 4;
            const int d = std::abs(before[i] - held[i]) + std::abs(before[i + 1] - held[i + 1]) +
                          std::abs(before[i + 2] - held[i + 2]);
            changed += d > 30 ? 1 : 0;
            ++all;
        }
    }
    EXPECT_GT(static_cast<double>(changed) / all, 0.3) << "no hand drawn below the press";

    // The camera moves while the press is held: the hand keeps its place over
    // the level, so it moves as a point of the level does on screen. (The
    // level puts its camera back in the next frame, so the hand's frame step
    // runs here, between the two.)
    using Core::GlobalManager::GlobalManager;
    auto* cameraModule = GlobalManager::GetModule<Core::MainCamera::CameraModule>();
    ASSERT_NE(cameraModule, nullptr);
    ASSERT_NE(cameraModule->camera(), nullptr);
    // The shift is worked out by hand: a perspective camera whose right axis
    // is the world's x, moved 0.5 units along it, shows a point of the level
    // at depth d before it 0.5 * (H / 2) / (d * tan(fov / 2)) pixels further
    // left (every point of the level's root plane at that depth alike).
    const eng::Camera& lens = *cameraModule->camera();
    eng::Transform& camera = cameraModule->camera()->transform();
    ASSERT_FALSE(lens.orthographic);
    ASSERT_GT((camera.rotation() * glm::vec3(1.0f, 0.0f, 0.0f)).x, 0.9999f)
        << "the camera is not rolled or turned";
    const glm::vec2 handBefore = hand->holderScreenPosition();
    const glm::vec3 forward = camera.rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    const Game::Map::MapModule* map = Game::Map::MapModule::Instance();
    const eng::SceneObject* level = map != nullptr ? map->LevelRoot() : nullptr;
    const glm::vec3 levelPoint = level != nullptr ? level->transform().position() : glm::vec3(0.0f);
    const float depth = glm::dot(levelPoint - camera.position(), forward);
    ASSERT_GT(depth, 1.0f) << "the level lies before the camera";
    const float pixelsPerUnit = static_cast<float>(lens.pixelHeight()) * 0.5f /
                                (depth * std::tan(glm::radians(lens.fieldOfView) * 0.5f));
    const glm::vec2 expectedShift(-0.5f * pixelsPerUnit, 0.0f);
    ASSERT_GT(std::abs(expectedShift.x), 5.0f) << "the camera's move shows on screen";
    camera.SetPosition(camera.position() + glm::vec3(0.5f, 0.0f, 0.0f));
    hand->Update();
    EXPECT_LT(glm::length(hand->holderScreenPosition() - (handBefore + expectedShift)), 0.5f)
        << "the hand moved with the level";
    while (!pointer->idle()) {
        game->RunFrames(1);
    }
    game->RunFrames(40);  // past the 0.3 s fade
    ASSERT_NE(hand->handImage.Get(), nullptr);
    EXPECT_LT(hand->handImage.Get()->color.a, 0.01f) << "released, the hand has faded out";
}

// The greenhouse's panel, opened by its button on the main screen.
class GreenhouseDebugPanelScreenshotTest : public DebugPanelScreenshotTest {
protected:
    bool InGreenhouse() const override { return true; }
};

TEST_P(GreenhouseDebugPanelScreenshotTest, TheMainScreensDebugButtonOpensThePlantsPanel)
{
    using Game::Debug::GalleryDebugPanelInitializer;
    const auto before = Shoot("greenhouse_closed", 1);
    ASSERT_FALSE(GalleryDebugPanelInitializer::IsDebugPanelOpen());
    eng::RectTransform* button =
        eng::UiInspector::Find(std::string(Game::Debug::DebugArea::kGreenhouseDebugButton));
    ASSERT_NE(button, nullptr) << "the greenhouse main screen has no debug button";
    const eng::Rect rect = eng::UiInspector::Inspect(*button).screenRect;
    pointer->Tap(glm::vec2(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f));
    while (!pointer->idle()) {
        game->RunFrames(1);
    }
    ASSERT_TRUE(GalleryDebugPanelInitializer::IsDebugPanelOpen()) << "the button's click opens the panel";
    const auto open = Shoot("gallery", 30);  // past the 0.3 s fade
    // The panel stands at the bottom, over the play button and the tab bar
    // (on a wide window beside the greenhouse's column): the counters at the
    // top and the board's upper rows stay as they were.
    const int width = GetParam().width;
    const int height = GetParam().height;
    const int column = std::min(width, height * 9 / 16);
    const int columnLeft = (width - column) / 2;
    const bool beside = columnLeft >= 400;
    const int left = beside ? 20 : columnLeft + 20;
    const int right = beside ? columnLeft - 20 : columnLeft + column - 20;
    EXPECT_GT(ChangedShareIn(before, open, left, height - 150, right, height - 40), 0.3)
        << "no panel drawn at the bottom";
    EXPECT_LT(ChangedShareIn(before, open, columnLeft, 0, columnLeft + column, height * 45 / 100), 0.02)
        << "the panel covers the counters or the board's upper rows";
    GalleryDebugPanelInitializer* panel = GalleryDebugPanelInitializer::Instance();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->panel().Press("Plants"));
    const auto plants = Shoot("gallery_plants", 30);
    EXPECT_EQ(panel->panel().Shown()->title(), "Gallery->Plants");
    EXPECT_GT(ChangedShareIn(open, plants, left, height - 150, right, height - 40), 0.02)
        << "the sub-menu shows other controls";
    EXPECT_LT(ChangedShareIn(before, plants, columnLeft, 0, columnLeft + column, height * 45 / 100), 0.02);
}

INSTANTIATE_TEST_SUITE_P(Windows, GreenhouseDebugPanelScreenshotTest,
                         ::testing::Values(WindowSize{540, 960, "portrait"}, WindowSize{1280, 720, "wide"}),
                         [](const auto& param) { return std::string(param.param.name); });

INSTANTIATE_TEST_SUITE_P(Windows, DebugPanelScreenshotTest,
                         ::testing::Values(WindowSize{540, 960, "portrait"}, WindowSize{1280, 720, "wide"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
