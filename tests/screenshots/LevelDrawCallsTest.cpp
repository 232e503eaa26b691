// The busiest shipped levels (by balls and bodies) played in an OpenGL window
// by their recorded replays through the whole game: every frame from one
// second after the level is set up to its outcome draws in at most 20 draw
// calls, however many ball colours the level shows. Skipped when no OpenGL
// 3.3 context opens; with PINBLOOM_SCREENSHOT_DIR set the picture two seconds
// in is kept as drawcalls_<level>.png.
#include "LevelReplay.h"
#include "TempDir.h"

#include "eng/render/RenderSystem.h"
#include "eng/render/Window.h"

#include "ShotWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kMaxDrawCalls = 20;
constexpr int kFramesPerSecond = 60;

class LevelDrawCallsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelDrawCallsTest, EveryFrameOfPlayDrawsInAtMostTwentyDrawCalls)
{
    eng::Window window;
    if (!pbshot::OpenHiddenWindow(window, 540, 960)) {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    std::string error;
    const auto replay =
        pbtest::Replay::Load(std::string(PINBLOOM_REPLAYS_DIR) + "/" + GetParam() + ".json", error);
    ASSERT_TRUE(replay) << error;

    pbtest::TempDir dir;
    pbtest::PlayOptions options;
    options.dataFolder = dir.Path();
    options.screen = &window;
    // Draw calls of each frame of the level, by frame number from the set-up.
    std::vector<int> drawCalls;
    options.onFrame = [&](int frame) {
        const eng::RenderSystem* render = eng::RenderSystem::Current();
        if (render == nullptr || render->isHeadless() || frame == 0) {
            return;
        }
        // The stats are those of the frame just drawn.
        drawCalls.resize(static_cast<std::size_t>(frame));
        drawCalls[static_cast<std::size_t>(frame - 1)] = render->stats().drawCalls;
        if (frame == 2 * kFramesPerSecond) {
            std::vector<std::uint8_t> rgba;
            int w = 0;
            int h = 0;
            if (eng::RenderSystem::Current()->ReadScreenPixels(rgba, w, h)) {
                pbshot::KeepPicture(std::string("drawcalls_") + GetParam(), rgba, w, h);
            }
        }
    };
    const pbtest::ReplayResult result = pbtest::PlayReplay(*replay, options);
    window.Close();
    ASSERT_TRUE(result.levelBuilt) << result.builtLevel;
    ASSERT_TRUE(result.Meets(*replay)) << result.outcome;
    // Drawn in a window, and after other levels when the binary runs whole,
    // the level plays as its headless replay did in a process of its own.
    EXPECT_TRUE(result.MatchesDigest(*replay))
        << "outcome at frame " << result.digest.outcomeFrame << " with " << result.digest.ballsInPot
        << " ball(s) in the pot";
    const auto outcome = static_cast<std::size_t>(std::lround(result.seconds * kFramesPerSecond));
    ASSERT_LE(outcome, drawCalls.size());
    ASSERT_GT(outcome, static_cast<std::size_t>(2 * kFramesPerSecond));
    int most = 0;
    std::size_t mostAt = 0;
    for (std::size_t frame = kFramesPerSecond; frame < outcome; ++frame) {
        if (drawCalls[frame] > most) {
            most = drawCalls[frame];
            mostAt = frame;
        }
    }
    EXPECT_LE(most, kMaxDrawCalls) << "at frame " << mostAt;
    std::printf("%s: at most %d draw calls (frame %zu) in %zu frames of play\n", GetParam(), most, mostAt,
                outcome - kFramesPerSecond);
}

INSTANTIATE_TEST_SUITE_P(BusiestLevels, LevelDrawCallsTest,
                         ::testing::Values("Level_48", "Level_72", "Level_7", "Level_68", "Bonus_Level_2",
                                           "Level_26"),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
