#pragma once

#include "platform/ads/IAdPresenter.h"
#include "platform/ads/IMediationSdk.h"

#include "eng/core/Random.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
class MainThreadQueue;
}  // namespace eng

namespace Platform {

// An ad network that shows nothing but behaves like one: loads fill or fail
// after a latency, shows end after a watch time, the viewer may close a
// rewarded ad early, a display may fail, impressions pay revenue. Outcomes
// come from scripts queued per format first, then from the seeded chances of
// the options, so a seed gives the same run every time. It serves the desktop
// build (options from the command line or a file) and tests (scripts, no
// latency). Every call is recorded.
//
// With a presenter (the window) full-screen ads and banners are put on the
// screen: a show ends when the viewer closes the ad, and whether a rewarded ad
// was watched is the viewer's doing, not the script's or the close-early
// chance; the script still decides display failures, revenue, the reward's
// order and the watch time. Without one (headless, tests) a show ends after
// its watch time as scripted.
//
// Time: latencies count from the last Update (real seconds); with a latency of
// 0 a notification is posted at once. Due notifications go to the main-thread
// queue and are raised when the frame loop drains it. Main thread only.
class SimulatedAdNetwork final : public IMediationSdk {
public:
    enum class LoadOutcome { Fill, NoFill, Error };

    // One show of a full-screen ad.
    struct ShowScript {
        bool displayFails = false;
        // False: the viewer closes a rewarded ad before the reward.
        bool watched = true;
        // The reward arrives after the ad was hidden instead of before.
        bool rewardAfterHidden = false;
        double revenue = 0.01;
        // Real seconds from the show to the close.
        double watchSeconds = 0.0;
    };

    struct Options {
        bool initSucceeds = true;
        std::string countryCode = "US";
        bool tablet = false;
        double initLatencySeconds = 0.0;
        // Chance in [0, 1] that a load without a script fills.
        double fillRate = 1.0;
        double loadLatencySeconds = 0.0;
        // Chance that a show without a script fails to display.
        double displayFailureRate = 0.0;
        // Chance that a rewarded show without a script is closed early.
        double closeEarlyRate = 0.0;
        double watchSeconds = 0.0;
        double revenue = 0.01;
        std::string rewardLabel = "coins";
        int rewardAmount = 1;
        int seed = 1;
    };

    struct Call {
        // The method's name, e.g. "LoadInterstitial".
        std::string name;
        std::string adUnitId;
        // The placement of a show, the key of an extra parameter, "1"/"0" for consent.
        std::string detail;
    };

    // No-fill and load-error codes of the simulation.
    static constexpr int kNoFillCode = 204;
    static constexpr int kLoadErrorCode = -1;
    static constexpr int kNotReadyCode = -24;

    explicit SimulatedAdNetwork(Options options);
    // Posts to this queue instead of the engine's main one (tests).
    SimulatedAdNetwork(Options options, eng::MainThreadQueue& queue);
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    void ScriptLoad(MediationAdFormat format, LoadOutcome outcome);
    void ScriptShow(MediationAdFormat format, ShowScript script);

    // Posts the notifications due at nowSeconds (real time).
    void Update(double nowSeconds);
    // Calls Update every frame with the engine's real time, until destroyed.
    void AttachTo(eng::Engine& engine);

    // Not owned; null goes back to the scripted shows. The presenter must
    // outlive its use here (reset it to null before destroying it). A banner
    // already visible is handed to the new presenter at once.
    void SetPresenter(IAdPresenter* presenter);
    IAdPresenter* Presenter() const { return m_presenter; }

    const std::vector<Call>& Calls() const { return m_calls; }
    int CallCount(std::string_view name) const;
    void ClearCalls() { m_calls.clear(); }
    bool IsBannerVisible(std::string_view adUnitId) const;
    const std::string& LastExtraParameter(std::string_view adUnitId, std::string_view key) const;
    // Notifications scheduled and not yet handed to the queue.
    std::size_t Scheduled() const { return m_scheduled.size(); }

    void Initialize(std::string_view sdkKey) override;
    bool IsTablet() const override { return m_options.tablet; }
    void SetHasUserConsent(bool granted) override;
    bool HasUserConsent() const override { return m_consent; }
    void ShowMediationDebugger() override;
    void SetLocalExtraParameter(std::string_view adUnitId, std::string_view key,
                                std::string_view value) override;
    void CreateBanner(std::string_view adUnitId) override;
    void ShowBanner(std::string_view adUnitId) override;
    void HideBanner(std::string_view adUnitId) override;
    void LoadInterstitial(std::string_view adUnitId) override;
    bool IsInterstitialReady(std::string_view adUnitId) const override;
    void ShowInterstitial(std::string_view adUnitId, std::string_view placement) override;
    void LoadRewardedAd(std::string_view adUnitId) override;
    bool IsRewardedAdReady(std::string_view adUnitId) const override;
    void ShowRewardedAd(std::string_view adUnitId, std::string_view placement) override;

private:
    struct Pending {
        double due;
        std::uint64_t order;
        std::function<void()> action;
    };

    void Record(std::string name, std::string_view adUnitId, std::string_view detail = {});
    // Runs the action on the main thread once delaySeconds have passed.
    void Schedule(double delaySeconds, std::function<void()> action);
    void Load(MediationAdFormat format, std::string_view adUnitId);
    void Show(MediationAdFormat format, std::string_view adUnitId, std::string_view placement);
    MediationWaterfall Waterfall() const;
    MediationAdInfo Info(std::string_view adUnitId, std::string_view placement, double revenue);
    bool Chance(double probability);
    // Puts a show on the presenter's screen; false when it refused.
    bool Present(MediationAdFormat format, const std::string& unit, std::string_view placement,
                 const ShowScript& script, const MediationAdInfo& info);

    Options m_options;
    eng::MainThreadQueue& m_queue;
    eng::RandomGenerator m_random;
    std::deque<LoadOutcome> m_loadScripts[4];
    std::deque<ShowScript> m_showScripts[4];
    std::map<std::string, bool, std::less<>> m_ready;
    std::map<std::string, bool, std::less<>> m_bannerVisible;
    std::map<std::string, std::string, std::less<>> m_extras;
    std::vector<Call> m_calls;
    std::vector<Pending> m_scheduled;
    std::uint64_t m_nextOrder = 0;
    std::uint64_t m_nextCreative = 1;
    double m_now = 0.0;
    bool m_consent = false;
    eng::Engine* m_engine = nullptr;
    IAdPresenter* m_presenter = nullptr;
    std::uint64_t m_hook = 0;
    // Posted notifications check it, so none reaches a destroyed network.
    std::shared_ptr<SimulatedAdNetwork*> m_self;
};

}  // namespace Platform
