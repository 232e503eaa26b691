#pragma once

#include "game/analytics/GameContext.h"
#include "game/analytics/IAnalyticsEvent.h"

namespace Services::Analytics {

// The sink operation of the mobile analytics service; the extender, when the
// sender passed one, adds its parameters first.
template <class TEvent>
class IFirebaseEventHandler {
public:
    virtual ~IFirebaseEventHandler() = default;
    virtual void TrackFirebaseEvent(const TEvent& event, const GameContext& context,
                                    const IAnalyticsEvent::IExtender* extender) const = 0;
};

}  // namespace Services::Analytics
