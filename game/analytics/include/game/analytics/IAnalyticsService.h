#pragma once

#include "game/analytics/AnalyticsEventCall.h"
#include "game/analytics/IAnalyticsEvent.h"
#include "game/analytics/IAnalyticsEventHandler.h"

#include <memory>

namespace Services::Analytics {

// The SDK-side analytics service: one handler per event type, and the call
// every sender uses to report an event.
class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;

    // Adds the handler under its event type; throws std::invalid_argument
    // ("Event handler already registered for <type>") when the type has one,
    // keeping the first.
    virtual void RegisterEventHandler(std::shared_ptr<IAnalyticsEventHandler> handler) = 0;

    // Reports one event; the extender may be absent. Never throws; callable
    // from any thread.
    template <class TEvent>
    void TrackEvent(TEvent event, std::shared_ptr<const IAnalyticsEvent::IExtender> extender = nullptr)
    {
        Track(AnalyticsEventCall::Make<TEvent>(std::move(event), std::move(extender)));
    }

protected:
    virtual void Track(AnalyticsEventCall call) = 0;
};

}  // namespace Services::Analytics
