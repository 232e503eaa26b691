#pragma once

#include "game/analytics/AnalyticsEventType.h"
#include "game/analytics/IAnalyticsEventHandler.h"

#include <string_view>

namespace Services::Analytics {

// The channel of the debug sink's engine-log lines.
inline constexpr std::string_view kAnalyticsDebugChannel = "Analytics";

// Base of the handler of one event type: supplies EventType.
template <class TEvent>
class EventHandler : public IAnalyticsEventHandler {
public:
    AnalyticsEventType EventType() const override { return AnalyticsEventType::Of<TEvent>(); }
};

}  // namespace Services::Analytics
