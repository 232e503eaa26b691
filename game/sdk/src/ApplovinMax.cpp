/*
 * Runs the banner, interstitial and rewarded slots on top of the mediation SDK. Start subscribes
 * the handlers and initializes the SDK; its success event starts InitializeSlots, where each
 * enabled slot may first ask the header-bidding partner for a bid and then creates or loads its
 * ad. A show call stores the caller's callback, and the SDK's hidden or display-failed event
 * answers it and loads the next ad. The stored callbacks, the retry counters and the last
 * placement ids carry state between these events.
 */
#include "game/sdk/ApplovinMax.h"

#include "game/sdk/AdConfig.h"

#include "game/analytics/AdNoFillEvent.h"
#include "game/analytics/AdRequestEvent.h"
#include "game/analytics/AdRewardReceivedEvent.h"
#include "game/analytics/AdShownEvent.h"
#include "game/analytics/AdStartEvent.h"
#include "game/analytics/IAnalyticsService.h"

#include "platform/ads/IMediationSdk.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/routine/WaitUntil.h"
#include "eng/scene/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

namespace Services {

using Analytics::Models::AdType;
using Platform::MediationAdFormat;

namespace {
constexpr const char* kChannel = "Lumeno";
}

void ApplovinMax::LogError(std::string_view message) const
{
    if (m_env != nullptr && m_env->logError) {
        m_env->logError(message);
    } else {
        eng::LogError(kChannel, message);
    }
}

// Events are dropped when no analytics service is set, so callers can track without checking for
// one.
void ApplovinMax::Track(auto event) const
{
    if (m_env != nullptr && m_env->analytics != nullptr) {
        m_env->analytics->TrackEvent(std::move(event));
    }
}

bool ApplovinMax::InterEnabled() const
{
    return AdConfig::FromCurrentConfig().adSlots.interEnabled;
}

bool ApplovinMax::RewardEnabled() const
{
    return AdConfig::FromCurrentConfig().adSlots.rewardEnabled;
}

bool ApplovinMax::IsAmazonEnabled() const
{
    // The partner takes part only when both its SDK and a key are present; otherwise the slots go
    // straight to the mediation SDK.
    return m_env != nullptr && m_env->headerBidding != nullptr && !m_env->amazon.sdkKey.empty();
}

void ApplovinMax::Start()
{
    if (m_env == nullptr || m_env->mediation == nullptr) {
        eng::LogError(kChannel, "The ad-mediation wrapper has no mediation SDK; no ads this session");
        return;
    }
    // The first wrapper to start wins. A later one leaves before it subscribes to anything, so ad
    // events are not handled twice.
    if (s_instance.Get() != nullptr) {
        // Only this component goes: its object is the SDK's own.
        eng::LogWarning(kChannel, "A second ad-mediation wrapper was removed");
        gameObject().world().Destroy(this);
        return;
    }
    if (IsAmazonEnabled()) {
        // A failure of the bidding partner is caught here so that the mediation SDK below is still
        // started.
        try {
            Platform::IHeaderBiddingSdk& partner = *m_env->headerBidding;
            partner.Initialize(m_env->amazon.sdkKey);
            if (m_env->debugDevice && m_env->debugDevice()) {
                partner.EnableLogging(true);
                partner.EnableTesting(true);
            }
            partner.SetMediationNetwork("mediation");
            partner.SetRichMediaVersions({"1.0", "2.0", "3.0"}, true);
        } catch (const std::exception& e) {
            LogError(eng::Str("Amazon initialization failure: ", e.what()));
        }
    }
    Platform::IMediationSdk& mediation = *m_env->mediation;
    const std::uint64_t init = mediation.OnSdkInitializedEvent.Subscribe(
        [this](const Platform::MediationSdkConfiguration& configuration) { OnMaxSdkInit(configuration); });
    // Each closure keeps the event source together with its subscription ids, so Unsubscribe can
    // undo everything by running the list without knowing the formats.
    m_unsubscribe.push_back([&mediation, init] { mediation.OnSdkInitializedEvent.Unsubscribe(init); });

    auto& inter = mediation.Events(MediationAdFormat::Interstitial);
    const auto interLoaded =
        inter.OnAdLoadedEvent.Subscribe([this](const std::string&, const auto&) { OnInterstitialLoaded(); });
    const auto interFailed = inter.OnAdLoadFailedEvent.Subscribe(
        [this](const std::string&, const auto&) { OnInterstitialLoadFailed(); });
    const auto interDisplayFailed = inter.OnAdDisplayFailedEvent.Subscribe(
        [this](const std::string&, const auto&, const auto&) { OnInterstitialDisplayFailed(); });
    const auto interHidden =
        inter.OnAdHiddenEvent.Subscribe([this](const std::string&, const auto&) { OnInterstitialHidden(); });
    m_unsubscribe.push_back([&inter, interLoaded, interFailed, interDisplayFailed, interHidden] {
        inter.OnAdLoadedEvent.Unsubscribe(interLoaded);
        inter.OnAdLoadFailedEvent.Unsubscribe(interFailed);
        inter.OnAdDisplayFailedEvent.Unsubscribe(interDisplayFailed);
        inter.OnAdHiddenEvent.Unsubscribe(interHidden);
    });

    auto& rew = mediation.Events(MediationAdFormat::Rewarded);
    const auto rewLoaded =
        rew.OnAdLoadedEvent.Subscribe([this](const std::string&, const auto&) { OnRewardedLoaded(); });
    const auto rewFailed = rew.OnAdLoadFailedEvent.Subscribe(
        [this](const std::string&, const auto&) { OnRewardedLoadFailed(); });
    const auto rewDisplayFailed = rew.OnAdDisplayFailedEvent.Subscribe(
        [this](const std::string&, const auto&, const auto&) { OnRewardedDisplayFailed(); });
    const auto rewHidden =
        rew.OnAdHiddenEvent.Subscribe([this](const std::string&, const auto&) { OnRewardedHidden(); });
    // Only the rewarded format has this fifth subscription. The reward arrives as an event of its
    // own, and OnRewardedHidden later reads what it left behind.
    const auto rewReward = rew.OnAdReceivedRewardEvent.Subscribe(
        [this](const std::string& unit, const Platform::MediationReward& reward,
               const Platform::MediationAdInfo& info) { OnRewardedReceived(unit, reward, info); });
    m_unsubscribe.push_back([&rew, rewLoaded, rewFailed, rewDisplayFailed, rewHidden, rewReward] {
        rew.OnAdLoadedEvent.Unsubscribe(rewLoaded);
        rew.OnAdLoadFailedEvent.Unsubscribe(rewFailed);
        rew.OnAdDisplayFailedEvent.Unsubscribe(rewDisplayFailed);
        rew.OnAdHiddenEvent.Unsubscribe(rewHidden);
        rew.OnAdReceivedRewardEvent.Unsubscribe(rewReward);
    });

    // Called after the handlers above are subscribed, so an initialization event raised during the
    // call, or soon after it, is not missed.
    mediation.Initialize(m_env->applovin.sdkKey);
    m_callbackListener.Init(mediation, m_env->analytics);
    s_instance = eng::Handle<ApplovinMax>(this);
}

// Can run more than once: the list is emptied after use and the listener's Shutdown accepts a
// repeated call.
void ApplovinMax::Unsubscribe()
{
    for (auto& unsubscribe : m_unsubscribe) {
        unsubscribe();
    }
    m_unsubscribe.clear();
    m_callbackListener.Shutdown();
}

void ApplovinMax::OnDestroy()
{
    // The subscriptions go first because their handlers capture this and must not run on a
    // destroyed component.
    Unsubscribe();
    if (IsStarted()) {
        s_instance.Reset();
    }
    // A show still waiting for its end is answered with false, so its caller is not left waiting
    // for a callback that can no longer come.
    AnswerInterstitial(false);
    AnswerRewarded(false);
}

void ApplovinMax::OnMaxSdkInit(const Platform::MediationSdkConfiguration& configuration)
{
    // After a failed initialization no slot is set up, so nothing is loaded.
    if (!configuration.isSuccessfullyInitialized) {
        LogError("MAX SDK initialization failure");
        return;
    }
    s_countryCode = configuration.countryCode;
    if (m_env->setCrashCustomKey) {
        m_env->setCrashCustomKey("Country", configuration.countryCode);
    }
    StartRoutine(InitializeSlots());
}

eng::Routine ApplovinMax::InitializeSlots()
{
    // With no sdkInitialized hook, or one that already returns true, the slots start without
    // waiting. Otherwise the routine is suspended until the hook returns true.
    if (m_env->sdkInitialized && !m_env->sdkInitialized()) {
        co_await eng::WaitUntil([this] { return m_env->sdkInitialized(); });
    }
    InitializeBanner();
    InitializeInterstitial();
    InitializeRewarded();
    // Means that the set-up of the three slots has been started. Bids and loads requested by it
    // may still be pending, and disabled slots were skipped.
    m_slotsInitialized = true;
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "%.1f", eng::Time::realtimeSinceStartup);
    eng::LogInfo(kChannel, eng::Str("AD slots initialized ", seconds));
}

