#pragma once

#include "game/analytics/CpaEventTracker.h"

namespace Services::Analytics {

// "ad_rwd_count": once, when the rewarded total reaches the threshold.
class AdRwdCountCpaEventTracker final : public CpaEventTracker {
public:
    using CpaEventTracker::CpaEventTracker;
    void OnAdRwdImpression(int value) override { CountedSend(value, "Rewarded AD impression count"); }
};

}  // namespace Services::Analytics
