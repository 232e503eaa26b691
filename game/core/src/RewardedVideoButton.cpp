/*
 * Drives a button that offers a rewarded ad. While enabled, a routine polls until an ad is ready,
 * updates the animators and sends onRewardedLoaded. ShowRewarded starts the ad; its success
 * callback only parks the reward in savedCalback, and the next Update pays it and starts polling
 * again. Callbacks that may outlive the component hold a Handle and check it before use.
 */
#include "game/core/RewardedVideoButton.h"

#include "game/core/IRewardedAdsGate.h"
#include "game/core/RewardedAdsGate.h"

#include "eng/anim/Animator.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"

namespace Game::MainMenu {

using Core::Ads::RewardedAdsGate;

const int RewardedVideoButton::animatorHashIsLoad = eng::Animator::StringToHash("isLoad");

// Copies the references and the ad id only. The click listener, a parked reward and the poll
// belong to the source and are not carried over.
RewardedVideoButton::RewardedVideoButton(const RewardedVideoButton& other)
    : Component(other), button(other.button), animators(other.animators), rewardedAdId(other.rewardedAdId)
{
}

void RewardedVideoButton::SetRewardedListener(std::string rewardedId, std::function<void()> onClick)
{
    rewardedAdId = std::move(rewardedId);
    onClickListener = std::move(onClick);
}

// Accepts a cooldown for its callers but ignores it; the result is the same as the two-argument
// form.
void RewardedVideoButton::SetRewardedListener(std::string rewardedId, std::function<void()> onClick,
                                              float /*cooldownOverride*/)
{
    SetRewardedListener(std::move(rewardedId), std::move(onClick));
}

void RewardedVideoButton::ShowRewarded(std::function<void()> onComplete)
{
    // Must come before the readiness test, since with ads disabled there may be no ad to wait for.
    // onComplete then runs inside this call, not in Update.
    if (RewardedAdsGate::IsDisableAds()) {
        if (onComplete) {
            onComplete();
        }
        return;
    }
    // Returns without calling onComplete. Readiness also implies that a gate is installed, which
    // the call through Gate() below relies on.
    if (!RewardedAdsGate::IsRewardedAdReady()) {
        return;
    }
    // The ad can end after this button is destroyed, so the callback keeps a handle instead of
    // this.
    eng::Handle<RewardedVideoButton> self(this);
    RewardedAdsGate::Gate()->ShowRewardedAd(rewardedAdId,
                                            [self, onComplete = std::move(onComplete)](bool success) {
                                                RewardedVideoButton* live = self.Get();
                                                if (!success || live == nullptr) {
                                                    return;
                                                }
                                                // Parked instead of run, so the reward is paid from
                                                // this component's Update and not from inside the ad
                                                // callback.
                                                live->savedCalback = [self, onComplete] {
                                                    if (RewardedVideoButton* owner = self.Get()) {
                                                        // The earlier poll ended when it found an ad ready,
                                                        // so a new one is needed to look for the next ad.
                                                        owner->StartPoll();
                                                    }
                                                    if (onComplete) {
                                                        onComplete();
                                                    }
                                                };
                                            });
}

void RewardedVideoButton::SetInteractable(bool value)
{
    if (eng::Button* b = button.Get()) {
        b->interactable = value;
    }
}

bool RewardedVideoButton::IsRewardedLoaded() const
{
    // With ads switched off for debugging a press pays at once, so the button looks ready.
    return RewardedAdsGate::IsDisableAds() || RewardedAdsGate::IsRewardedAdReady();
}

void RewardedVideoButton::OnEnable()
{
    if (eng::Button* b = button.Get()) {
        eng::Handle<RewardedVideoButton> self(this);
        // The listener is looked up at each click, so SetRewardedListener can be called before or
        // after enabling without subscribing again.
        b->onClick().Subscribe([self] {
            RewardedVideoButton* live = self.Get();
            if (live != nullptr && live->onClickListener) {
                live->onClickListener();
            }
        });
    }
    StartPoll();
}

void RewardedVideoButton::StartPoll()
{
    m_poll.Start(Id(), CheckRewardedVideoReady());
}

void RewardedVideoButton::OnDisable()
{
    if (eng::Button* b = button.Get()) {
        // Undoes the subscription from OnEnable. Without it, each disable and enable would add one
        // more handler, and one press would run the listener several times.
        b->onClick().Clear();
    }
    StopAllRoutines();
}

void RewardedVideoButton::Update()
{
    if (savedCalback) {
        // Moved out and cleared before the call, so the reward runs once and a new one parked
        // during the call is kept for the next Update.
        std::function<void()> callback = std::move(savedCalback);
        savedCalback = nullptr;
        callback();
    }
}

// Checks every half second until ready, then sends onRewardedLoaded once and ends. It does not
// notice an ad becoming unavailable later; StartPoll has to run again for that.
eng::Routine RewardedVideoButton::CheckRewardedVideoReady()
{
    for (;;) {
        // An empty rewardedAdId keeps the button in its loading state even if the gate has an ad,
        // unless ads are disabled.
        const bool ready = RewardedAdsGate::IsDisableAds() ||
                           (!rewardedAdId.empty() && RewardedAdsGate::IsRewardedAdReady());
        for (const eng::Handle<eng::Animator>& handle : animators) {
            eng::Animator* animator = handle.Get();
            // Writes only on a change. The parameter is read by name and written by hash, so
            // renaming it means changing this string and the one behind animatorHashIsLoad.
            if (animator != nullptr && animator->GetBool("isLoad") != ready) {
                animator->SetBool(animatorHashIsLoad, ready);
            }
        }
        if (ready) {
            rewardedLoadedInEditor = true;
            onRewardedLoaded.Send();
            co_return;
        }
        co_await eng::WaitSeconds(0.5f);
    }
}

// Needs a line for each handle member that the copy constructor copies, here button and animators.
void RewardedVideoButton::RemapReferences(const eng::ReferenceMap& map)
{
    Component::RemapReferences(map);
    map.Remap(button);
    map.Remap(animators);
}

}  // namespace Game::MainMenu