// Asks the partner for a bid and then runs next, which creates or loads the ad. Success, failure
// and a thrown exception all lead to next, so a missing bid does not keep the mediation SDK from
// being asked for an ad.
void ApplovinMax::RequestBid(const Platform::BidRequest& request, const std::string& adUnitId,
                             const std::string& logName, const std::string& failureText,
                             void (ApplovinMax::*next)())
{
    // The answer may arrive after this component is destroyed. The callbacks therefore hold a
    // handle, look it up again and drop the answer when it gives null.
    eng::Handle<ApplovinMax> self(this);
    try {
        m_env->headerBidding->RequestBid(
            request,
            [self, adUnitId, logName, next](const Platform::BidResponse& response) {
                ApplovinMax* wrapper = self.Get();
                if (wrapper == nullptr) {
                    return;
                }
                eng::LogInfo(kChannel, "APS " + logName + " success [" + response.pricePoint + "]");
                // The payload has to be attached to the ad unit before next runs, because next is
                // what makes the mediation request.
                wrapper->m_env->mediation->SetLocalExtraParameter(adUnitId, AmazonAdResponseKey,
                                                                  response.payload);
                (wrapper->*next)();
            },
            [self, adUnitId, logName, next](const Platform::BidError& error) {
                ApplovinMax* wrapper = self.Get();
                if (wrapper == nullptr) {
                    return;
                }
                eng::LogWarning(kChannel,
                                eng::Str("APS ", logName, " failed [", error.code, ":", error.message, "]"));
                // The error is passed on too, as code and message joined by a colon: code 3 with
                // message "no fill" becomes "3:no fill".
                wrapper->m_env->mediation->SetLocalExtraParameter(adUnitId, AmazonAdErrorKey,
                                                                  eng::Str(error.code, ":", error.message));
                (wrapper->*next)();
            });
    } catch (const std::exception& e) {
        LogError(eng::Str(failureText, ": ", e.what()));
        (this->*next)();
    }
}

