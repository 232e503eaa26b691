#pragma once

#include "game/analytics/CpaEventTracker.h"

namespace Services::Analytics {

// "ad_int_impression": on every interstitial impression, and once per start.
class AdIntImpressionCpaEventTracker final : public CpaEventTracker {
public:
    using CpaEventTracker::CpaEventTracker;
    void OnAdIntImpression(int) override { PlainSend("Interstitial AD impression"); }
};

}  // namespace Services::Analytics
