/*
 * Checks how a button shrinks on press, grows back on release and plays a heartbeat, by sending
 * pointer events and stepping frames of 0.01 seconds. A clip animator on the same object shows
 * that its playback is held during a press and resumed after the release.
 */
#include "game/core/ButtonScaleAnimator.h"

#include "eng/anim/Animator.h"
#include "eng/app/Engine.h"
#include "eng/input/PointerEventData.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"

#include <gtest/gtest.h>

using Core::UI::ButtonScaleAnimator;

namespace {

class ButtonScaleAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        button = &eng::World::Main().CreateObject("Button");
        animator = &button->AddComponent<ButtonScaleAnimator>();
    }
    // Clears the shared world and tweens, which would otherwise carry over into the next test.
    void TearDown() override
    {
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
    }
    glm::vec3 Scale() const { return button->transform().localScale(); }

    eng::Engine engine;
    eng::SceneObject* button = nullptr;
    ButtonScaleAnimator* animator = nullptr;
    eng::PointerEventData data;
};

TEST_F(ButtonScaleAnimatorTest, PressAndReleaseScaleTheTargetAndCompleteEachOther)
{
    auto& clip = button->AddComponent<eng::Animator>();
    animator->OnPointerDown(data);
    EXPECT_TRUE(clip.playbackStopped());  // held while pressed
    // A tenth of a second is enough for the press to reach its final scale of 0.9.
    engine.RunFrames(10, 0.01);
    EXPECT_EQ(Scale(), glm::vec3(0.9f));

    animator->OnPointerUp(data);
    engine.RunFrames(20, 0.01);
    EXPECT_EQ(Scale(), glm::vec3(1.0f));
    EXPECT_FALSE(clip.playbackStopped());  // playing again when the release ended

    animator->OnPointerDown(data);
    engine.RunFrames(10, 0.01);
    animator->OnPointerUp(data);
    // Only 0.05 seconds into the release, so the scale must lie strictly between 0.9 and 1.
    engine.RunFrames(5, 0.01);
    EXPECT_GT(Scale().x, 0.9f);
    EXPECT_LT(Scale().x, 1.0f);
    // A press during the release completes the release first, then shrinks again.
    animator->OnPointerDown(data);
    // Read before any frame runs, which proves that the press finishes the release within the call
    // itself.
    EXPECT_EQ(Scale(), glm::vec3(1.0f));
    EXPECT_TRUE(clip.playbackStopped());
    engine.RunFrames(10, 0.01);
    EXPECT_EQ(Scale(), glm::vec3(0.9f));

    // An animator its owner switches off during a press stays off after the release.
    clip.SetEnabled(false);
    animator->OnPointerUp(data);
    engine.RunFrames(20, 0.01);
    EXPECT_FALSE(clip.playbackStopped());
    EXPECT_FALSE(clip.enabled());
}

TEST_F(ButtonScaleAnimatorTest, HeartbeatStartsAfterASecondRunsOnceAndStopsWhereItIs)
{
    animator->PlayHeartbeatAnimation();
    // The second call must add nothing; a second sequence would double the tween count below.
    animator->PlayHeartbeatAnimation();
    EXPECT_EQ(eng::TweenManager::Main().ActiveCount(), 6u);  // one sequence of five steps
    // At 0.95 seconds the start delay is still running, so the scale has not moved.
    engine.RunFrames(95, 0.01);
    EXPECT_EQ(Scale(), glm::vec3(1.0f));
    engine.RunFrames(35, 0.01);  // 0.25 s into the first step
    EXPECT_LT(Scale().x, 1.0f);
    animator->StopAnimations();
    // Stopping leaves the scale partway instead of completing the step, and the 50 frames that
    // follow must not change it.
    const glm::vec3 stopped = Scale();
    engine.RunFrames(50, 0.01);
    EXPECT_EQ(Scale(), stopped);
    EXPECT_EQ(eng::TweenManager::Main().ActiveCount(), 0u);
}

}  // namespace