void ApplovinMax::InitializeBanner()
{
    if (!AdConfig::FromCurrentConfig().adSlots.bannerEnabled) {
        eng::LogWarning(kChannel, "AD Banner slot disabled");
        return;
    }
    const AmazonSettings& amazon = m_env->amazon;
    Platform::BidRequest request{amazon.bannerMobile, Platform::BidRequest::Kind::Banner, 320, 50};
    // The request starts as the 320x50 phone banner. A tablet switches to 728x90 only if it has a
    // slot id of its own; without one it keeps the phone slot and size.
    if (m_env->mediation->IsTablet() && !amazon.bannerTablet.empty()) {
        request = Platform::BidRequest{amazon.bannerTablet, Platform::BidRequest::Kind::Banner, 728, 90};
    }
    // Without the partner or a slot id there is nothing to bid on, so the banner is created at
    // once.
    if (!IsAmazonEnabled() || request.slotId.empty()) {
        CreateBanner();
        return;
    }
    RequestBid(request, m_env->applovin.adUnitBanner, "Banner", "APS Banner request failure",
               &ApplovinMax::CreateBanner);
}

// Reached directly or as the last step of RequestBid. With an empty ad unit m_bannerCreated stays
// as it was, so ShowBanner and HideBanner do not call the SDK for a banner that was never created.
void ApplovinMax::CreateBanner()
{
    const std::string& unit = m_env->applovin.adUnitBanner;
    if (unit.empty()) {
        return;
    }
    m_env->mediation->CreateBanner(unit);
    m_bannerCreated = true;
    // ShowBanner may have been called while the banner did not exist yet. The remembered wish is
    // carried out here.
    if (m_bannerShown) {
        m_env->mediation->ShowBanner(unit);
    }
}

