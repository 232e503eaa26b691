#pragma once

#include "game/analytics/AdType.h"

namespace Services::Analytics {

// The cost-per-action milestone tracker that the pipeline feeds while it
// handles level completions and shown ads.
class ICpaEventsService {
public:
    virtual ~ICpaEventsService() = default;
    virtual void TrackLevelComplete(int level) = 0;
    virtual void TrackAdImpression(Models::AdType adType) = 0;
};

}  // namespace Services::Analytics
