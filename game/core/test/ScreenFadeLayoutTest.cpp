/*
 * Checks the screen-fade overlay's lifetime across scene changes, its default durations, and what
 * happens when one fade interrupts another. The fixture loads a Loader scene that builds the
 * overlay, and the tests reach it through ScreenFadeLayout::Instance(). Fades progress as the
 * tests run engine frames of kFrame, so a check can sit just before or just after a fade's end.
 * The world and the tween manager are shared by the whole process, which is why TearDown empties
 * both.
 */
#include "game/core/PlaceholderSceneBuilders.h"
#include "game/core/ScreenFadeLayout.h"

#include "eng/app/Engine.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Core::GameStates::PlaceholderSceneBuilders;
using Game::MainMenu::ScreenFadeLayout;

namespace {

constexpr double kFrame = 0.01;

class ScreenFadeLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::World& world = eng::World::Main();
        world.RegisterScene("Loader", [](eng::World& w, eng::Scene&) {
            PlaceholderSceneBuilders::CreateScreenFadeOverlay(w);
        });
        world.RegisterScene("Gameplay", [](eng::World& w, eng::Scene&) { w.CreateObject("Level"); });
        world.LoadSceneNow("Loader");
    }
    void TearDown() override
    {
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
    }
    // Adding 0.5 rounds to the nearest frame count; a quotient such as 27.999 would otherwise be
    // cut to 27. Advance(0.18) runs 18 frames.
    void Advance(double seconds) { engine.RunFrames(static_cast<int>(seconds / kFrame + 0.5), kFrame); }

    eng::Engine engine;
};

TEST_F(ScreenFadeLayoutTest, TheFirstOverlaySurvivesSceneChangesAndLaterOnesRemoveThemselves)
{
    ScreenFadeLayout* overlay = ScreenFadeLayout::Instance();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->gameObject().activeSelf());
    EXPECT_NE(overlay->fadeGroup(), nullptr);

    eng::World::Main().LoadSceneNow("Gameplay");
    EXPECT_EQ(ScreenFadeLayout::Instance(), overlay);
    eng::World::Main().LoadSceneNow("Loader");  // brings a second overlay
    engine.RunFrame(kFrame);
    EXPECT_EQ(ScreenFadeLayout::Instance(), overlay);
    EXPECT_EQ(eng::World::Main().FindObjectsOfType<ScreenFadeLayout>(true).size(), 1u);
}

TEST_F(ScreenFadeLayoutTest, DefaultDurationsAndCompletionOrder)
{
    ScreenFadeLayout& overlay = *ScreenFadeLayout::Instance();
    std::vector<std::string> calls;
    overlay.OnFadeInComplete.Subscribe([&] { calls.push_back("in event"); });
    overlay.OnFadeOutComplete.Subscribe([&] { calls.push_back("out event"); });

    // A negative duration selects the overlay's default. The fade-in is still running after 18
    // frames and done after 22; the fade-out below is bracketed the same way between 28 and 32.
    overlay.FadeIn([&] { calls.push_back("in callback"); }, -1.0f);
    EXPECT_TRUE(overlay.gameObject().activeSelf());
    EXPECT_EQ(overlay.fadeGroup()->alpha, 0.0f);
    Advance(0.18);
    EXPECT_TRUE(calls.empty());
    Advance(0.04);
    EXPECT_EQ(calls, (std::vector<std::string>{"in callback", "in event"}));
    EXPECT_EQ(overlay.fadeGroup()->alpha, 1.0f);

    calls.clear();
    overlay.FadeOut([&] { calls.push_back("out callback"); }, -1.0f);
    Advance(0.28);
    EXPECT_TRUE(overlay.gameObject().activeSelf());
    Advance(0.04);
    EXPECT_FALSE(overlay.gameObject().activeSelf());
    EXPECT_EQ(calls, (std::vector<std::string>{"out callback", "out event"}));
}

TEST_F(ScreenFadeLayoutTest, ANewFadeReplacesTheRunningOne)
{
    ScreenFadeLayout& overlay = *ScreenFadeLayout::Instance();
    int fadeIns = 0;
    overlay.FadeIn([&] { ++fadeIns; }, 0.01f);  // the start-up cover
    // No frame has run yet, so the fade-in is still pending. Replacing it drops its callback
    // instead of calling it early, hence the zero count after 40 frames.
    overlay.FadeOut(0.3f);
    Advance(0.4);
    EXPECT_EQ(fadeIns, 0);
    EXPECT_FALSE(overlay.gameObject().activeSelf());
    overlay.FadeIn([&] { ++fadeIns; }, 0.01f);
    engine.RunFrame(kFrame);
    engine.RunFrame(kFrame);
    EXPECT_EQ(fadeIns, 1);
    EXPECT_TRUE(overlay.gameObject().activeSelf());
}

}  // namespace