void ApplovinMax::InitializeInterstitial()
{
    if (!InterEnabled()) {
        eng::LogWarning(kChannel, "AD Interstitial slot disabled");
        return;
    }
    const bool video = AdConfig::FromCurrentConfig().adSlots.amazonVideoInterstitialEnabled;
    const AmazonSettings& amazon = m_env->amazon;
    // The config flag picks both the slot id and the kind of request. The video request carries a
    // size, while the static one passes 0 by 0.
    const Platform::BidRequest request =
        video ? Platform::BidRequest{amazon.interstitialVideo, Platform::BidRequest::Kind::VideoInterstitial,
                                     AmazonVideoWidth, AmazonVideoHeight}
              : Platform::BidRequest{amazon.interstitialStatic,
                                     Platform::BidRequest::Kind::StaticInterstitial, 0, 0};
    // The test looks at the slot id just chosen, so a video slot without an id loads without a bid
    // even if the static slot has one.
    if (!IsAmazonEnabled() || request.slotId.empty()) {
        LoadInterstitial();
        return;
    }
    RequestBid(request, m_env->applovin.adUnitInterstitial,
               video ? "Video Interstitial" : "Static Interstitial", "APS Interstitial request failure",
               &ApplovinMax::LoadInterstitial);
}

void ApplovinMax::InitializeRewarded()
{
    if (!RewardEnabled()) {
        eng::LogWarning(kChannel, "AD Rewarded slot disabled");
        return;
    }
    const Platform::BidRequest request{m_env->amazon.rewarded, Platform::BidRequest::Kind::Rewarded,
                                       AmazonVideoWidth, AmazonVideoHeight};
    if (!IsAmazonEnabled() || request.slotId.empty()) {
        LoadRewardedAd();
        return;
    }
    RequestBid(request, m_env->applovin.adUnitRewarded, "Rewarded", "APS Rewarded request failure",
               &ApplovinMax::LoadRewardedAd);
}

// Shared by the first load, the retries and the reload after an ad was closed or failed to
// display, so the conditions are checked again each time.
void ApplovinMax::LoadInterstitial()
{
    if (IsStarted() && !m_env->applovin.adUnitInterstitial.empty()) {
        m_env->mediation->LoadInterstitial(m_env->applovin.adUnitInterstitial);
    }
}

void ApplovinMax::LoadRewardedAd()
{
    // RewardEnabled is read from the current config at each load, so turning the slot off also
    // stops retries and reloads that are already on their way.
    if (IsStarted() && RewardEnabled() && !m_env->applovin.adUnitRewarded.empty()) {
        m_env->mediation->LoadRewardedAd(m_env->applovin.adUnitRewarded);
    }
}

