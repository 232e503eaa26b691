/*
 * Simulates an ad network by turning each load or show into notifications that arrive later. A
 * call is recorded, its outcome is taken from a script or drawn from the seeded generator, and
 * Schedule either posts the notification at once or holds it until Update finds it due. Readiness
 * links the two halves: a filled load sets it when its notification runs, and a full-screen show
 * needs it and uses it up. With a presenter the close callback ends a show, otherwise the watch
 * time does. Delayed work reaches the network through a shared cell that the destructor clears.
 */
#include "platform/ads/SimulatedAdNetwork.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/core/Time.h"

#include <algorithm>

namespace Platform {

namespace {

constexpr const char* kChannel = "ads";

// The enum value is the index into the script arrays, which have four entries for Banner (0) to
// MRec (3). A new format needs larger arrays.
int Index(MediationAdFormat format)
{
    return static_cast<int>(format);
}

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(Options options)
    : SimulatedAdNetwork(std::move(options), eng::MainThreadQueue::Main())
{
}

// The seed is read from m_options because the parameter has been moved from by then. This relies
// on m_options being declared before m_random, as members are initialised in declaration order.
SimulatedAdNetwork::SimulatedAdNetwork(Options options, eng::MainThreadQueue& queue)
    : m_options(std::move(options)),
      m_queue(queue),
      m_random(m_options.seed),
      m_self(std::make_shared<SimulatedAdNetwork*>(this))
{
}

SimulatedAdNetwork::~SimulatedAdNetwork()
{
    *m_self = nullptr;
    // The hook captures this, so it has to go before the network does. The comparison with the
    // current engine avoids calling into an engine that is no longer the running one.
    if (m_engine != nullptr && eng::Engine::Current() == m_engine) {
        m_engine->RemoveHook(m_hook);
    }
}

void SimulatedAdNetwork::ScriptLoad(MediationAdFormat format, LoadOutcome outcome)
{
    m_loadScripts[Index(format)].push_back(outcome);
}

void SimulatedAdNetwork::ScriptShow(MediationAdFormat format, ShowScript script)
{
    m_showScripts[Index(format)].push_back(script);
}

void SimulatedAdNetwork::AttachTo(eng::Engine& engine)
{
    // Attaching again replaces the earlier hook, so one frame does not update the network twice.
    if (m_engine != nullptr) {
        m_engine->RemoveHook(m_hook);
    }
    m_engine = &engine;
    m_hook =
        engine.AddHook(eng::FramePhase::AfterUpdate, [this] { Update(eng::Time::realtimeSinceStartup); });
}

void SimulatedAdNetwork::SetPresenter(IAdPresenter* presenter)
{
    m_presenter = presenter;
    if (m_presenter == nullptr) {
        return;
    }
    for (const auto& [unit, visible] : m_bannerVisible) {
        if (visible) {
            m_presenter->SetBannerVisible(unit, true);
        }
    }
}

void SimulatedAdNetwork::Update(double nowSeconds)
{
    // The clock moves even when nothing is waiting, because Schedule counts its delays from it.
    m_now = nowSeconds;
    if (m_scheduled.empty()) {
        return;
    }
    // Sorting puts the due notifications in front, so they can be posted and erased as one block.
    // Equal due times fall back to the order of scheduling, which is what keeps a reward before or
    // after the close when both share the same watch time.
    std::stable_sort(m_scheduled.begin(), m_scheduled.end(), [](const auto& a, const auto& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    // A notification due exactly now is posted too: one due at 12.0 goes out with Update(12.0) but
    // not with Update(11.9).
    auto firstLater = std::find_if(m_scheduled.begin(), m_scheduled.end(),
                                   [nowSeconds](const auto& s) { return s.due > nowSeconds; });
    for (auto it = m_scheduled.begin(); it != firstLater; ++it) {
        m_queue.Post(std::move(it->action));
    }
    m_scheduled.erase(m_scheduled.begin(), firstLater);
}

int SimulatedAdNetwork::CallCount(std::string_view name) const
{
    return static_cast<int>(
        std::count_if(m_calls.begin(), m_calls.end(), [name](const Call& c) { return c.name == name; }));
}

bool SimulatedAdNetwork::IsBannerVisible(std::string_view adUnitId) const
{
    auto it = m_bannerVisible.find(adUnitId);
    return it != m_bannerVisible.end() && it->second;
}

const std::string& SimulatedAdNetwork::LastExtraParameter(std::string_view adUnitId,
                                                          std::string_view key) const
{
    // The result is a reference, so a missing parameter needs a string that outlives the call. A
    // found one refers into the map and shows the new value if the same parameter is set again.
    static const std::string kNone;
    auto it = m_extras.find(std::string(adUnitId) + "/" + std::string(key));
    return it == m_extras.end() ? kNone : it->second;
}

void SimulatedAdNetwork::Record(std::string name, std::string_view adUnitId, std::string_view detail)
{
    m_calls.push_back(Call{std::move(name), std::string(adUnitId), std::string(detail)});
}

void SimulatedAdNetwork::Schedule(double delaySeconds, std::function<void()> action)
{
    // The action captures raw pointers into the network, so it is wrapped in a check of the shared
    // cell. The check runs when the queue is drained, not when the action is posted, so it also
    // covers a network destroyed in between.
    std::weak_ptr<SimulatedAdNetwork*> self = m_self;
    auto guarded = [self, action = std::move(action)] {
        auto alive = self.lock();
        if (alive && *alive != nullptr) {
            action();
        }
    };
    // Without a delay the action skips the list and needs no Update, only a drain of the queue.
    // Otherwise it is due at the last Update's time plus the delay: 10.0 and a latency of 2.0 give
    // 12.0.
    if (delaySeconds <= 0.0) {
        m_queue.Post(std::move(guarded));
        return;
    }
    m_scheduled.push_back(Pending{m_now + delaySeconds, m_nextOrder++, std::move(guarded)});
}

// Chances of 0 or less and of 1 or more are decided without drawing a number. Changing an option
// to or from such a value therefore shifts the random sequence that later calls see, even with the
// same seed.
bool SimulatedAdNetwork::Chance(double probability)
{
    if (probability <= 0.0) {
        return false;
    }
    if (probability >= 1.0) {
        return true;
    }
    return m_random.value() < probability;
}

// Each call takes the next creative number, so a load and the show that follows it carry different
// ids, such as sim-1 and sim-2.
MediationAdInfo SimulatedAdNetwork::Info(std::string_view adUnitId, std::string_view placement,
                                         double revenue)
{
    MediationAdInfo info;
    info.adUnitId = std::string(adUnitId);
    info.networkName = "Simulated";
    info.creativeId = "sim-" + std::to_string(m_nextCreative++);
    info.placement = std::string(placement);
    info.networkPlacement = "sim-placement";
    info.revenue = revenue;
    info.waterfall = Waterfall();
    return info;
}

MediationWaterfall SimulatedAdNetwork::Waterfall() const
{
    MediationWaterfall waterfall;
    waterfall.name = "Simulated waterfall";
    // Reports the configured load latency rather than a measured one, in whole milliseconds: 2.0
    // seconds become 2000, and a fraction of a millisecond is cut off.
    waterfall.latencyMillis = static_cast<std::int64_t>(m_options.loadLatencySeconds * 1000.0);
    waterfall.networkResponses = {"Simulated"};
    return waterfall;
}

// The key is neither used nor recorded; the options alone decide whether the start succeeds.
void SimulatedAdNetwork::Initialize(std::string_view)
{
    Record("Initialize", {});
    MediationSdkConfiguration configuration;
    configuration.isSuccessfullyInitialized = m_options.initSucceeds;
    configuration.countryCode = m_options.initSucceeds ? m_options.countryCode : std::string();
    Schedule(m_options.initLatencySeconds,
             [this, configuration] { OnSdkInitializedEvent.Send(configuration); });
}

void SimulatedAdNetwork::SetHasUserConsent(bool granted)
{
    Record("SetHasUserConsent", {}, granted ? "1" : "0");
    m_consent = granted;
}

void SimulatedAdNetwork::ShowMediationDebugger()
{
    Record("ShowMediationDebugger", {});
    // The simulated network has no screen of its own: its debugger is its
    // state, written to the log line by line.
    eng::LogInfo(kChannel, eng::Str("Mediation debugger: simulated network, consent ",
                                    m_consent ? "granted" : "not granted", ", ", m_ready.size(),
                                    " ad unit(s), ", m_scheduled.size(), " pending notification(s)"));
    for (const auto& [unit, ready] : m_ready) {
        eng::LogInfo(kChannel, eng::Str("Mediation debugger: ", unit, ready ? " ready" : " not ready"));
    }
    for (const auto& [unit, visible] : m_bannerVisible) {
        eng::LogInfo(kChannel, eng::Str("Mediation debugger: banner ", unit, visible ? " shown" : " hidden"));
    }
}

void SimulatedAdNetwork::SetLocalExtraParameter(std::string_view adUnitId, std::string_view key,
                                                std::string_view value)
{
    // The record holds only the key. The value goes to m_extras, where a later call for the same
    // unit and key replaces it.
    Record("SetLocalExtraParameter", adUnitId, key);
    m_extras[std::string(adUnitId) + "/" + std::string(key)] = std::string(value);
}

void SimulatedAdNetwork::CreateBanner(std::string_view adUnitId)
{
    Record("CreateBanner", adUnitId);
    m_bannerVisible[std::string(adUnitId)] = false;
    Load(MediationAdFormat::Banner, adUnitId);
}

void SimulatedAdNetwork::ShowBanner(std::string_view adUnitId)
{
    Record("ShowBanner", adUnitId);
    auto it = m_bannerVisible.find(adUnitId);
    // A unit that was not created first is recorded but otherwise ignored: nothing is shown and no
    // revenue is paid.
    if (it == m_bannerVisible.end()) {
        return;
    }
    const bool wasVisible = it->second;
    it->second = true;
    if (m_presenter != nullptr) {
        m_presenter->SetBannerVisible(adUnitId, true);
    }
    // An impression is counted when the banner goes from hidden to visible. Showing it twice in a
    // row pays once; hiding it in between pays twice.
    if (!wasVisible) {
        const std::string unit(adUnitId);
        const MediationAdInfo info = Info(adUnitId, {}, m_options.revenue);
        Schedule(0.0, [this, unit, info] {
            Events(MediationAdFormat::Banner).OnAdRevenuePaidEvent.Send(unit, info);
        });
    }
}

void SimulatedAdNetwork::HideBanner(std::string_view adUnitId)
{
    Record("HideBanner", adUnitId);
    auto it = m_bannerVisible.find(adUnitId);
    if (it != m_bannerVisible.end()) {
        it->second = false;
        if (m_presenter != nullptr) {
            m_presenter->SetBannerVisible(adUnitId, false);
        }
    }
}

void SimulatedAdNetwork::LoadInterstitial(std::string_view adUnitId)
{
    Record("LoadInterstitial", adUnitId);
    Load(MediationAdFormat::Interstitial, adUnitId);
}

bool SimulatedAdNetwork::IsInterstitialReady(std::string_view adUnitId) const
{
    auto it = m_ready.find(adUnitId);
    return it != m_ready.end() && it->second;
}

void SimulatedAdNetwork::ShowInterstitial(std::string_view adUnitId, std::string_view placement)
{
    Record("ShowInterstitial", adUnitId, placement);
    Show(MediationAdFormat::Interstitial, adUnitId, placement);
}

void SimulatedAdNetwork::LoadRewardedAd(std::string_view adUnitId)
{
    Record("LoadRewardedAd", adUnitId);
    Load(MediationAdFormat::Rewarded, adUnitId);
}

// Both full-screen formats keep their readiness in one map keyed by ad unit id, so the lookup is
// the same.
bool SimulatedAdNetwork::IsRewardedAdReady(std::string_view adUnitId) const
{
    return IsInterstitialReady(adUnitId);
}

void SimulatedAdNetwork::ShowRewardedAd(std::string_view adUnitId, std::string_view placement)
{
    Record("ShowRewardedAd", adUnitId, placement);
    Show(MediationAdFormat::Rewarded, adUnitId, placement);
}

// A queued script is used first and leaves the random sequence untouched. The outcome is fixed
// here, at the call, while its effects wait for the latency.
void SimulatedAdNetwork::Load(MediationAdFormat format, std::string_view adUnitId)
{
    LoadOutcome outcome;
    auto& scripts = m_loadScripts[Index(format)];
    if (!scripts.empty()) {
        outcome = scripts.front();
        scripts.pop_front();
    } else {
        outcome = Chance(m_options.fillRate) ? LoadOutcome::Fill : LoadOutcome::NoFill;
    }
    const std::string unit(adUnitId);
    if (outcome == LoadOutcome::Fill) {
        const MediationAdInfo info = Info(adUnitId, {}, 0.0);
        Schedule(m_options.loadLatencySeconds, [this, format, unit, info] {
            // Readiness is set when the notification runs, so the ad is not ready before the queue
            // is drained. It comes before the event so that a handler can show the ad right away.
            // Banners stay out of the map because their showing depends on m_bannerVisible
            // instead.
            if (format != MediationAdFormat::Banner) {
                m_ready[unit] = true;
            }
            Events(format).OnAdLoadedEvent.Send(unit, info);
        });
        return;
    }
    MediationErrorInfo error;
    error.code = outcome == LoadOutcome::NoFill ? kNoFillCode : kLoadErrorCode;
    error.message = outcome == LoadOutcome::NoFill ? "No fill" : "Simulated load error";
    error.waterfall = Waterfall();
    Schedule(m_options.loadLatencySeconds,
             [this, format, unit, error] { Events(format).OnAdLoadFailedEvent.Send(unit, error); });
}

void SimulatedAdNetwork::Show(MediationAdFormat format, std::string_view adUnitId, std::string_view placement)
{
    const std::string unit(adUnitId);
    MediationAdEvents* events = &Events(format);
    auto ready = m_ready.find(adUnitId);
    // A show without a loaded ad fails before any script is taken, so the queued show scripts stay
    // in step with the shows that had an ad.
    if (ready == m_ready.end() || !ready->second) {
        const MediationErrorInfo error{kNotReadyCode, "Ad not ready", Waterfall()};
        const MediationAdInfo info = Info(adUnitId, placement, 0.0);
        Schedule(0.0,
                 [events, unit, error, info] { events->OnAdDisplayFailedEvent.Send(unit, error, info); });
        return;
    }
    // The ad is used up before its outcome is known: a display that fails also needs a new load
    // before the next show.
    ready->second = false;

    ShowScript script;
    auto& scripts = m_showScripts[Index(format)];
    if (!scripts.empty()) {
        script = scripts.front();
        scripts.pop_front();
    } else {
        script.displayFails = Chance(m_options.displayFailureRate);
        // The close-early chance is drawn for rewarded ads only, after the display failure chance.
        // This order is part of what a seed reproduces.
        script.watched = !(format == MediationAdFormat::Rewarded && Chance(m_options.closeEarlyRate));
        script.revenue = m_options.revenue;
        script.watchSeconds = m_options.watchSeconds;
    }

    const MediationAdInfo info = Info(adUnitId, placement, script.revenue);
    if (script.displayFails) {
        const MediationErrorInfo error{kLoadErrorCode, "Simulated display failure", Waterfall()};
        Schedule(0.0,
                 [events, unit, error, info] { events->OnAdDisplayFailedEvent.Send(unit, error, info); });
        return;
    }
    if (m_presenter != nullptr) {
        // The presenter is asked before revenue is posted, so a refused show reports a display
        // failure and pays nothing.
        if (!Present(format, unit, placement, script, info)) {
            const MediationErrorInfo error{kLoadErrorCode, "Another ad is on screen", Waterfall()};
            Schedule(0.0,
                     [events, unit, error, info] { events->OnAdDisplayFailedEvent.Send(unit, error, info); });
            return;
        }
        Schedule(0.0, [events, unit, info] { events->OnAdRevenuePaidEvent.Send(unit, info); });
        return;
    }
    // Revenue is posted at once, while the reward and the close wait for the watch time. With the
    // clock at 100 and 5 seconds to watch, both are due at 105 and keep the order in which they
    // are scheduled below.
    Schedule(0.0, [events, unit, info] { events->OnAdRevenuePaidEvent.Send(unit, info); });
    const bool rewarded = format == MediationAdFormat::Rewarded && script.watched;
    const MediationReward reward{m_options.rewardLabel, m_options.rewardAmount};
    auto sendReward = [events, unit, reward, info] {
        events->OnAdReceivedRewardEvent.Send(unit, reward, info);
    };
    auto sendHidden = [events, unit, info] { events->OnAdHiddenEvent.Send(unit, info); };
    if (rewarded && !script.rewardAfterHidden) {
        Schedule(script.watchSeconds, sendReward);
    }
    Schedule(script.watchSeconds, sendHidden);
    if (rewarded && script.rewardAfterHidden) {
        Schedule(script.watchSeconds, sendReward);
    }
}

// Hands the show to the presenter along with a callback for its end. The callback may run long
// after this call, so it holds copies of the data and reaches the network only through the shared
// cell; after destruction it does nothing.
bool SimulatedAdNetwork::Present(MediationAdFormat format, const std::string& unit,
                                 std::string_view placement, const ShowScript& script,
                                 const MediationAdInfo& info)
{
    PresentedAd ad;
    ad.format = format;
    ad.adUnitId = unit;
    ad.placement = std::string(placement);
    ad.watchSeconds = script.watchSeconds;
    const MediationReward reward{m_options.rewardLabel, m_options.rewardAmount};
    const bool rewardAfterHidden = script.rewardAfterHidden;
    std::weak_ptr<SimulatedAdNetwork*> self = m_self;
    return m_presenter->ShowFullScreen(
        ad, [self, format, unit, reward, info, rewardAfterHidden](bool watched) {
            auto alive = self.lock();
            if (!alive || *alive == nullptr) {
                return;
            }
            SimulatedAdNetwork& network = **alive;
            MediationAdEvents* events = &network.Events(format);
            const bool rewarded = format == MediationAdFormat::Rewarded && watched;
            auto sendReward = [events, unit, reward, info] {
                events->OnAdReceivedRewardEvent.Send(unit, reward, info);
            };
            // The close notifications go through Schedule with no delay, so they are raised at the
            // next drain and not inside the presenter's own call. The order of these calls is the
            // order the listeners see.
            if (rewarded && !rewardAfterHidden) {
                network.Schedule(0.0, sendReward);
            }
            network.Schedule(0.0, [events, unit, info] { events->OnAdHiddenEvent.Send(unit, info); });
            if (rewarded && rewardAfterHidden) {
                network.Schedule(0.0, sendReward);
            }
        });
}

}  // namespace Platform
