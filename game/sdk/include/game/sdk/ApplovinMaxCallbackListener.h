#pragma once

#include "game/analytics/AdType.h"
#include "game/analytics/MediationAdInfo.h"
#include "game/analytics/MediationErrorInfo.h"

#include "platform/ads/MediationTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {
class IMediationSdk;
}
namespace Services::Analytics {
class IAnalyticsService;
}

namespace Services {

// Forwards the mediation SDK's revenue, load and load-failure notifications of
// every format to analytics. Init subscribes, Shutdown (or the owner's end)
// unsubscribes; both borrowed objects must outlive the subscription. Main thread.
class ApplovinMaxCallbackListener {
public:
    ApplovinMaxCallbackListener() = default;
    // A copy starts unsubscribed.
    ApplovinMaxCallbackListener(const ApplovinMaxCallbackListener&) {}
    ApplovinMaxCallbackListener& operator=(const ApplovinMaxCallbackListener&) = delete;
    ~ApplovinMaxCallbackListener() { Shutdown(); }

    // Subscribes, for interstitial, rewarded, banner and medium rectangle in
    // this order, revenue paid, ad loaded and ad load failed. A second Init
    // first drops the earlier subscriptions.
    void Init(Platform::IMediationSdk& mediation, Analytics::IAnalyticsService* analytics);
    void Shutdown();

    // Revenue of 0 or less logs "Illegal revenue [<value>]" and tracks nothing.
    void OnAdRevenuePaidEvent(Analytics::Models::AdType type, const std::string& adUnitId,
                              const Platform::MediationAdInfo& adInfo) const;
    void OnAdLoadedEvent(Analytics::Models::AdType type, const std::string& adUnitId,
                         const Platform::MediationAdInfo& adInfo) const;
    void OnAdLoadFailedEvent(Analytics::Models::AdType type, const std::string& adUnitId,
                             const Platform::MediationErrorInfo& errorInfo) const;

    static Analytics::Models::MediationAdInfo ToModel(const Platform::MediationAdInfo& info);
    static Analytics::Models::MediationErrorInfo ToModel(const Platform::MediationErrorInfo& info);
    static Analytics::Models::MediationWaterfall ToModel(const Platform::MediationWaterfall& waterfall);
    static Analytics::Models::AdType ToAdType(Platform::MediationAdFormat format);

private:
    struct Subscription {
        Platform::MediationAdFormat format;
        std::uint64_t revenue, loaded, loadFailed;
    };
    Platform::IMediationSdk* m_mediation = nullptr;
    Analytics::IAnalyticsService* m_analytics = nullptr;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace Services