// The delay in seconds is 2 to the power of the retry count, with the exponent capped at 6. A
// count of 1 gives 2 seconds, 3 gives 8, and 6 or more gives 64, so repeated failures slow down
// without the wait growing further.
float ApplovinMax::RetryDelay(int retryCount)
{
    return std::pow(2.0f, static_cast<float>(std::min(6, retryCount)));
}

// The load after the wait goes through LoadInterstitial or LoadRewardedAd, so a state that changed
// during the wait is taken into account.
eng::Routine ApplovinMax::LoadAfter(float seconds, Slot slot)
{
    co_await eng::WaitSeconds(seconds);
    if (slot == Slot::Interstitial) {
        LoadInterstitial();
    } else {
        LoadRewardedAd();
    }
}

void ApplovinMax::ShowBanner()
{
    // The wish is recorded even when no banner exists yet; CreateBanner reads it later.
    m_bannerShown = true;
    if (IsStarted() && m_bannerCreated) {
        m_env->mediation->ShowBanner(m_env->applovin.adUnitBanner);
    }
}

void ApplovinMax::HideBanner()
{
    // Clearing the flag also cancels an earlier ShowBanner that was still waiting for the banner
    // to be created.
    m_bannerShown = false;
    if (IsStarted() && m_bannerCreated) {
        m_env->mediation->HideBanner(m_env->applovin.adUnitBanner);
    }
}

bool ApplovinMax::IsInterstitialReady() const
{
    return IsStarted() && !m_env->applovin.adUnitInterstitial.empty() &&
           m_env->mediation->IsInterstitialReady(m_env->applovin.adUnitInterstitial);
}

bool ApplovinMax::IsRewardedAdReady() const
{
    return IsStarted() && !m_env->applovin.adUnitRewarded.empty() &&
           m_env->mediation->IsRewardedAdReady(m_env->applovin.adUnitRewarded);
}

// Needs only the mediation SDK and not a started wrapper, so consent can be passed on before Start
// has run.
void ApplovinMax::SetUserConsentGranted(bool granted)
{
    if (m_env != nullptr && m_env->mediation != nullptr) {
        m_env->mediation->SetHasUserConsent(granted);
    }
}

void ApplovinMax::AnswerInterstitial(bool shown)
{
    // The member is emptied before the callback is called. A second answer then finds nothing to
    // call, and a callback that starts another show can store its successor without having it
    // wiped afterwards.
    if (auto callback = std::exchange(m_interstitialInvalidationCallback, nullptr)) {
        callback(shown);
    }
}

void ApplovinMax::AnswerRewarded(bool success)
{
    if (auto callback = std::exchange(m_rewardedInvalidationCallback, nullptr)) {
        callback(success);
    }
}

// The callback gets true once the ad was shown and hidden, and false when the slot is disabled, no
// ad is ready, or the display fails. A disabled slot is answered without any analytics event;
// otherwise a request event is followed by either a start or a no-fill event.
void ApplovinMax::ShowInterstitial(std::string placementId, std::function<void(bool)> onDismissCallback)
{
    if (!InterEnabled()) {
        if (onDismissCallback) {
            onDismissCallback(false);
        }
        return;
    }
    Track(Analytics::Events::AdRequestEvent(AdType::Interstitial, placementId));
    if (IsInterstitialReady()) {
        // A callback left from an earlier show is answered with false before the new one takes its
        // place; overwriting it would leave that caller without an answer.
        AnswerInterstitial(false);
        // Stored before the SDK is called, so an event raised during the call already finds the
        // callback to answer.
        m_interstitialInvalidationCallback = std::move(onDismissCallback);
        m_env->mediation->ShowInterstitial(m_env->applovin.adUnitInterstitial, placementId);
        Track(Analytics::Events::AdStartEvent(AdType::Interstitial, placementId));
        // Moved last, because the show call and the start event above still read the id.
        m_lastInterstitialPlacementId = std::move(placementId);
        return;
    }
    Track(Analytics::Events::AdNoFillEvent(AdType::Interstitial, placementId));
    if (onDismissCallback) {
        onDismissCallback(false);
    }
}

