#pragma once

#include "game/analytics/CpaEventTracker.h"

namespace Services::Analytics {

// "ad_rwd_impression": on every rewarded impression, and once per start.
class AdRwdImpressionCpaEventTracker final : public CpaEventTracker {
public:
    using CpaEventTracker::CpaEventTracker;
    void OnAdRwdImpression(int) override { PlainSend("Rewarded AD impression"); }
};

}  // namespace Services::Analytics
