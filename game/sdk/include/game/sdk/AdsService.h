#pragma once

#include "game/sdk/AdsEnvironment.h"
#include "game/sdk/ApplovinMax.h"
#include "game/sdk/IAdsService.h"

#include "platform/consent/IConsentSdk.h"

#include "eng/core/Object.h"
#include "eng/routine/Routine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class SceneObject;
}

namespace Services {

// The SDK's ads service (Lumeno's Ads). It first settles the player's consent
// with the consent platform, then installs the real service over the
// mediation wrapper, which it adds to the SDK object. Until then every call
// goes to a stub that shows nothing and remembers the banner wish.
//
// The consent passed to the mediation SDK is the player's own answer: granted
// after an accepted form (or an earlier acceptance) or when the platform needs
// no consent; not granted after a declined form, any error, an unknown status,
// a switched-off or skipped consent platform, or when the consent platform
// gives no answer within AdsEnvironment::consentTimeoutSeconds (ads then start
// without consent; a later answer still updates the flag). Main thread only.
class AdsService final : public IAdsService {
public:
    // While consent is being settled.
    class StubAdsService final : public IAdsService {
    public:
        void SetUserConsentGranted(bool) override {}
        void ShowBanner() override { BannerShown = true; }
        void HideBanner() override { BannerShown = false; }
        void ShowInterstitial(std::string, std::function<void(bool)> result) override;
        bool IsInterstitialReady() const override { return false; }
        void ShowInterstitialForced(std::string, std::function<void(bool)> result) override;
        void ShowRewardedAd(std::string, std::function<void(bool)> result) override;
        bool IsRewardedAdReady() const override { return false; }

        // The last banner wish while the stub was in place.
        bool BannerShown = false;
    };

    // Over the mediation wrapper, with its own interstitial pacing on top of
    // the game's (both must allow): times in real seconds since start.
    class ApplovinMaxAdsService final : public IAdsService {
    public:
        ApplovinMaxAdsService(eng::Handle<ApplovinMax> wrapper, bool showBanner, bool consentGranted);
        ~ApplovinMaxAdsService() override;
        ApplovinMaxAdsService(const ApplovinMaxAdsService&) = delete;
        ApplovinMaxAdsService& operator=(const ApplovinMaxAdsService&) = delete;

        void SetUserConsentGranted(bool granted) override;
        void ShowBanner() override;
        void HideBanner() override;
        void ShowInterstitial(std::string placement, std::function<void(bool)> result) override;
        bool IsInterstitialReady() const override;
        void ShowInterstitialForced(std::string placement, std::function<void(bool)> result) override;
        void ShowRewardedAd(std::string placement, std::function<void(bool)> result) override;
        bool IsRewardedAdReady() const override;

        bool ConsentGranted() const { return m_consentGranted; }
        double LastInterstitialPerformedAt() const { return *m_lastInterstitialPerformedAt; }
        double LastRewardedPerformedAt() const { return *m_lastRewardedPerformedAt; }

    private:
        eng::Handle<ApplovinMax> m_wrapper;
        bool m_consentGranted = false;
        // Shared with the callbacks in flight, which may outlive the service.
        std::shared_ptr<double> m_lastInterstitialPerformedAt = std::make_shared<double>(0.0);
        std::shared_ptr<double> m_lastRewardedPerformedAt = std::make_shared<double>(0.0);
    };

    // The SDK object receives the wrapper, which is removed again when the
    // service is destroyed. The environment's pointers must outlive the service.
    AdsService(eng::SceneObject& sdkObject, AdsEnvironment environment);
    ~AdsService() override;
    AdsService(const AdsService&) = delete;
    AdsService& operator=(const AdsService&) = delete;

    // The consent step: ends once the real service is installed (run it on a
    // component of the SDK object and wait for it), or at once when the
    // service is destroyed first. Start it once.
    eng::Routine Init();

    bool IsMediationInstalled() const { return m_mediation != nullptr; }
    // The real service once installed, else null.
    const ApplovinMaxAdsService* Mediation() const { return m_mediation.get(); }
    const AdsEnvironment& Environment() const { return m_env; }

    void SetUserConsentGranted(bool granted) override { m_service->SetUserConsentGranted(granted); }
    void ShowBanner() override { m_service->ShowBanner(); }
    void HideBanner() override { m_service->HideBanner(); }
    void ShowInterstitial(std::string placement, std::function<void(bool)> result) override;
    bool IsInterstitialReady() const override { return m_service->IsInterstitialReady(); }
    void ShowInterstitialForced(std::string placement, std::function<void(bool)> result) override;
    void ShowRewardedAd(std::string placement, std::function<void(bool)> result) override;
    bool IsRewardedAdReady() const override { return m_service->IsRewardedAdReady(); }

    // The identifier every "not a real advertising id" device reports.
    static constexpr std::string_view kEmptyIdfa = "00000000-0000-0000-0000-000000000000";

private:
    void Log(std::string_view message) const;
    void LogError(std::string_view message) const;
    void Track(auto event) const;
    void OnConsentInfoUpdated(const std::optional<Platform::ConsentError>& error);
    void OnConsentFormDismissed(const std::optional<Platform::ConsentError>& error);
    void ShowDefaultConsentDialog(std::string_view reason, bool consentGranted);
    void InitApplovinMax(bool consentGranted);

    eng::Handle<eng::SceneObject> m_gameObject;
    AdsEnvironment m_env;
    StubAdsService m_stub;
    std::unique_ptr<ApplovinMaxAdsService> m_mediation;
    // The wrapper this service added; removed with the service.
    eng::Handle<ApplovinMax> m_wrapper;
    IAdsService* m_service = &m_stub;
    std::uint64_t m_debuggerSubscription = 0;
    // Consent callbacks arriving after the service is gone do nothing.
    std::shared_ptr<AdsService*> m_self;
};

}  // namespace Services
