#pragma once

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineSlot.h"
#include "eng/scene/Component.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {
class Animator;
class Button;
class ReferenceMap;
}  // namespace eng

namespace Game::MainMenu {

// The shared button for watching a rewarded advertisement. While enabled it
// polls every 0.5 s of game time until an advertisement is ready and shows
// readiness through the animators' bool "isLoad". ShowRewarded runs the
// advertisement through Core::Ads::RewardedAdsGate and delivers the reward
// on the button's first frame after a successful advertisement; a failed
// one rewards nothing. Disabling the button clears every listener of its
// button's click event (also those of other components) and stops the poll.
// Main thread only.
class RewardedVideoButton : public eng::Component {
public:
    ENG_COMPONENT(RewardedVideoButton)

    RewardedVideoButton() = default;
    // Copies take the scene data (button, animators, placement) only.
    RewardedVideoButton(const RewardedVideoButton& other);

    // Replaces the placement name and the click action.
    void SetRewardedListener(std::string rewardedId, std::function<void()> onClick);
    // The cooldown override is not used: the gate keeps its own pause after
    // a rewarded advertisement.
    void SetRewardedListener(std::string rewardedId, std::function<void()> onClick, float cooldownOverride);
    // With the debug switch on rewards at once; with no advertisement ready
    // does nothing; otherwise shows one. onComplete may be empty.
    void ShowRewarded(std::function<void()> onComplete);
    void SetInteractable(bool value);
    // Whether an advertisement is ready, whatever the placement.
    bool IsRewardedLoaded() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void RemapReferences(const eng::ReferenceMap& map) override;

    eng::Handle<eng::Button> button;
    std::vector<eng::Handle<eng::Animator>> animators;
    static const int animatorHashIsLoad;
    std::function<void()> onClickListener;
    // Sent once each time the poll finds an advertisement ready.
    eng::Signal<> onRewardedLoaded;
    std::string rewardedAdId;
    bool rewardedLoadedInEditor = false;
    // The reward waiting for the button's next frame.
    std::function<void()> savedCalback;

private:
    void StartPoll();
    eng::Routine CheckRewardedVideoReady();

    eng::RoutineSlot m_poll;
};

}  // namespace Game::MainMenu
