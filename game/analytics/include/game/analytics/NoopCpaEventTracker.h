#pragma once

#include "game/analytics/CpaEventTracker.h"

namespace Services::Analytics {

// Takes the place of a configuration entry that could not be built; its
// event key is "noop" and it sends nothing.
class NoopCpaEventTracker final : public CpaEventTracker {
public:
    NoopCpaEventTracker(IAnalyticsService& service, std::shared_ptr<CpaOnceFlags> flags)
        : CpaEventTracker(service, std::move(flags))
    {
    }
};

}  // namespace Services::Analytics
