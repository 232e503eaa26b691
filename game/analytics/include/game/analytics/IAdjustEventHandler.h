#pragma once

#include "game/analytics/GameContext.h"

namespace Services::Analytics {

// The sink operation of the attribution SDK, only while it reports itself enabled.
template <class TEvent>
class IAdjustEventHandler {
public:
    virtual ~IAdjustEventHandler() = default;
    virtual void TrackAdjustEvent(const TEvent& event, const GameContext& context) const = 0;
};

}  // namespace Services::Analytics
