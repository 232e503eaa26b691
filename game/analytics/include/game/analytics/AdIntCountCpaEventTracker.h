#pragma once

#include "game/analytics/CpaEventTracker.h"

namespace Services::Analytics {

// "ad_int_count": once, when the interstitial total reaches the threshold.
class AdIntCountCpaEventTracker final : public CpaEventTracker {
public:
    using CpaEventTracker::CpaEventTracker;
    void OnAdIntImpression(int value) override { CountedSend(value, "Interstitial AD impression count"); }
};

}  // namespace Services::Analytics
