/*
 * Asks for the player's consent and then starts ad mediation with the answer. Init takes the
 * consent route the configuration asks for and waits; the consent callbacks, or the time-out, end
 * in InitApplovinMax, which creates the mediation service and points m_service at it. Ad requests
 * go through m_service, and StubAdsService answers them with false. A non-null m_mediation marks
 * that ads have started, after which late consent answers can only change the consent flag. SDK
 * callbacks reach the service through a weak pointer to m_self, so they do nothing once it is
 * destroyed.
 */
#include "game/sdk/AdsService.h"

#include "game/sdk/AdConfig.h"
#include "game/sdk/CmpConfig.h"

#include "game/analytics/ConsentErrorEvent.h"
#include "game/analytics/ConsentGrantedEvent.h"
#include "game/analytics/ConsentInitEvent.h"
#include "game/analytics/ConsentStatusEvent.h"
#include "game/analytics/IAnalyticsService.h"

#include "platform/ads/IMediationSdk.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/routine/WaitSecondsRealtime.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

namespace Services {

using Platform::ConsentInformationStatus;

namespace {

constexpr const char* kChannel = "Lumeno";

// Lets callers pass an empty callback; each result below that may come from a request without one
// goes through here.
void Answer(const std::function<void(bool)>& result, bool value)
{
    if (result) {
        result(value);
    }
}

Analytics::Models::ConsentStatus ToModel(ConsentInformationStatus status)
{
    // There is no default case, so a compiler that checks enum switches can point out a status
    // added later. Unknown and values outside the enum leave the switch and map to Unknown.
    switch (status) {
        case ConsentInformationStatus::NotRequired:
            return Analytics::Models::ConsentStatus::NotRequired;
        case ConsentInformationStatus::Required:
            return Analytics::Models::ConsentStatus::Required;
        case ConsentInformationStatus::Obtained:
            return Analytics::Models::ConsentStatus::Obtained;
        case ConsentInformationStatus::Unknown:
            break;
    }
    return Analytics::Models::ConsentStatus::Unknown;
}

}  // namespace

// --- StubAdsService ------------------------------------------------------

void AdsService::StubAdsService::ShowInterstitial(std::string, std::function<void(bool)> result)
{
    Answer(result, false);
}

void AdsService::StubAdsService::ShowInterstitialForced(std::string, std::function<void(bool)> result)
{
    Answer(result, false);
}

void AdsService::StubAdsService::ShowRewardedAd(std::string, std::function<void(bool)> result)
{
    Answer(result, false);
}

// --- ApplovinMaxAdsService -----------------------------------------------

AdsService::ApplovinMaxAdsService::ApplovinMaxAdsService(eng::Handle<ApplovinMax> wrapper, bool showBanner,
                                                         bool consentGranted)
    : m_wrapper(wrapper)
{
    if (showBanner) {
        ShowBanner();
    }
    SetUserConsentGranted(consentGranted);
}

AdsService::ApplovinMaxAdsService::~ApplovinMaxAdsService() = default;

void AdsService::ApplovinMaxAdsService::SetUserConsentGranted(bool granted)
{
    m_consentGranted = granted;
    // The handle can be empty, because InitApplovinMax builds this service even when the SDK
    // object is gone. Each method therefore looks the wrapper up anew and does nothing, or answers
    // false, without it.
    if (ApplovinMax* wrapper = m_wrapper.Get()) {
        wrapper->SetUserConsentGranted(granted);
    }
}

void AdsService::ApplovinMaxAdsService::ShowBanner()
{
    if (ApplovinMax* wrapper = m_wrapper.Get()) {
        wrapper->ShowBanner();
    }
}

void AdsService::ApplovinMaxAdsService::HideBanner()
{
    if (ApplovinMax* wrapper = m_wrapper.Get()) {
        wrapper->HideBanner();
    }
}

bool AdsService::ApplovinMaxAdsService::IsInterstitialReady() const
{
    ApplovinMax* wrapper = m_wrapper.Get();
    return wrapper != nullptr && wrapper->IsInterstitialReady();
}

bool AdsService::ApplovinMaxAdsService::IsRewardedAdReady() const
{
    ApplovinMax* wrapper = m_wrapper.Get();
    return wrapper != nullptr && wrapper->IsRewardedAdReady();
}

void AdsService::ApplovinMaxAdsService::ShowInterstitial(std::string placement,
                                                         std::function<void(bool)> result)
{
    const AdConfig config = AdConfig::FromCurrentConfig();
    const double t = eng::Time::realtimeSinceStartup;
    // The same three pauses as in AdsModule::CanShowInterstitial, but measured from this service's
    // own times and without level checks. The comparisons are inclusive: with a pause of 30 and an
    // ad shown at 100, a request at 130 passes.
    const bool paced = t >= config.skipAfterAppStart &&
                       t - *m_lastInterstitialPerformedAt >= config.skipAfterAnyInterstitial &&
                       t - *m_lastRewardedPerformedAt >= config.skipAfterAnyRewarded;
    if (!paced || !IsInterstitialReady()) {
        Answer(result, false);
        return;
    }
    ShowInterstitialForced(std::move(placement), std::move(result));
}

// Skips the pauses and the readiness check, yet a shown ad still records its time and so holds
// back the next paced interstitial.
void AdsService::ApplovinMaxAdsService::ShowInterstitialForced(std::string placement,
                                                               std::function<void(bool)> result)
{
    ApplovinMax* wrapper = m_wrapper.Get();
    if (wrapper == nullptr) {
        Answer(result, false);
        return;
    }
    wrapper->ShowInterstitial(std::move(placement),
                              [last = m_lastInterstitialPerformedAt, result = std::move(result)](bool shown) {
                                  // Only an ad that was really shown restarts the pause; a failed
                                  // one leaves the earlier time. The time is written before the
                                  // answer, so a callback that asks for another interstitial
                                  // already meets the new pause.
                                  if (shown) {
                                      *last = eng::Time::realtimeSinceStartup;
                                  }
                                  Answer(result, shown);
                              });
}

// Neither pauses nor readiness are checked here, so a player may ask for rewarded ads back to
// back. A successful one records its time, from which ShowInterstitial measures
// skipAfterAnyRewarded.
void AdsService::ApplovinMaxAdsService::ShowRewardedAd(std::string placement,
                                                       std::function<void(bool)> result)
{
    ApplovinMax* wrapper = m_wrapper.Get();
    if (wrapper == nullptr) {
        Answer(result, false);
        return;
    }
    wrapper->ShowRewardedAd(std::move(placement),
                            [last = m_lastRewardedPerformedAt, result = std::move(result)](bool success) {
                                if (success) {
                                    *last = eng::Time::realtimeSinceStartup;
                                }
                                Answer(result, success);
                            });
}

// --- AdsService ----------------------------------------------------------

AdsService::AdsService(eng::SceneObject& sdkObject, AdsEnvironment environment)
    : m_gameObject(&sdkObject), m_env(std::move(environment)), m_self(std::make_shared<AdsService*>(this))
{
}

AdsService::~AdsService()
{
    *m_self = nullptr;
    // The wrapper borrows this service's environment: it goes first.
    if (ApplovinMax* wrapper = m_wrapper.Get()) {
        wrapper->gameObject().world().DestroyImmediate(wrapper);
    }
    // Zero means InitApplovinMax never subscribed. The handler captures the mediation SDK and not
    // this service, so left in place it could still open the debugger later; the SDK must outlive
    // the service for this call.
    if (m_debuggerSubscription != 0 && m_env.mediation != nullptr) {
        m_env.mediation->OnSdkInitializedEvent.Unsubscribe(m_debuggerSubscription);
    }
}

void AdsService::Log(std::string_view message) const
{
    eng::LogInfo(kChannel, message);
}

void AdsService::LogError(std::string_view message) const
{
    // A logError callback in the environment replaces the engine log, so an error goes to one of
    // the two and not to both.
    if (m_env.logError) {
        m_env.logError(message);
    } else {
        eng::LogError(kChannel, message);
    }
}

// The auto parameter makes this a template whose body is only in this source file, so calls belong
// here too. Without an analytics service the event is dropped.
void AdsService::Track(auto event) const
{
    if (m_env.analytics != nullptr) {
        m_env.analytics->TrackEvent(std::move(event));
    }
}

void AdsService::ShowInterstitial(std::string placement, std::function<void(bool)> result)
{
    // m_service is read anew for each request because InitApplovinMax repoints it; a pointer kept
    // from before would go on using the old service.
    m_service->ShowInterstitial(std::move(placement), std::move(result));
}

void AdsService::ShowInterstitialForced(std::string placement, std::function<void(bool)> result)
{
    m_service->ShowInterstitialForced(std::move(placement), std::move(result));
}

void AdsService::ShowRewardedAd(std::string placement, std::function<void(bool)> result)
{
    m_service->ShowRewardedAd(std::move(placement), std::move(result));
}

// Picks one consent route, then polls until m_mediation exists. Routes that need no answer call
// InitApplovinMax directly, so the loop ends at its first check; only the consent request makes it
// wait.
eng::Routine AdsService::Init()
{
    Platform::IConsentSdk* consent = m_env.consent;
    const CmpConfig cmp = CmpConfig::FromCurrentConfig();
    if (consent == nullptr) {
        eng::LogWarning(kChannel, "No consent platform; ads start without consent");
        InitApplovinMax(false);
    } else {
        // Set before the request is made, because the callbacks add a component and change
        // m_service and m_mediation, which are used here without a lock.
        consent->SetDeliverEventsOnMainThread(true);
        if (!cmp.enabled) {
            Log("CMP disabled");
            // The player is not asked on this route, so ads start with the consent flag false.
            ShowDefaultConsentDialog("configuration", false);
        } else {
            Log("CMP enabled");
            const std::string idfa = m_env.deviceIdfa ? m_env.deviceIdfa() : std::string();
            // Both an empty string and kEmptyIdfa count as no IDFA; the consent request is then
            // made only if cmp.enabledForEmptyIdfa is set.
            const bool realIdfa = !idfa.empty() && idfa != kEmptyIdfa;
            if (realIdfa || cmp.enabledForEmptyIdfa) {
                Track(Analytics::Events::ConsentInitEvent(std::string(consent->PlatformId())));
                // The answer may come after the service is destroyed. The callback therefore holds
                // a weak pointer and drops the answer when the lock fails or the destructor has
                // cleared the pointer.
                std::weak_ptr<AdsService*> self = m_self;
                consent->RequestConsentInfoUpdate(Platform::ConsentRequestParameters{false},
                                                  [self](const std::optional<Platform::ConsentError>& error) {
                                                      if (auto alive = self.lock();
                                                          alive && *alive != nullptr) {
                                                          (*alive)->OnConsentInfoUpdated(error);
                                                      }
                                                  });
            } else {
                eng::LogWarning(kChannel, "CMP disabled for an empty IDFA");
                ShowDefaultConsentDialog("empty IDFA", false);
            }
        }
    }

    const double started = eng::Time::realtimeSinceStartup;
    const std::weak_ptr<AdsService*> self = m_self;
    while (true) {
        // Must come before any member is read: the service may have been destroyed during the
        // wait, while self lives in the coroutine's own frame and stays valid.
        if (const auto alive = self.lock(); !alive || *alive == nullptr) {
            co_return;  // the service went away while consent was pending
        }
        if (m_mediation != nullptr) {
            break;
        }
        // With a time-out of 5 and a start at 12, the first check at or after 17 gives up; checks
        // are about 0.1 s apart, so it can run slightly over.
        if (eng::Time::realtimeSinceStartup - started >= m_env.consentTimeoutSeconds) {
            eng::LogWarning(kChannel, eng::Str("CMP gave no answer within ", m_env.consentTimeoutSeconds,
                                               " s; ads start without consent"));
            // Sets m_mediation, so a form still open or an answer still under way later updates
            // the consent flag instead of starting ads a second time.
            InitApplovinMax(false);
            break;
        }
        co_await eng::WaitSecondsRealtime(0.1f);
    }
}

// Receives the answer to the request made in Init, which has checked that m_env.consent is set.
// Every outcome before ads have started starts them at once, except Required, where
// OnConsentFormDismissed does so after the form.
void AdsService::OnConsentInfoUpdated(const std::optional<Platform::ConsentError>& error)
{
    if (m_mediation != nullptr) {
        // Ads already started after a time-out: only the consent flag follows the late answer.
        if (!error && m_env.consent->GetConsentStatus() == ConsentInformationStatus::Obtained) {
            m_service->SetUserConsentGranted(m_env.consent->HasUserConsent());
        }
        return;
    }
    if (error) {
        LogError(eng::Str("CMP error [", error->code, "/", error->message, "]"));
        Track(Analytics::Events::ConsentErrorEvent("generic", error->code));
        ShowDefaultConsentDialog("form error", false);
        return;
    }
    const ConsentInformationStatus status = m_env.consent->GetConsentStatus();
    Log("CMP consent status : " + Platform::ConsentInformationStatusName(status));
    Track(Analytics::Events::ConsentStatusEvent(ToModel(status)));
    switch (status) {
        case ConsentInformationStatus::Required: {
            // The form stays open as long as the player likes, so the service can go away or Init
            // can time out before the callback runs.
            std::weak_ptr<AdsService*> self = m_self;
            m_env.consent->LoadAndShowConsentFormIfRequired(
                [self](const std::optional<Platform::ConsentError>& e) {
                    if (auto alive = self.lock(); alive && *alive != nullptr) {
                        (*alive)->OnConsentFormDismissed(e);
                    }
                });
            break;
        }
        case ConsentInformationStatus::Obtained:
            // The player chose earlier; Obtained only says that a choice exists, so HasUserConsent
            // must still tell whether it was yes or no.
            InitApplovinMax(m_env.consent->HasUserConsent());
            break;
        case ConsentInformationStatus::NotRequired:
            // Where no consent is needed the flag is true, whereas the Unknown status below starts
            // ads with false.
            ShowDefaultConsentDialog("form status", true);
            break;
        case ConsentInformationStatus::Unknown:
            ShowDefaultConsentDialog("form status", false);
            break;
    }
}

void AdsService::OnConsentFormDismissed(const std::optional<Platform::ConsentError>& error)
{
    if (error) {
        LogError(eng::Str("CMP form error [", error->code, "/", error->message, "]"));
        Track(Analytics::Events::ConsentErrorEvent("form", error->code));
        // Ads are already running if Init timed out while the form was open; then only the flag
        // may change, as InitApplovinMax refuses a second start. A failed form counts as no
        // consent in both cases.
        if (m_mediation != nullptr) {
            m_service->SetUserConsentGranted(false);
        } else {
            InitApplovinMax(false);
        }
        return;
    }
    const bool granted = m_env.consent->HasUserConsent();
    if (granted) {
        Log("CMP consent granted");
        Track(Analytics::Events::ConsentGrantedEvent());
    } else {
        Log("CMP consent declined");
    }
    // The same split as for an error, now with the player's choice: it reaches running ads as a
    // flag change, or starts them.
    if (m_mediation != nullptr) {
        m_service->SetUserConsentGranted(granted);
    } else {
        InitApplovinMax(granted);
    }
}

void AdsService::ShowDefaultConsentDialog(std::string_view, bool consentGranted)
{
    // The game brings no consent dialog of its own: ads start at once.
    InitApplovinMax(consentGranted);
}

void AdsService::InitApplovinMax(bool consentGranted)
{
    // Keeps the start to a single run; a second one would add another wrapper and lose the first
    // debugger subscription, which the destructor could then no longer remove.
    if (m_mediation != nullptr) {
        LogError("ApplovinMax already initialized");
        return;
    }
    eng::SceneObject* sdkObject = m_gameObject.Get();
    if (m_env.mediation != nullptr && m_env.mediationDebugger && m_env.mediationDebugger()) {
        Platform::IMediationSdk* mediation = m_env.mediation;
        // Subscribed before the wrapper is added, so that the handler is in place even if adding
        // it initializes the SDK at once.
        m_debuggerSubscription = mediation->OnSdkInitializedEvent.Subscribe(
            [mediation](const Platform::MediationSdkConfiguration&) { mediation->ShowMediationDebugger(); });
    }
    eng::Handle<ApplovinMax> wrapper;
    if (sdkObject != nullptr) {
        wrapper = eng::Handle<ApplovinMax>(&sdkObject->AddComponent<ApplovinMax>(&m_env));
    } else {
        eng::LogError(kChannel, "The SDK object is gone; ads stay off");
    }
    m_wrapper = wrapper;
    // Built even with an empty wrapper handle: m_mediation then still ends the wait in Init, and
    // ad requests are answered with false. The stub's BannerShown decides whether the banner shows
    // right away.
    m_mediation = std::make_unique<ApplovinMaxAdsService>(wrapper, m_stub.BannerShown, consentGranted);
    // A plain pointer into m_mediation, which must therefore stay alive as long as m_service is
    // used.
    m_service = m_mediation.get();
    Log("ApplovinMax initialized");
}

}  // namespace Services
