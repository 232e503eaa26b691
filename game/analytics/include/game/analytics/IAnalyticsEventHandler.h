#pragma once

#include "game/analytics/AnalyticsEventType.h"

namespace Services::Analytics {

// A handler of one event type; it also implements the sink interfaces
// (IDebugEventHandler, IFirebaseEventHandler, IOrlentaEventHandler,
// IAdjustEventHandler) of the sinks the type reaches. Handlers hold no state
// and are called from whichever thread tracked the event.
class IAnalyticsEventHandler {
public:
    virtual ~IAnalyticsEventHandler() = default;
    // The registry key: the event type this handler serves.
    virtual AnalyticsEventType EventType() const = 0;
};

}  // namespace Services::Analytics
