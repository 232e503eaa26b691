#pragma once

#include <functional>

namespace Core::Ads {

class IRewardedAdsGate;

// Where the core finds the advertising gate and the debug switch that grants
// rewards without advertisements. Both are set at start-up by their owners;
// without a gate no advertisement is ever ready. Main thread only.
class RewardedAdsGate {
public:
    // The gate must outlive its use here; null removes it.
    static void SetGate(IRewardedAdsGate* gate) { s_gate = gate; }
    static IRewardedAdsGate* Gate() { return s_gate; }

    // The debug panel's "disable ads" switch; off when not set.
    static void SetDisableAdsSwitch(std::function<bool()> isDisableAds)
    {
        s_isDisableAds = std::move(isDisableAds);
    }
    static bool IsDisableAds() { return s_isDisableAds && s_isDisableAds(); }

    // False without a gate.
    static bool IsRewardedAdReady();

private:
    static inline IRewardedAdsGate* s_gate = nullptr;
    static inline std::function<bool()> s_isDisableAds;
};

}  // namespace Core::Ads
