#pragma once

#include "game/analytics/ConsentStatusEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes ConsentStatusEvent to the analytics service. The crash reporter's "CMP" key follows the status even
// when the send fails.
class ConsentStatusEventHandler final : public EventHandler<Events::ConsentStatusEvent>,
                                        public IFirebaseEventHandler<Events::ConsentStatusEvent> {
public:
    void TrackFirebaseEvent(const Events::ConsentStatusEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
};

}  // namespace Services::Analytics::Handlers