void ApplovinMax::ShowRewardedAd(std::string placementId, std::function<void(bool)> onCloseCallback)
{
    if (!onCloseCallback) {
        eng::LogWarning(kChannel, "A rewarded ad was asked for without a close callback");
        // An empty std::function throws when called, so a callback that does nothing stands in and
        // the paths below can call it without a check.
        onCloseCallback = [](bool) {};
    }
    if (!RewardEnabled()) {
        onCloseCallback(false);
        return;
    }
    Track(Analytics::Events::AdRequestEvent(AdType::Rewarded, placementId));
    if (IsRewardedAdReady()) {
        AnswerRewarded(false);
        m_rewardedInvalidationCallback = std::move(onCloseCallback);
        // Clears a reward left from an earlier show, which would otherwise make this one count as
        // earned as soon as it is closed.
        m_reward.reset();
        m_env->mediation->ShowRewardedAd(m_env->applovin.adUnitRewarded, placementId);
        Track(Analytics::Events::AdStartEvent(AdType::Rewarded, placementId));
        m_lastRewardedPlacementId = std::move(placementId);
        return;
    }
    Track(Analytics::Events::AdNoFillEvent(AdType::Rewarded, placementId));
    onCloseCallback(false);
}

void ApplovinMax::OnInterstitialLoaded()
{
    // A successful load ends the series of failures, so the next failure waits 2 seconds again.
    m_interstitialRetryCount = 0;
}

void ApplovinMax::OnInterstitialLoadFailed()
{
    // Counted before the delay is computed, so the first failure uses 1 and waits 2 seconds, the
    // second 4.
    ++m_interstitialRetryCount;
    StartRoutine(LoadAfter(RetryDelay(m_interstitialRetryCount), Slot::Interstitial));
}

void ApplovinMax::OnInterstitialDisplayFailed()
{
    LoadInterstitial();
    AnswerInterstitial(false);
}

void ApplovinMax::OnInterstitialHidden()
{
    // Tracked before the callback is answered, because the callback may start another show and
    // replace the last placement id.
    Track(Analytics::Events::AdShownEvent(AdType::Interstitial, m_lastInterstitialPlacementId, true));
    LoadInterstitial();
    AnswerInterstitial(true);
}

void ApplovinMax::OnRewardedLoaded()
{
    m_rewardedRetryCount = 0;
}

void ApplovinMax::OnRewardedLoadFailed()
{
    ++m_rewardedRetryCount;
    StartRoutine(LoadAfter(RetryDelay(m_rewardedRetryCount), Slot::Rewarded));
}

void ApplovinMax::OnRewardedDisplayFailed()
{
    LoadRewardedAd();
    AnswerRewarded(false);
}

// Only records the reward. The caller is not answered until the ad is hidden, so the game does not
// continue while the ad is still on screen.
void ApplovinMax::OnRewardedReceived(const std::string& adUnitId, const Platform::MediationReward& reward,
                                     const Platform::MediationAdInfo& adInfo)
{
    Track(Analytics::Events::AdRewardReceivedEvent(m_lastRewardedPlacementId, adUnitId,
                                                   ApplovinMaxCallbackListener::ToModel(adInfo)));
    m_reward = reward;
}

void ApplovinMax::OnRewardedHidden()
{
    // The presence of a reward decides the result: a reward event followed by the hidden event
    // gives true, the hidden event alone gives false. The result is copied because m_reward is
    // cleared before the callback runs, which may itself begin a new show.
    const bool success = m_reward.has_value();
    Track(Analytics::Events::AdShownEvent(AdType::Rewarded, m_lastRewardedPlacementId, success));
    m_reward.reset();
    AnswerRewarded(success);
    LoadRewardedAd();
}

}  // namespace Services
