/*
 * Checks the button that offers a reward for watching an advertisement. A fake gate takes the
 * place of the advertising service: the test sets its readiness and decides when and how a shown
 * advertisement ends. The button polls readiness about every half second, mirrors it in the
 * animator's isLoad flag, and pays the reward a frame after a successful end. The engine must be
 * run frame by frame for the poll and the delayed reward to happen.
 */
#include "game/core/IRewardedAdsGate.h"
#include "game/core/RewardedAdsGate.h"
#include "game/core/RewardedVideoButton.h"

#include "eng/anim/Animator.h"
#include "eng/anim/AnimatorController.h"
#include "eng/app/Engine.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Core::Ads::RewardedAdsGate;
using Game::MainMenu::RewardedVideoButton;

namespace {

// The advertising gate for tests: readiness is set by the test, and each
// shown advertisement waits until the test finishes it.
class FakeAdsGate : public Core::Ads::IRewardedAdsGate {
public:
    bool IsRewardedAdReady() const override { return ready; }
    // Only keeps the callback, so the advertisement stays open until Finish. One callback fits at
    // a time; a second call would replace the first.
    void ShowRewardedAd(std::string_view placement, std::function<void(bool)> onComplete) override
    {
        placements.emplace_back(placement);
        pending = std::move(onComplete);
    }
    void Finish(bool success)
    {
        // The callback is moved out and the slot emptied before the call, so a callback that shows
        // another advertisement can store its own without losing it.
        auto done = std::move(pending);
        pending = nullptr;
        done(success);
    }

    bool ready = false;
    std::vector<std::string> placements;
    std::function<void(bool)> pending;
};

class RewardedVideoButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RewardedAdsGate::SetGate(&gate);
        eng::SceneObject& object = eng::World::Main().CreateObject("RewardedButton");
        // The object stays inactive while it is put together. The click listener and the poll
        // start on enabling, and by then the button, the animators and the listener must be set.
        object.SetActive(false);
        uiButton = &object.AddComponent<eng::Button>();
        auto controller = std::make_shared<eng::AnimatorController>();
        controller->AddBool("isLoad");
        controller->AddState("Idle", nullptr);
        animator = &object.AddComponent<eng::Animator>();
        animator->SetController(controller);
        rewarded = &object.AddComponent<RewardedVideoButton>();
        rewarded->button = uiButton;
        rewarded->animators = {animator};
        rewarded->SetRewardedListener("ad_rewarded_skip_level", [this] { ++clicks; });
        object.SetActive(true);
    }
    void TearDown() override
    {
        // The objects go first, while the gate they use still exists. The gate is a member of this
        // fixture and is held through a static pointer, which must be reset before the fixture
        // dies.
        eng::World::Main().Clear();
        eng::RoutineScheduler::Main().StopEverything();
        RewardedAdsGate::SetGate(nullptr);
        RewardedAdsGate::SetDisableAdsSwitch({});
    }

    FakeAdsGate gate;
    eng::Engine engine;
    eng::Button* uiButton = nullptr;
    eng::Animator* animator = nullptr;
    RewardedVideoButton* rewarded = nullptr;
    int clicks = 0;
    int rewards = 0;
};

TEST_F(RewardedVideoButtonTest, RewardArrivesOnTheNextFrameOnlyAfterASuccessfulAd)
{
    rewarded->ShowRewarded([this] { ++rewards; });
    EXPECT_TRUE(gate.placements.empty()) << "no advertisement ready: nothing";

    gate.ready = true;
    rewarded->ShowRewarded([this] { ++rewards; });
    ASSERT_EQ(gate.placements, std::vector<std::string>{"ad_rewarded_skip_level"});
    gate.Finish(false);
    // Gives a wrongly delayed reward time to arrive before the count is checked.
    engine.RunFrames(2);
    EXPECT_EQ(rewards, 0) << "a failed advertisement rewards nothing";

    rewarded->ShowRewarded([this] { ++rewards; });
    gate.Finish(true);
    EXPECT_EQ(rewards, 0) << "not inside the completion";
    engine.RunFrames(1);
    EXPECT_EQ(rewards, 1);
    // Further frames must not pay the same advertisement twice.
    engine.RunFrames(3);
    EXPECT_EQ(rewards, 1);
}

TEST_F(RewardedVideoButtonTest, DebugSwitchRewardsAtOnceWithoutAnAd)
{
    // The switch takes priority over the gate, which is not ready here. The reward is paid inside
    // the call, with no frame run.
    RewardedAdsGate::SetDisableAdsSwitch([] { return true; });
    rewarded->ShowRewarded([this] { ++rewards; });
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(gate.placements.empty());
}

TEST_F(RewardedVideoButtonTest, DebugSwitchMakesTheButtonLookReadyWithNoAdLoaded)
{
    int loadedEvents = 0;
    rewarded->onRewardedLoaded.Subscribe([&] { ++loadedEvents; });
    // The poll made on enabling found nothing, and ten frames are too few for the next one.
    engine.RunFrames(10);
    ASSERT_FALSE(animator->GetBool("isLoad"));
    ASSERT_FALSE(rewarded->IsRewardedLoaded());
    bool disableAds = true;
    RewardedAdsGate::SetDisableAdsSwitch([&disableAds] { return disableAds; });
    // The query looks at the switch directly and changes at once, while the animator and the event
    // wait for the next poll.
    EXPECT_TRUE(rewarded->IsRewardedLoaded()) << "a press pays at once, so the button is ready";
    engine.RunFrames(31);  // the next poll, about 0.5 s later
    EXPECT_TRUE(animator->GetBool("isLoad"));
    EXPECT_EQ(loadedEvents, 1);
    disableAds = false;
    EXPECT_FALSE(rewarded->IsRewardedLoaded()) << "switched back: only a loaded advertisement counts";
    // The switch holds a reference to the local disableAds, so it is removed before that variable
    // goes out of scope.
    RewardedAdsGate::SetDisableAdsSwitch({});
}

TEST_F(RewardedVideoButtonTest, PollShowsReadinessAndRestartsOnEnable)
{
    int loadedEvents = 0;
    rewarded->onRewardedLoaded.Subscribe([&] { ++loadedEvents; });
    engine.RunFrames(10);
    EXPECT_FALSE(animator->GetBool("isLoad"));
    gate.ready = true;
    engine.RunFrames(31);  // just over 0.5 s at 60 frames per second
    EXPECT_TRUE(animator->GetBool("isLoad"));
    EXPECT_EQ(loadedEvents, 1);

    uiButton->Click();
    EXPECT_EQ(clicks, 1);
    rewarded->SetEnabled(false);
    uiButton->Click();
    EXPECT_EQ(clicks, 1) << "disabling removed the click listener";

    // Readiness drops while the component is disabled and no poll runs. Enabling must notice it
    // without waiting half a second.
    gate.ready = false;
    rewarded->SetEnabled(true);
    EXPECT_FALSE(animator->GetBool("isLoad")) << "the poll ran again at once";
    // The click is counted although no advertisement is ready, so the listener hears each press
    // and readiness does not block it.
    uiButton->Click();
    EXPECT_EQ(clicks, 2);
}

}  // namespace
