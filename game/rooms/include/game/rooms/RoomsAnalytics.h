#pragma once

#include "game/analytics/IAnalyticsService.h"

#include <functional>
#include <utility>

namespace Game::Rooms {

// Where the records of the rooms area send their analytics events: the SDK's
// service while it is initialised, else nowhere. Records take one at
// construction, so a test can hand them a recorder. Main thread only.
using AnalyticsSource = std::function<Services::Analytics::IAnalyticsService*()>;

// The analytics platform's service; null (nothing is sent) before the SDK is up.
AnalyticsSource PlatformAnalytics();

template <class TEvent>
void Report(const AnalyticsSource& source, TEvent event)
{
    if (Services::Analytics::IAnalyticsService* service = source ? source() : nullptr) {
        service->TrackEvent(std::move(event));
    }
}

}  // namespace Game::Rooms
